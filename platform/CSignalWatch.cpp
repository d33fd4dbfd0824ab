/*
 * Takes SIGHUP, SIGINT and SIGTERM from a descriptor on a thread of its own. The constructor
 * blocks them, opens the descriptor and starts Watch, or puts the old mask back when a step fails.
 * Watch gives the first signal to the handler; a later one may end the process, once the count
 * kept by CHold is zero.
 */
#include "platform/CSignalWatch.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

CSignalWatch::CSignalWatch(Handler handler) : m_handler(std::move(handler)) {
    const sigset_t set = WatchedSignals();
    sigset_t old;
    if (pthread_sigmask(SIG_BLOCK, &set, &old) != 0)
        return;
    // The signals are blocked before this, as one that is not blocked would still have its usual
    // effect.
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    if (m_signalFd >= 0 && m_stop.IsOpen()) {
        try {
            m_thread = std::thread([this] { Watch(); });
            return;
        } catch (...) {
        }
    }
    // Without a watcher the signals must keep their usual effect.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (m_signalFd >= 0)
        close(m_signalFd);
    m_signalFd = -1;
}

CSignalWatch::~CSignalWatch() {
    if (m_thread.joinable()) {
        // The thread must be gone before the descriptor it reads is closed.
        m_stop.Stop();
        m_thread.join();
    }
    if (m_signalFd >= 0)
        close(m_signalFd);
}

void CSignalWatch::EndAsTheSignalWould(int signal) {
    // The order matters: a signal raised while blocked would only stay pending.
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal); // a signal whose default is not to end
}

CSignalWatch::CHold::CHold(CSignalWatch* watch) : m_watch(watch) {
    if (m_watch) {
        const std::lock_guard lock(m_watch->m_mutex);
        ++m_watch->m_holds;
    }
}

CSignalWatch::CHold::~CHold() {
    if (m_watch) {
        const std::lock_guard lock(m_watch->m_mutex);
        if (--m_watch->m_holds == 0)
            m_watch->m_released.notify_all();
    }
}

void CSignalWatch::WaitForHolds() {
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return m_holds == 0; });
}

void CSignalWatch::Watch() {
    bool seen = false;
    auto first = std::chrono::steady_clock::time_point();
    while (m_stop.WaitReadable(m_signalFd)) {
        signalfd_siginfo info{};
        if (read(m_signalFd, &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info)))
            continue;
        const int signal = static_cast<int>(info.ssi_signo);
        if (!seen) {
            seen = true;
            first = std::chrono::steady_clock::now();
            // Runs on the watching thread, so the next signal is read only after it returns.
            if (m_handler)
                m_handler(signal);
            continue;
        }
        // The exit is under way: what comes with the first signal waits for it.
        const auto since = std::chrono::steady_clock::now() - first;
        // After a SIGTERM at 0 ms, a SIGINT at 1500 ms is dropped and one at 2500 ms goes on to
        // end the process.
        if (signal == SIGHUP || since < std::chrono::milliseconds(GRACE_MS))
            continue;
        WaitForHolds();
        EndAsTheSignalWould(signal);
    }
}
