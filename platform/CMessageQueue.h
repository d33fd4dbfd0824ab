#pragma once

#include "platform/CClock.h"
#include "platform/Messages.h"
#include "platform/Status.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// What a window backend adds to the queue's blocking wait: its own events
// (input, expose, close) and a way for other threads to end the wait.
class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Blocks until a backend event arrives, Wake is called or timeoutMs pass
    // (negative: no limit), and posts what the events mean to the queue.
    virtual void WaitEvents(std::int64_t timeoutMs) = 0;
    // Any thread: ends the WaitEvents that blocks now or starts next.
    virtual void Wake() = 0;
};

// What feeds the program once everything has settled: the script driver.
class CMessageQueue;

class IIdleSource {
public:
    virtual ~IIdleSource() = default;
    // Called on the UI thread when no message or timer is due and no worker
    // thread runs. Returns the clock time before which it has nothing to do;
    // on the virtual clock the queue moves the time on to it (or to an earlier
    // timer). A time at or before now asks to be called again once things settle.
    // What it does goes to the queue that calls it.
    virtual std::uint64_t OnSettled(CMessageQueue& queue, std::uint64_t now) = 0;
};

// The UI thread's message queue, with the clock its timers run on. Posting is
// safe from any thread; timers are kept here and come out as WM_TIMER
// messages, after the posted messages, in the order in which they fall due.
// Waiting blocks: nothing spins or polls.
class CMessageQueue {
public:
    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;

    CClock& Clock() { return m_clock; }
    std::uint64_t Now() const { return m_clock.Now(); }

    HRESULT Post(WindowId window, std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // WM_QUIT comes out once the posted messages before it are taken.
    void PostQuit(int exitCode);

    // A timer with a window replaces the one with the same window and id; one
    // without a window gets an id of the queue's choosing. Returns the id, or
    // 0 when no timer could be made. Each tick is one WM_TIMER; a late timer
    // ticks once, not once per missed interval.
    std::uintptr_t SetTimer(WindowId window, std::uintptr_t id, std::uint32_t intervalMs, TimerProc proc,
                            void* context = nullptr);
    bool KillTimer(WindowId window, std::uintptr_t id);
    // Drops every timer of a window that has gone.
    void KillWindowTimers(WindowId window);

    // A message ready now, taken out of the queue when remove is set.
    bool Peek(Message& out, bool remove);
    // Blocks until a message is ready and takes it; false for WM_QUIT.
    bool Get(Message& out);
    // Blocks until Peek would find a message.
    void WaitForMessage();
    // Ends a wait so that it looks at the clock again (the virtual clock moved).
    void Wake();

    void SetEventPump(IEventPump* pump);
    void SetIdleSource(IIdleSource* source);
    // Worker threads that the settling of headless runs waits for.
    void WorkerStarted();
    void WorkerEnded();

    // Runs the procedure of a WM_TIMER that carries one; false for any other message.
    static bool CallTimerProc(const Message& m);

private:
    struct Timer {
        WindowId window;
        std::uintptr_t id;
        std::uint32_t interval;
        TimerProc proc;
        void* context;
        std::uint64_t due;
        std::uint64_t order;
    };

    bool TakeReadyLocked(Message* out, bool remove, std::uint64_t now);
    Timer* NextTimerLocked();
    void WakeLocked();

    CClock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Message> m_posted;
    std::vector<Timer> m_timers;
    bool m_quit = false;
    int m_quitCode = 0;
    std::uint64_t m_order = 0;
    std::uintptr_t m_nextTimerId = 1;
    IEventPump* m_pump = nullptr;
    IIdleSource* m_idle = nullptr;
    std::uint64_t m_idleResume = 0;
    int m_workers = 0;
    bool m_pumpWaiting = false;
};
