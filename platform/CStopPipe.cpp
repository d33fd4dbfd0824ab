/*
 * Wakes a thread blocked in poll by writing one byte to a pipe that it polls beside its own
 * descriptor; the byte is never read, so the stop lasts.
 */
#include "platform/CStopPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CStopPipe::CStopPipe() {
    if (pipe2(m_fds, O_CLOEXEC) != 0)
        m_fds[0] = m_fds[1] = -1;
}

CStopPipe::~CStopPipe() {
    for (const int fd : m_fds) {
        if (fd >= 0)
            close(fd);
    }
}

void CStopPipe::Stop() {
    const char stop = 1;
    if (m_fds[1] >= 0) [[maybe_unused]]
        const ssize_t n = write(m_fds[1], &stop, 1);
}

bool CStopPipe::WaitReadable(int fd) const {
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_fds[0], POLLIN, 0}};
        if (poll(p, IsOpen() ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The pipe is looked at first, so Stop wins when both are ready.
        if (IsOpen() && p[1].revents)
            return false;
        if (p[0].revents)
            return true;
    }
}
