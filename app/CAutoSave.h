#pragma once

#include "game/IChangeSink.h"
#include "platform/CFileWriter.h"
#include "platform/CString.h"
#include "platform/Status.h"
#include "ui/CTimer.h"

#include <cstdint>
#include <functional>
#include <vector>

// Saves the game and the score table as they are played: a change arms a
// timer, and when it fires the parts changed since are turned into their
// file's bytes here and handed to the writer's thread, so that a burst of
// moves costs one write and each change is on the disk within a second.
class CAutoSave final : public IChangeSink {
public:
    // From the first change to the write.
    static constexpr std::uint32_t DELAY_MS = 500;

    struct Part {
        CString path;
        // The file's bytes now; false when it is not to be written (a stored
        // file that was never read, or one left as it is).
        std::function<bool(std::vector<std::uint8_t>& bytes)> bytes;
    };

    explicit CAutoSave(CFileWriter& writer) : m_writer(writer) {}
    CAutoSave(const CAutoSave&) = delete;
    CAutoSave& operator=(const CAutoSave&) = delete;

    void SetPart(ChangedPart which, Part part);
    // UI thread.
    void OnChanged(std::uint32_t parts) override;
    // Writes the changed parts now (the timer's work).
    HRESULT SaveChanged();
    // Drops what changed without writing it (the exit writes everything itself).
    void Cancel();
    std::uint32_t Pending() const { return m_dirty; }

private:
    static HRESULT OnTimer(void* self) { return static_cast<CAutoSave*>(self)->SaveChanged(); }

    CFileWriter& m_writer;
    Part m_game;
    Part m_scores;
    std::uint32_t m_dirty = 0;
    CTimer m_timer;
};
