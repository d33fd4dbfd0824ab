#pragma once

#include <cstdint>
#include <optional>

// Physical memory available to the program (MemAvailable of /proc/meminfo), in
// bytes. Where the system does not say, it counts as plenty.
std::uint64_t GetAvailablePhysicalMemory();

// Makes the query answer a fixed amount (tests); nullopt asks the system again.
void SetAvailableMemoryOverride(std::optional<std::uint64_t> bytes);
