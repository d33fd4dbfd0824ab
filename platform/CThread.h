#pragma once

#include "platform/Status.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// A worker thread with an owner: the owner can ask whether it still runs and
// wait for it; the destructor waits too. While it runs, headless runs count it
// as work in flight and let it settle before the script goes on.
class CThread {
public:
    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // E_FAIL when a thread already runs or none can be started.
    HRESULT Start(std::function<std::uint32_t()> body);
    bool IsRunning() const { return m_running.load(); }
    // Waits for the thread to end (at once when none ran); returns its exit code.
    std::uint32_t Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::uint32_t m_exitCode = 0;
};
