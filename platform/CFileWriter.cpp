/*
 * Queues whole files and writes them one at a time on a worker thread. Submit adds or replaces a
 * job and wakes Run, which takes the front job, writes it with the mutex released and records the
 * outcome for LastResult. Flush waits for an empty queue and no write under way; Stop lets Run
 * empty the queue, then joins it.
 */
#include "platform/CFileWriter.h"

#include "platform/CMessageQueue.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <algorithm>
#include <new>
#include <system_error>

CFileWriter::~CFileWriter() {
    Stop();
}

void CFileWriter::SetSignalWatch(CSignalWatch* signals) {
    const std::lock_guard lock(m_mutex);
    m_signals = signals;
}

HRESULT CFileWriter::Submit(const CString& path, std::vector<std::uint8_t> bytes) {
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable()) {
        // An earlier Stop leaves this true, and the new thread would then end as soon as its queue
        // was empty.
        m_stop = false;
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return E_FAIL;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    const auto waiting =
        std::find_if(m_jobs.begin(), m_jobs.end(), [&path](const Job& j) { return j.path == path; });
    try {
        // A replaced job keeps its place in the queue. The job being written has already left it,
        // so new bytes for that path become a job of their own.
        if (waiting != m_jobs.end()) {
            waiting->bytes = std::move(bytes);
            return S_OK;
        }
        m_jobs.push_back({path, std::move(bytes)});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Work in flight from the first job until the queue runs dry.
    if (m_jobs.size() == 1 && !m_writing)
        CMessageQueue::Instance().WorkerStarted();
    m_wake.notify_one();
    return S_OK;
}

void CFileWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // A stop request alone does not end the loop; jobs still queued are written first.
        if (m_jobs.empty())
            return; // stopped, with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        CSignalWatch* signals = m_signals;
        lock.unlock();
        HRESULT hr = S_OK;
        CString why;
        {
            const CSignalWatch::CHold hold(signals);
            hr = WriteFileSafely(job.path, job.bytes);
            if (Failed(hr)) {
                why = GetLastFileError();
                Trace(u"Warning: CFileWriter: %s not saved (%s)\n", job.path, why);
            }
        }
        lock.lock();
        m_writing = false;
        // One result is kept for each path, so the list grows with the paths and not with the
        // writes.
        const auto known = std::find_if(m_results.begin(), m_results.end(),
                                        [&job](const Result& r) { return r.path == job.path; });
        if (known != m_results.end()) {
            known->hr = hr;
            known->why = why;
        } else {
            m_results.push_back({job.path, hr, why});
        }
        // Pairs with the one WorkerStarted of a busy stretch. A job submitted while the last one
        // is being written starts no second count, and finding it here keeps the first one open.
        if (m_jobs.empty()) {
            CMessageQueue::Instance().WorkerEnded();
            m_idle.notify_all();
        }
    }
}

void CFileWriter::Flush() {
    std::unique_lock lock(m_mutex);
    // The queue is already empty while its last job is being written, hence the second condition.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_writing; });
}

void CFileWriter::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_wake.notify_one();
    }
    // Joined without the mutex, which Run needs to finish.
    m_thread.join();
}

HRESULT CFileWriter::LastResult(const CString& path, CString* why) const {
    const std::lock_guard lock(m_mutex);
    for (const Result& r : m_results) {
        if (r.path == path) {
            if (why)
                *why = r.why;
            return r.hr;
        }
    }
    return S_OK;
}
