/*
 * Runs one worker over its own package list and hands the results across threads through a queue
 * guarded by the mutex. Start resets the state and launches Read; Read appends entries and posts a
 * command only while none is outstanding; TakeRead empties the queue and allows the next post.
 * Stop joins the worker before it clears the queue, so nothing is added afterwards.
 */
#include "screens/CTileSetReader.h"

#include "platform/Trace.h"
#include "screens/ScreenContext.h"

#include <new>

CTileSetReader::CTileSetReader(ICommandSink& commands) : m_commands(commands) {}

CTileSetReader::~CTileSetReader() {
    Stop();
}

HRESULT CTileSetReader::Start(std::vector<CString> packages, std::int32_t dpiX, std::int32_t dpiY,
                              std::uint32_t readCommand) {
    // Past this test no worker runs, so the fields below are set without the lock; the Join
    // gathers a thread that has already finished.
    if (m_thread.IsRunning())
        return E_FAIL;
    (void)m_thread.Join();
    m_packages = std::move(packages);
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_stop = false;
    m_done = false;
    m_posted = false;
    m_read.clear();
    m_started = true;
    const HRESULT hr = m_thread.Start([this, readCommand]() -> std::uint32_t {
        Read(readCommand);
        return 0;
    });
    // No worker will come to set m_done, so it is set here.
    if (Failed(hr)) {
        m_started = false;
        m_done = true;
    }
    return hr;
}

void CTileSetReader::Read(std::uint32_t readCommand) {
    for (const CString& package : m_packages) {
        if (m_stop)
            break;
        std::unique_ptr<CTileSetEntry> entry(new (std::nothrow) CTileSetEntry);
        // A package without its previews or its "tileset.ini" is left out.
        if (entry && Failed(LoadTileSetEntry(*entry, package, m_dpiX, m_dpiY)))
            entry.reset();
        bool post = false;
        {
            const std::lock_guard lock(m_mutex);
            if (entry) {
                try {
                    m_read.push_back(std::move(entry));
                } catch (const std::bad_alloc&) {
                    Trace(u"Warning: CTileSetReader: no room for the entry of %s\n", package);
                }
            }
            // One command at a time: the page takes all that came when it answers.
            post = !m_posted && !m_read.empty();
            m_posted = m_posted || post;
        }
        if (post && Failed(m_commands.PostCommand(readCommand)))
            Trace(u"Error: CTileSetReader: the entries cannot be told\n");
    }
    // Set before m_posted is looked at: if a command is still outstanding no second one goes out,
    // and a page that checks IsDone after its TakeRead then sees the end.
    m_done = true;
    // The end is told too, so that the page stops saying it reads.
    bool post = false;
    {
        const std::lock_guard lock(m_mutex);
        post = !m_posted;
        m_posted = true;
    }
    if (post && Failed(m_commands.PostCommand(readCommand)))
        Trace(u"Error: CTileSetReader: the end of the list cannot be told\n");
}

void CTileSetReader::Stop() {
    m_stop = true;
    (void)m_thread.Join();
    const std::lock_guard lock(m_mutex);
    m_read.clear();
    m_started = false;
}

void CTileSetReader::WaitUntilDone() {
    (void)m_thread.Join();
}

std::vector<std::unique_ptr<CTileSetEntry>> CTileSetReader::TakeRead() {
    const std::lock_guard lock(m_mutex);
    // Cleared under the lock that empties the queue, so an entry that comes later posts a new
    // command.
    m_posted = false;
    std::vector<std::unique_ptr<CTileSetEntry>> taken = std::move(m_read);
    m_read.clear();
    return taken;
}
