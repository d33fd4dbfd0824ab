#include "platform/CSignalWatch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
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
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    if (m_signalFd >= 0 && pipe2(m_stopPipe, O_CLOEXEC) == 0) {
        try {
            m_thread = std::thread([this] { Watch(); });
            return;
        } catch (...) {
        }
    }
    // Without a watcher the signals must keep their usual effect.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    for (int& fd : m_stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (m_signalFd >= 0)
        close(m_signalFd);
    m_signalFd = -1;
}

CSignalWatch::~CSignalWatch() {
    if (m_thread.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = write(m_stopPipe[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_stopPipe[0], m_stopPipe[1], m_signalFd}) {
        if (fd >= 0)
            close(fd);
    }
}

void CSignalWatch::EndAsTheSignalWould(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal); // a signal whose default is not to end
}

void CSignalWatch::Watch() {
    int seen = 0;
    for (;;) {
        pollfd p[2] = {{m_signalFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        signalfd_siginfo info{};
        if (read(m_signalFd, &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info)))
            continue;
        const int signal = static_cast<int>(info.ssi_signo);
        if (++seen > 1)
            EndAsTheSignalWould(signal);
        if (m_handler)
            m_handler(signal);
    }
}
