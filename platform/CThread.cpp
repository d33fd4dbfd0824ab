/*
 * Runs a given function on one owned thread and reports its start and end to the message queue.
 * Join collects the exit code, and only after it can Start be used again.
 */
#include "platform/CThread.h"

#include "platform/CMessageQueue.h"

#include <new>
#include <system_error>

CThread::~CThread() {
    Join();
}

HRESULT CThread::Start(std::function<std::uint32_t()> body) {
    if (m_thread.joinable())
        return E_FAIL;
    m_running = true;
    // Counted before the thread exists, so that a quick body cannot report its end first.
    CMessageQueue::Instance().WorkerStarted();
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            m_exitCode = body();
            m_running = false;
            CMessageQueue::Instance().WorkerEnded();
        });
    } catch (const std::system_error&) {
        m_running = false;
        CMessageQueue::Instance().WorkerEnded();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        m_running = false;
        CMessageQueue::Instance().WorkerEnded();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

std::uint32_t CThread::Join() {
    if (m_thread.joinable())
        m_thread.join();
    return m_exitCode;
}
