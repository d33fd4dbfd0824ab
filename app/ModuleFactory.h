#pragma once

#include <cstdint>

class CModule;

// The screens the module switch can create, by module id. A factory creates
// its module with the default constructor; null when it cannot be allocated.
using ModuleFactory = CModule* (*)();

// The factory for an id, or null when no such screen is built into the program.
ModuleFactory FindModuleFactory(std::uint32_t id);
