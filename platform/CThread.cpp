/*
 * Runs a function on its own thread and reports its start and end to an optional queue.
 */
#include "platform/CThread.h"

#include "platform/CMessageQueue.h"

#include <new>
#include <system_error>

CThread::~CThread() {
    Join();
}

HRESULT CThread::Start(std::function<std::uint32_t()> body) {
    // A finished body leaves the thread joinable, so restarting needs Join first.
    if (m_thread.joinable())
        return E_FAIL;
    // Set before launch, or it could overwrite a quick body's Ended.
    m_running = true;
    if (m_queue)
        m_queue->WorkerStarted();
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            m_exitCode = body();
            Ended();
        });
    } catch (const std::system_error&) {
        Ended();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        Ended();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CThread::Ended() {
    m_running = false;
    if (m_queue)
        m_queue->WorkerEnded();
}

std::uint32_t CThread::Join() {
    if (m_thread.joinable())
        m_thread.join();
    // The join makes the worker's write visible here.
    return m_exitCode;
}
