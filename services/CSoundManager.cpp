/*
 * Looks up a sound id in a table of file names and plays that file's bytes from memory. Init must
 * run before Play, which otherwise finds no id while sound is on. Play goes to the archive only
 * for an entry that holds no bytes yet.
 */
#include "services/CSoundManager.h"

#include "platform/Trace.h"
#include "platform/WavePlayer.h"

#include <new>

namespace {

struct SoundFile {
    std::int32_t id;
    const char16_t* file;
};

constexpr SoundFile SOUNDS[] = {
    {SOUND_TAP, u"tap.wav"},           {SOUND_START, u"start.wav"},     {SOUND_SELECT, u"select.wav"},
    {SOUND_UNSELECT, u"unselect.wav"}, {SOUND_REMOVE, u"remove.wav"},   {SOUND_UNDO, u"undo.wav"},
    {SOUND_GAMEOVER, u"gameover.wav"}, {SOUND_GAMEWON, u"gamewon.wav"}, {SOUND_CHIMES, u"chimes.wav"},
    {SOUND_TRACK1, u"track1.mid"},     {SOUND_TRACK2, u"track2.mid"},   {SOUND_TRACK3, u"track3.mid"},
    {SOUND_TRACK4, u"track4.mid"},
};

} // namespace

HRESULT CSoundManager::Init(const CString& programFolder) {
    m_archive.Reset(programFolder + u"snd.dat");
    try {
        // Cleared first, so that a second Init does not list each sound twice; bytes already read
        // go with the old entries.
        m_table.clear();
        m_table.reserve(std::size(SOUNDS));
        for (const SoundFile& s : SOUNDS)
            m_table.push_back({s.id, s.file, {}});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CSoundManager::Play(std::int32_t id) {
    // Tested before the lookup, so with sound off even an unknown id gives S_OK.
    if (!m_settings.sound)
        return S_OK;
    Entry* entry = nullptr;
    for (Entry& e : m_table) {
        if (e.id == id) {
            entry = &e;
            break;
        }
    }
    if (!entry)
        return E_INVALIDARG;
    // An entry still empty after an earlier request is read again.
    if (entry->data.empty() && Failed(m_archive.Read(entry->file, entry->data))) {
        Trace(u"Error: Sound Manager: Couldn't load sound %s\n", entry->file);
        return E_FAIL;
    }
    Trace(u"Info: Sound Manager: Playing %s\n", entry->file);
    if (!PlayWave(m_player, entry->data.data(), entry->data.size())) {
        Trace(u"Error: Sound Manager: Couldn't play sound %s\n", entry->file);
        return E_FAIL;
    }
    return S_OK;
}
