/*
 * Hands out messages from three sources in a fixed order: posted messages, then the quit request,
 * then timers that are due. Get alternates between WaitForMessage, which sleeps until something is
 * ready, and Peek, which takes it; both ask TakeReadyLocked, so they agree on the order. One mutex
 * guards the shared state and is released while the idle source or the event pump runs. Posts, new
 * timers and finished workers wake the waiter through WakeLocked.
 */
#include "platform/CMessageQueue.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr std::uint64_t NEVER = std::numeric_limits<std::uint64_t>::max();

} // namespace

// A waiter sleeps either on the condition variable or in the pump, so both are served. The pump's
// Wake runs with the mutex held and must not call back into this queue.
void CMessageQueue::WakeLocked() {
    m_cv.notify_all();
    if (m_pump && m_pumpWaiting)
        m_pump->Wake();
}

HRESULT CMessageQueue::Post(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    std::lock_guard lock(m_mutex);
    try {
        // The time stays 0 here; Peek fills it in when the message is fetched.
        m_posted.push_back(Message{window, message, wParam, lParam, 0, nullptr, nullptr});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    WakeLocked();
    return S_OK;
}

void CMessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    // A flag and not a queued message, so that everything posted is delivered before it. A second
    // call before it is taken only replaces the exit code.
    m_quit = true;
    m_quitCode = exitCode;
    WakeLocked();
}

std::uintptr_t CMessageQueue::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t intervalMs,
                                       TimerProc proc, void* context) {
    std::lock_guard lock(m_mutex);
    // An interval of 0 would leave the timer due at every look, so it counts as 1 ms.
    const std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    const std::uint64_t due = m_clock.Now() + interval;
    if (window != NO_WINDOW) {
        // Setting a timer that the window already has under this id restarts it with the new
        // values instead of adding a second one.
        for (Timer& t : m_timers) {
            if (t.window == window && t.id == id) {
                t = Timer{window, id, interval, proc, context, due, m_order++};
                WakeLocked();
                return id;
            }
        }
    } else {
        // The platform picks ids of timers without a window; skip those in use.
        for (;;) {
            id = m_nextTimerId++;
            // 0 is the failure result below, so it cannot be an id; the counter can reach it by
            // wrapping.
            if (id == 0)
                continue;
            const bool used = std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
                return t.window == NO_WINDOW && t.id == id;
            });
            if (!used)
                break;
        }
    }
    try {
        m_timers.push_back(Timer{window, id, interval, proc, context, due, m_order++});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    WakeLocked();
    return id;
}

bool CMessageQueue::KillTimer(WindowId window, std::uintptr_t id) {
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                 [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void CMessageQueue::KillWindowTimers(WindowId window) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == window; });
}

CMessageQueue::Timer* CMessageQueue::NextTimerLocked() {
    Timer* next = nullptr;
    for (Timer& t : m_timers) {
        // Among timers due at the same moment the lowest order wins. Firing gives a timer a new,
        // higher order, so such timers take turns.
        if (!next || t.due < next->due || (t.due == next->due && t.order < next->order))
            next = &t;
    }
    return next;
}

bool CMessageQueue::TakeReadyLocked(Message* out, bool remove, std::uint64_t now) {
    if (!m_posted.empty()) {
        if (out)
            *out = m_posted.front();
        if (remove)
            m_posted.pop_front();
        return true;
    }
    if (m_quit) {
        if (out)
            *out =
                Message{NO_WINDOW, WM_QUIT, static_cast<std::uintptr_t>(m_quitCode), 0, 0, nullptr, nullptr};
        if (remove)
            m_quit = false;
        return true;
    }
    Timer* t = NextTimerLocked();
    if (!t || t->due > now)
        return false;
    if (out)
        *out = Message{t->window, WM_TIMER, t->id, 0, static_cast<std::uint32_t>(now), t->proc, t->context};
    if (remove) {
        // Keeps the rhythm when the timer is taken a little late: due 1000, interval 100, taken at
        // 1030 gives 1100. Taken at 1250, 1100 has passed too, so the next is 1350 and the missed
        // ticks are dropped.
        t->due += t->interval;
        if (t->due <= now)
            t->due = now + t->interval;
        t->order = m_order++;
    }
    return true;
}

bool CMessageQueue::Peek(Message& out, bool remove) {
    std::lock_guard lock(m_mutex);
    const bool found = TakeReadyLocked(&out, remove, m_clock.Now());
    if (found && out.time == 0)
        out.time = static_cast<std::uint32_t>(m_clock.Now());
    return found;
}

void CMessageQueue::WaitForMessage() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::uint64_t now = m_clock.Now();
        if (TakeReadyLocked(nullptr, false, now))
            return;
        // The idle source is asked only when nothing is ready and no worker runs. It is called
        // without the mutex because it is handed this queue and may post to it; the loop then
        // looks at everything again.
        if (m_idle && m_workers == 0 && now >= m_idleResume) {
            IIdleSource* idle = m_idle;
            lock.unlock();
            const std::uint64_t resume = idle->OnSettled(*this, now);
            lock.lock();
            m_idleResume = resume;
            // Asking again at once, with nothing new, would spin.
            if (resume <= now && m_posted.empty() && !m_quit)
                m_idleResume = now + 1;
            continue;
        }
        std::uint64_t deadline = NEVER;
        if (const Timer* t = NextTimerLocked())
            deadline = t->due;
        if (m_idle && m_workers == 0)
            deadline = std::min(deadline, m_idleResume);

        if (m_clock.IsVirtual()) {
            // Virtual time passes only for the idle source (the script's waits);
            // while workers run, the driver lets their work settle first.
            if (m_idle && m_workers == 0 && deadline != NEVER) {
                // Time jumps straight to the next event: at 200, with a timer due at 500 and the
                // idle source to be asked at 350, it moves to 350.
                m_clock.Advance(deadline);
                continue;
            }
            if (m_pump) {
                m_pumpWaiting = true;
                lock.unlock();
                m_pump->WaitEvents(-1);
                lock.lock();
                m_pumpWaiting = false;
            } else {
                m_cv.wait(lock);
            }
            continue;
        }

        // Read again because time has passed since the top of the loop. A deadline already behind
        // would make the unsigned subtraction below wrap.
        now = m_clock.Now();
        if (deadline != NEVER && deadline <= now)
            continue;
        const std::int64_t timeout = deadline == NEVER ? -1 : static_cast<std::int64_t>(deadline - now);
        if (m_pump) {
            // Set before the mutex is released, so that a post from then on wakes the pump. That
            // wake can come before WaitEvents has begun, so a pump has to remember it.
            m_pumpWaiting = true;
            lock.unlock();
            m_pump->WaitEvents(timeout);
            lock.lock();
            m_pumpWaiting = false;
        } else if (timeout < 0) {
            m_cv.wait(lock);
        } else {
            m_cv.wait_for(lock, std::chrono::milliseconds(timeout));
        }
    }
}

bool CMessageQueue::Get(Message& out) {
    for (;;) {
        WaitForMessage();
        // Another thread may have taken the message since the wait ended; then the wait starts
        // again. On quit the result is false, with the exit code in wParam.
        if (Peek(out, true))
            return out.message != WM_QUIT;
    }
}

void CMessageQueue::Wake() {
    std::lock_guard lock(m_mutex);
    WakeLocked();
}

void CMessageQueue::SetEventPump(IEventPump* pump) {
    std::lock_guard lock(m_mutex);
    m_pump = pump;
}

void CMessageQueue::SetIdleSource(IIdleSource* source) {
    std::lock_guard lock(m_mutex);
    m_idle = source;
    // With 0, a new source is asked at the next wait that finds nothing ready and no worker
    // running.
    m_idleResume = 0;
}

void CMessageQueue::WorkerStarted() {
    std::lock_guard lock(m_mutex);
    ++m_workers;
}

void CMessageQueue::WorkerEnded() {
    std::lock_guard lock(m_mutex);
    if (m_workers > 0)
        --m_workers;
    // The waiter has to look again even without a message, since the idle source may now be asked.
    WakeLocked();
}

bool CMessageQueue::CallTimerProc(const Message& m) {
    if (m.message != WM_TIMER || !m.timerProc)
        return false;
    // Runs without the queue's mutex, so the procedure may set or kill timers itself.
    m.timerProc(m.timerContext, m.window, m.message, m.wParam, m.time);
    return true;
}
