#pragma once

#include "platform/CStopPipe.h"

#include <functional>
#include <thread>

// SIGHUP, SIGINT and SIGTERM as calls on a thread of their own, so that the
// program ends through its normal exit path instead of where the signal hits.
// The signals are blocked in the thread that makes the watch and in every
// thread made after it: make it before any other thread. A second signal of
// the three ends the program at once, as the signal would have.
class CSignalWatch {
public:
    using Handler = std::function<void(int signal)>;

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

    Handler m_handler;
    int m_signalFd = -1;
    CStopPipe m_stop;
    std::thread m_thread;
};
