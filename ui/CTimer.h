#pragma once

#include "platform/Messages.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>

class CControl;
class CMessageQueue;
class CTimer;

// The application's timers: every one that runs sits in one table of 100
// slots, which the timer procedure scans on each tick. Ticks come through the
// queue's loop on the UI thread.
class CTimerTable {
public:
    static constexpr std::size_t SLOT_COUNT = 100;

    explicit CTimerTable(CMessageQueue& queue) : m_queue(queue) {}
    CTimerTable(const CTimerTable&) = delete;
    CTimerTable& operator=(const CTimerTable&) = delete;

    CMessageQueue& GetQueue() const { return m_queue; }

private:
    friend class CTimer;
    // The queue's procedure for every tick of the table's timers.
    static void TimerProcedure(void* table, WindowId window, std::uint32_t message, std::uintptr_t id,
                               std::uint32_t time);

    CMessageQueue& m_queue;
    std::array<CTimer*, SLOT_COUNT> m_slots{};
};

// Calls a function on a target at a fixed interval while it runs.
class CTimer {
public:
    using Callback = HRESULT (*)(void* target);
    static constexpr std::uint32_t NO_TIMER_ID = 0xFFFFFFFFu;

    // A control's timer, on the table of the application the control belongs to.
    explicit CTimer(CControl& owner) : m_owner(&owner) {}
    // A timer on a table of its own.
    explicit CTimer(CTimerTable& table) : m_table(&table) {}
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    HRESULT SetCallback(void* target, Callback callback);
    // Takes a slot and starts the platform timer; ticks are ignored until Start.
    // Called again, it restarts the platform timer in the same slot. E_FAIL
    // without a table (a control that belongs to no application yet).
    HRESULT SetInterval(std::uint32_t intervalMs);
    HRESULT Start();
    HRESULT Stop();

    bool IsRunning() const { return m_running; }
    std::uint32_t GetTimerId() const { return m_timerId; }

private:
    friend class CTimerTable;
    CTimerTable* FindTable() const;

    CControl* m_owner = nullptr;
    CTimerTable* m_table = nullptr;
    bool m_running = false;
    std::uint32_t m_timerId = NO_TIMER_ID;
    void* m_target = nullptr;
    Callback m_callback = nullptr;
};
