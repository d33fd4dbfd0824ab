/*
 * Takes the place of an audio device by copying each accepted sound into a bounded list that Take
 * empties. One mutex guards the list and the refusing flag, so sounds may be played on one thread
 * and collected on another.
 */
#include "platform/headless/CWaveRecorder.h"

#include <iterator>
#include <new>

bool CWaveRecorder::Play(void* self, const std::uint8_t* data, std::size_t size) {
    auto* recorder = static_cast<CWaveRecorder*>(self);
    std::lock_guard lock(recorder->m_mutex);
    if (recorder->m_refusing || !data)
        return false;
    // Drops the oldest sound to stay within KEPT.
    if (recorder->m_played.size() == KEPT)
        recorder->m_played.pop_front();
    try {
        recorder->m_played.emplace_back(data, data + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::vector<std::vector<std::uint8_t>> CWaveRecorder::Take() {
    std::lock_guard lock(m_mutex);
    // Moves the sound buffers out instead of copying them; clear then removes the emptied entries.
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(m_played.begin()),
                                               std::make_move_iterator(m_played.end()));
    m_played.clear();
    return out;
}

void CWaveRecorder::SetRefusing(bool refusing) {
    std::lock_guard lock(m_mutex);
    m_refusing = refusing;
}
