#pragma once

#include "content/CTileSetEntry.h"
#include "platform/CString.h"
#include "platform/CThread.h"
#include "platform/Status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ICommandSink;

// Reads the rows of the tile-set list on a worker thread, package by package,
// so that the page is drawn at once and a slow or hostile package holds up no
// screen. Each package read (or left out) is told with a posted command; the
// page then takes what has come.
class CTileSetReader {
public:
    explicit CTileSetReader(ICommandSink& commands);
    // Stops and waits for the worker.
    ~CTileSetReader();
    CTileSetReader(const CTileSetReader&) = delete;
    CTileSetReader& operator=(const CTileSetReader&) = delete;

    // Reads an entry of each package in order for a screen of the given dpi,
    // posting readCommand when something came and the last one was taken.
    // E_FAIL while a read runs.
    HRESULT Start(std::vector<CString> packages, std::int32_t dpiX, std::int32_t dpiY,
                  std::uint32_t readCommand);
    // Stops after the package in hand and waits for the worker; what it read is dropped.
    void Stop();
    // Waits until every package has been looked at (tests, and the end of a page's wait).
    void WaitUntilDone();

    // The entries read since the last call, in the packages' order; those
    // that could not be read are left out.
    std::vector<std::unique_ptr<CTileSetEntry>> TakeRead();
    // Every package has been looked at (what was read may still wait to be taken).
    bool IsDone() const { return m_done.load(); }
    bool IsStarted() const { return m_started; }

private:
    void Read(std::uint32_t readCommand);

    ICommandSink& m_commands;
    CThread m_thread;
    std::vector<CString> m_packages;
    std::int32_t m_dpiX = 96;
    std::int32_t m_dpiY = 96;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    bool m_started = false;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CTileSetEntry>> m_read;
    bool m_posted = false;
};
