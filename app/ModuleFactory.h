#pragma once

#include <cstdint>

class CGameApp;
class CModule;

// The screens the module switch can create, by module id. A factory makes its
// screen with the application's services; null when it cannot be allocated.
using ModuleFactory = CModule* (*)(CGameApp& app);

// The factory built into the program for an id, or null when there is no such screen.
ModuleFactory FindModuleFactory(std::uint32_t id);
