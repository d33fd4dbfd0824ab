#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The program's clock in milliseconds since it was made. A headless run uses
// the virtual clock instead, which moves only when told to (the script's
// waits, the program's own sleeps), so that a run repeats exactly.
class CClock {
public:
    CClock() : m_start(std::chrono::steady_clock::now()) {}
    CClock(const CClock&) = delete;
    CClock& operator=(const CClock&) = delete;

    std::uint64_t Now() const;
    // Sleeps on the real clock; on the virtual clock it moves the time on and returns at once.
    void Sleep(std::uint32_t ms);

    void UseVirtual(bool on) { m_virtual = on; }
    bool IsVirtual() const { return m_virtual.load(); }
    // Moves the virtual clock forward to t; an earlier t changes nothing.
    void Advance(std::uint64_t t);

private:
    std::chrono::steady_clock::time_point m_start;
    std::atomic<bool> m_virtual{false};
    std::atomic<std::uint64_t> m_virtualNow{0};
};
