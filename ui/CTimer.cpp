#include "ui/CTimer.h"

#include "platform/CMessageQueue.h"
#include "platform/Trace.h"

#include <algorithm>

std::array<CTimer*, CTimer::SLOT_COUNT> CTimer::s_table{};

CTimer::~CTimer() {
    (void)Stop();
}

HRESULT CTimer::SetCallback(void* target, Callback callback) {
    if (!target || !callback)
        return E_INVALIDARG;
    m_target = target;
    m_callback = callback;
    return S_OK;
}

HRESULT CTimer::SetInterval(std::uint32_t intervalMs) {
    if (!m_target || !m_callback)
        return E_FAIL;
    // A second interval restarts the timer in its one slot: a second slot, or
    // the first platform timer, would outlive the timer.
    if (std::find(s_table.begin(), s_table.end(), this) != s_table.end()) {
        KillTimer(NO_WINDOW, m_timerId);
        m_timerId = NO_TIMER_ID;
    } else {
        const auto slot = std::find(s_table.begin(), s_table.end(), nullptr);
        if (slot == s_table.end())
            return E_FAIL;
        *slot = this;
    }
    m_running = false;
    const std::uintptr_t id = SetTimer(NO_WINDOW, 0, intervalMs, &CTimer::TimerProcedure);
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
    const auto slot = std::find(s_table.begin(), s_table.end(), this);
    if (slot == s_table.end())
        return S_OK;
    *slot = nullptr;
    m_running = false;
    if (!KillTimer(NO_WINDOW, m_timerId))
        return E_FAIL;
    return S_OK;
}

void CTimer::TimerProcedure(WindowId, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    // A callback may stop or start timers; each slot is read as the scan reaches it.
    for (std::size_t i = 0; i < SLOT_COUNT; ++i) {
        CTimer* t = s_table[i];
        if (t && t->m_timerId == id && t->m_running) {
            const HRESULT hr = t->m_callback(t->m_target);
            if (Failed(hr))
                Trace(u"Error: CTimer::TimerProcedure: the callback of timer %d failed (0x%08X)\n", id,
                      static_cast<std::uint32_t>(hr));
        }
    }
}

void CTimer::ResetTable() {
    s_table.fill(nullptr);
}
