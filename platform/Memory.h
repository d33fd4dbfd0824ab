#pragma once

#include <cstdint>

// Physical memory available to the program (MemAvailable of /proc/meminfo), in
// bytes. Where the system does not say, it counts as plenty.
std::uint64_t GetAvailablePhysicalMemory();
