/*
 * Answers from the override when one is set, else from the kernel's memory report, read afresh
 * each time.
 */
#include "platform/Memory.h"

#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>

namespace {

std::mutex g_mutex;
std::optional<std::uint64_t> g_override;

} // namespace

std::uint64_t GetAvailablePhysicalMemory() {
    {
        std::lock_guard lock(g_mutex);
        if (g_override)
            return *g_override;
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        // Skips the 13 characters of the label; the number is in KiB, so 2048 gives 2097152 bytes.
        std::istringstream fields(line.substr(13));
        std::uint64_t kib = 0;
        if (fields >> kib)
            return kib * 1024;
    }
    // Without a readable figure the answer is 4294967295 bytes.
    return std::numeric_limits<std::uint32_t>::max();
}

void SetAvailableMemoryOverride(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(g_mutex);
    g_override = bytes;
}
