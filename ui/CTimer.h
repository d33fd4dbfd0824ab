#pragma once

#include "platform/Messages.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>

// Calls a function on a target at a fixed interval while it runs. Ticks come
// through the message loop on the UI thread; every program timer sits in one
// table of 100 slots, which the timer procedure scans on each tick.
class CTimer {
public:
    using Callback = HRESULT (*)(void* target);
    static constexpr std::size_t SLOT_COUNT = 100;
    static constexpr std::uint32_t NO_TIMER_ID = 0xFFFFFFFFu;

    CTimer() = default;
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    HRESULT SetCallback(void* target, Callback callback);
    // Takes a slot and starts the platform timer; ticks are ignored until Start.
    // Called again, it restarts the platform timer in the same slot.
    HRESULT SetInterval(std::uint32_t intervalMs);
    HRESULT Start();
    HRESULT Stop();

    bool IsRunning() const { return m_running; }
    std::uint32_t GetTimerId() const { return m_timerId; }

    // The platform's timer procedure for every program timer.
    static void TimerProcedure(WindowId window, std::uint32_t message, std::uintptr_t id, std::uint32_t time);
    // Empties the table without touching the timers in it (tests).
    static void ResetTable();

private:
    bool m_running = false;
    std::uint32_t m_timerId = NO_TIMER_ID;
    void* m_target = nullptr;
    Callback m_callback = nullptr;

    static std::array<CTimer*, SLOT_COUNT> s_table;
};
