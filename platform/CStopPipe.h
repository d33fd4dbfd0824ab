#pragma once

// Ends a thread's wait on a descriptor from another thread: after Stop, the
// WaitReadable that blocks now and every later one return false.
class CStopPipe {
public:
    CStopPipe();
    ~CStopPipe();
    CStopPipe(const CStopPipe&) = delete;
    CStopPipe& operator=(const CStopPipe&) = delete;

    // False when the pipe could not be made; waits then end only with fd.
    bool IsOpen() const { return m_fds[0] >= 0; }
    // Any thread.
    void Stop();
    // Blocks until fd is readable or hung up (true), or Stop was called or the
    // wait failed (false).
    bool WaitReadable(int fd) const;

private:
    int m_fds[2] = {-1, -1};
};
