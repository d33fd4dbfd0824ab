/*
 * Reads the kernel's memory report line by line until the available figure turns up, and converts
 * it from KiB to bytes.
 */
#include "platform/Memory.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

std::uint64_t GetAvailablePhysicalMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        std::uint64_t kib = 0;
        if (fields >> kib)
            return kib * 1024;
    }
    // Reached also when the file cannot be opened, since the loop then never runs.
    return std::numeric_limits<std::uint32_t>::max();
}
