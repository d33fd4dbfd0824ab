/*
 * Connects timers to the queue's platform timers through a table of slots. A timer needs
 * SetCallback, then SetInterval to take a slot, then Start to let ticks through. Stop gives the
 * slot back, so after it Start alone brings no ticks: SetInterval must come first again. The table
 * must outlive its timers, because their destructors call Stop.
 */
#include "ui/CTimer.h"

#include "platform/CMessageQueue.h"
#include "platform/Trace.h"
#include "ui/CApplication.h"
#include "ui/CControl.h"

#include <algorithm>

CTimer::~CTimer() {
    (void)Stop();
}

CTimerTable* CTimer::FindTable() const {
    // A table already known wins. Otherwise the owner is asked at each call, since it may join an
    // application after the timer is constructed.
    if (m_table || !m_owner)
        return m_table;
    CApplication* app = m_owner->GetApplication();
    return app ? &app->GetTimers() : nullptr;
}

HRESULT CTimer::SetCallback(void* target, Callback callback) {
    if (!target || !callback)
        return E_INVALIDARG;
    m_target = target;
    m_callback = callback;
    return S_OK;
}

HRESULT CTimer::SetInterval(std::uint32_t intervalMs) {
    CTimerTable* table = FindTable();
    if (!m_target || !m_callback || !table)
        return E_FAIL;
    auto& slots = table->m_slots;
    // A second interval restarts the timer in its one slot: a second slot, or
    // the first platform timer, would outlive the timer.
    if (std::find(slots.begin(), slots.end(), this) != slots.end()) {
        table->m_queue.KillTimer(NO_WINDOW, m_timerId);
        m_timerId = NO_TIMER_ID;
    } else {
        const auto slot = std::find(slots.begin(), slots.end(), nullptr);
        if (slot == slots.end())
            return E_FAIL;
        *slot = this;
        // Remembered so that Stop searches the same table without asking the owner again.
        m_table = table;
    }
    // Every new interval, a restart included, needs another Start.
    m_running = false;
    const std::uintptr_t id =
        table->m_queue.SetTimer(NO_WINDOW, 0, intervalMs, &CTimerTable::TimerProcedure, table);
    if (id == 0)
        return E_FAIL; // the slot stays taken, as on the handheld
    m_timerId = static_cast<std::uint32_t>(id);
    return S_OK;
}

HRESULT CTimer::Start() {
    if (!m_target || !m_callback)
        return E_FAIL;
    m_running = true;
    return S_OK;
}

HRESULT CTimer::Stop() {
    if (!m_table)
        return S_OK;
    auto& slots = m_table->m_slots;
    const auto slot = std::find(slots.begin(), slots.end(), this);
    // No slot means nothing to kill, so a repeated Stop succeeds.
    if (slot == slots.end())
        return S_OK;
    *slot = nullptr;
    m_running = false;
    if (!m_table->m_queue.KillTimer(NO_WINDOW, m_timerId))
        return E_FAIL;
    return S_OK;
}

void CTimerTable::TimerProcedure(void* context, WindowId, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    auto* table = static_cast<CTimerTable*>(context);
    // A callback may stop or start timers; each slot is read as the scan reaches it.
    for (std::size_t i = 0; i < SLOT_COUNT; ++i) {
        CTimer* t = table->m_slots[i];
        if (t && t->m_timerId == id && t->m_running) {
            // Nothing reads t after this call, because the callback may destroy its own timer; the
            // trace uses id instead.
            const HRESULT hr = t->m_callback(t->m_target);
            if (Failed(hr))
                Trace(u"Error: CTimer::TimerProcedure: the callback of timer %d failed (0x%08X)\n", id,
                      static_cast<std::uint32_t>(hr));
        }
    }
}
