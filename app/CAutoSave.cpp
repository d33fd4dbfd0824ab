/*
 * Gathers change flags in m_dirty and turns them into file writes. The first flag on a clean state
 * starts the timer; its callback, or a failure to start it, runs SaveChanged, which takes the
 * flags and passes each part's bytes to the writer.
 */
#include "app/CAutoSave.h"

#include "platform/FileSystem.h"
#include "platform/Trace.h"

void CAutoSave::SetPart(ChangedPart which, Part part) {
    (which == CHANGED_GAME ? m_game : m_scores) = std::move(part);
}

void CAutoSave::OnChanged(std::uint32_t parts) {
    const bool armed = m_dirty != 0;
    m_dirty |= parts & (CHANGED_GAME | CHANGED_SCORES);
    // With flags already pending the timer is running: scores changed 200 ms after the game join
    // its write 300 ms later.
    if (armed || m_dirty == 0)
        return;
    // Not again at each change: the first one sets the time of the write.
    HRESULT hr = m_timer.SetCallback(this, &CAutoSave::OnTimer);
    if (Succeeded(hr))
        hr = m_timer.SetInterval(DELAY_MS);
    if (Succeeded(hr))
        hr = m_timer.Start();
    if (Failed(hr)) {
        // No timer: written at once.
        Trace(u"Warning: CAutoSave: no timer (0x%08X); saved now\n", static_cast<std::uint32_t>(hr));
        (void)SaveChanged();
    }
}

HRESULT CAutoSave::SaveChanged() {
    (void)m_timer.Stop();
    const std::uint32_t dirty = m_dirty;
    // Cleared before the bytes are fetched, so a change reported from here on arms the timer anew.
    m_dirty = 0;
    HRESULT result = S_OK;
    for (const auto& [flag, part] :
         {std::pair{CHANGED_GAME, &m_game}, std::pair{CHANGED_SCORES, &m_scores}}) {
        if ((dirty & flag) == 0 || part->path.IsEmpty() || !part->bytes)
            continue;
        std::vector<std::uint8_t> bytes;
        // A refusal is no failure; the part waits for its next change.
        if (!part->bytes(bytes))
            continue;
        Trace(u"Info: CAutoSave: %s handed to the writer\n", part->path);
        HRESULT hr = m_writer.Submit(part->path, bytes);
        if (Failed(hr)) // no writer thread: this thread writes it
            hr = WriteFileSafely(part->path, bytes);
        result = FirstFailure(result, hr);
    }
    return result;
}

void CAutoSave::Cancel() {
    (void)m_timer.Stop();
    m_dirty = 0;
}
