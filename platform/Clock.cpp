/*
 * Time comes from one of two sources, picked on each call by an atomic flag: the steady clock, or
 * a counter that sleeps and explicit advances move. Switching the flag leaves the counter as it
 * stands.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<std::uint64_t> g_virtualNow{0};
std::atomic<void (*)()> g_sleepHook{nullptr};

std::uint64_t RealNow() {
    using namespace std::chrono;
    // Time zero is the first call that gets here, so that call returns about 0.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

} // namespace

std::uint64_t NowMs() {
    return g_virtual.load() ? g_virtualNow.load() : RealNow();
}

void SleepMs(std::uint32_t ms) {
    if (g_virtual.load()) {
        g_virtualNow.fetch_add(ms);
        if (void (*hook)() = g_sleepHook.load())
            hook();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetVirtualSleepHook(void (*hook)()) {
    g_sleepHook = hook;
}

void UseVirtualClock(bool on) {
    g_virtual = on;
}

bool IsVirtualClock() {
    return g_virtual.load();
}

void AdvanceVirtualClock(std::uint64_t t) {
    std::uint64_t now = g_virtualNow.load();
    // A failed exchange reloads now, so the loop also ends once another thread has moved the time
    // to t or past it.
    while (t > now && !g_virtualNow.compare_exchange_weak(now, t)) {
    }
}
