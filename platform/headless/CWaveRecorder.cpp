#include "platform/headless/CWaveRecorder.h"

#include <iterator>
#include <new>

bool CWaveRecorder::Play(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(m_mutex);
    if (m_refusing || !data)
        return false;
    if (m_played.size() == KEPT)
        m_played.pop_front();
    try {
        m_played.emplace_back(data, data + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::vector<std::vector<std::uint8_t>> CWaveRecorder::Take() {
    std::lock_guard lock(m_mutex);
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(m_played.begin()),
                                               std::make_move_iterator(m_played.end()));
    m_played.clear();
    return out;
}

void CWaveRecorder::SetRefusing(bool refusing) {
    std::lock_guard lock(m_mutex);
    m_refusing = refusing;
}
