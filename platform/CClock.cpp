/*
 * Reads the time from the steady clock or from an atomic virtual counter, as one flag says at each
 * call, and takes no lock.
 */
#include "platform/CClock.h"

#include <thread>

std::uint64_t CClock::Now() const {
    if (m_virtual.load())
        return m_virtualNow.load();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - m_start).count());
}

void CClock::Sleep(std::uint32_t ms) {
    if (m_virtual.load()) {
        m_virtualNow.fetch_add(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CClock::Advance(std::uint64_t t) {
    std::uint64_t now = m_virtualNow.load();
    // A failed exchange reloads now, so the loop also ends when another thread has already reached
    // t.
    while (t > now && !m_virtualNow.compare_exchange_weak(now, t)) {
    }
}
