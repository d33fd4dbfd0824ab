#pragma once

#include "platform/Status.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class CMessageQueue;

// A worker thread with an owner: the owner can ask whether it still runs and
// wait for it; the destructor waits too. A thread made for a queue counts as
// work in flight there while it runs, which headless runs let settle before
// the script goes on; one made without (the helpers of a caller that waits for
// them) counts nowhere.
class CThread {
public:
    CThread() = default;
    explicit CThread(CMessageQueue* queue) : m_queue(queue) {}
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // E_FAIL when a thread already runs or none can be started.
    HRESULT Start(std::function<std::uint32_t()> body);
    bool IsRunning() const { return m_running.load(); }
    // Waits for the thread to end (at once when none ran); returns its exit code.
    std::uint32_t Join();

private:
    void Ended();

    CMessageQueue* m_queue = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::uint32_t m_exitCode = 0;
};
