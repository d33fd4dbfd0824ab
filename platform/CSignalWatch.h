#pragma once

#include "platform/CStopPipe.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// SIGHUP, SIGINT and SIGTERM as calls on a thread of their own, so that the
// program ends through its normal exit path instead of where the signal hits.
// The signals are blocked in the thread that makes the watch and in every
// thread made after it: make it before any other thread.
//
// Only the first signal reaches the handler: it starts the exit. Later ones
// wait for it, as a service manager and a closing terminal send two at once:
// a SIGHUP, and a SIGINT or SIGTERM within GRACE_MS of the first, are let go.
// A SIGINT or SIGTERM after that ends the process as the signal would (a
// player who presses Ctrl+C again on a program that does not end), but only
// once no hold is out: a save under way is finished first.
class CSignalWatch {
public:
    using Handler = std::function<void(int signal)>;
    static constexpr std::int64_t GRACE_MS = 2000;

    // While one lives, a later signal that would end the process waits.
    class CHold {
    public:
        explicit CHold(CSignalWatch* watch);
        ~CHold();
        CHold(const CHold&) = delete;
        CHold& operator=(const CHold&) = delete;

    private:
        CSignalWatch* m_watch;
    };

    explicit CSignalWatch(Handler handler);
    // Stops the watching thread; the signals stay blocked.
    ~CSignalWatch();
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    // False when the signals could not be watched; they then act as they always do.
    bool IsWatching() const { return m_thread.joinable(); }

    // Ends the process as the signal does by default.
    [[noreturn]] static void EndAsTheSignalWould(int signal);

private:
    void Watch();
    void WaitForHolds();

    Handler m_handler;
    int m_signalFd = -1;
    CStopPipe m_stop;
    std::mutex m_mutex;
    std::condition_variable m_released;
    int m_holds = 0;
    std::thread m_thread;
};
