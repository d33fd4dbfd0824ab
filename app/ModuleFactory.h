#pragma once

#include <cstdint>

class CModule;

// The screens the module switch can create, by module id. A factory creates
// its module with the default constructor; null when it cannot be allocated.
using ModuleFactory = CModule* (*)();

// The factory for an id, or null when no such screen is built into the program.
ModuleFactory FindModuleFactory(std::uint32_t id);

// Puts another factory in place of the built-in one (null: back to the
// built-in one); returns the one it replaced. Tests use fakes here.
ModuleFactory ReplaceModuleFactory(std::uint32_t id, ModuleFactory factory);
