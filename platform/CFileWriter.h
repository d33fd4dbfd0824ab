#pragma once

#include "platform/CSignalWatch.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Writes files on a thread of its own, each through WriteFileSafely, so that
// the thread that hands them over never waits for the disk. Bytes handed over
// for a path that still waits replace the waiting ones: a burst of changes
// costs one write. The thread starts with the first file; while it has work,
// headless runs count it as a worker, so that scripts see the writes done.
class CFileWriter {
public:
    CFileWriter() = default;
    // Writes what still waits, then stops.
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // While a write runs, a signal that would end the process waits for it.
    void SetSignalWatch(CSignalWatch* signals);

    // Hands bytes over to be written to path. E_FAIL when no thread can be
    // started; the caller may then write them itself.
    HRESULT Submit(const CString& path, std::vector<std::uint8_t> bytes);
    // Waits until everything handed over has been written.
    void Flush();
    // Flushes and ends the thread; a later Submit starts it again.
    void Stop();

    // How the last write of path ended (S_OK before any), and why it failed.
    HRESULT LastResult(const CString& path, CString* why = nullptr) const;

private:
    struct Job {
        CString path;
        std::vector<std::uint8_t> bytes;
    };
    struct Result {
        CString path;
        HRESULT hr;
        CString why;
    };

    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<Result> m_results;
    bool m_writing = false;
    bool m_stop = false;
    CSignalWatch* m_signals = nullptr;
    std::thread m_thread;
};
