#pragma once

#include "game/ISoundSink.h"
#include "gfx/CArchive.h"
#include "platform/CString.h"
#include "platform/Status.h"
#include "platform/WavePlayer.h"
#include "services/CSettings.h"

#include <cstdint>
#include <vector>

// Plays the game's short sound effects: wave files in "snd.dat" beside the
// program (opened on the first request and kept open), each read on its first
// request and kept for the rest of the run, handed to the platform's wave
// player (none: every sound fails). Requests are ignored while the setting
// `sound` is off.
class CSoundManager final : public ISoundSink {
public:
    CSoundManager(const CSettings& settings, const WavePlayerOps* player)
        : m_settings(settings), m_player(player) {}
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Builds the table of sounds; nothing is opened yet. programFolder ends with "/".
    HRESULT Init(const CString& programFolder);

    // S_OK when the sound started or sound is off; E_INVALIDARG for an id not in
    // the table; E_FAIL when the sound could not be read or the player refused it.
    HRESULT Play(std::int32_t id) override;

private:
    struct Entry {
        std::int32_t id;
        const char16_t* file;
        std::vector<std::uint8_t> data; // empty until first requested
    };

    const CSettings& m_settings;
    const WavePlayerOps* m_player;
    CArchive m_archive;
    std::vector<Entry> m_table;
};
