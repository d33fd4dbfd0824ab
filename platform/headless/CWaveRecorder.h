#pragma once

#include "platform/WavePlayer.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The wave player of headless runs: plays nothing and remembers what it was
// given, so that tests and scripts can tell which sounds a user would have heard.
class CWaveRecorder {
public:
    static constexpr std::size_t KEPT = 256;

    CWaveRecorder() = default;
    CWaveRecorder(const CWaveRecorder&) = delete;
    CWaveRecorder& operator=(const CWaveRecorder&) = delete;

    // The table to play through; it refers to this object.
    const WavePlayerOps& Ops() const { return m_ops; }

    // Copies of the sounds played since the last Take, oldest first (at most
    // the last KEPT).
    std::vector<std::vector<std::uint8_t>> Take();
    // While refusing, play reports failure (as a machine without audio would).
    void SetRefusing(bool refusing);

private:
    static bool Play(void* self, const std::uint8_t* data, std::size_t size);

    WavePlayerOps m_ops{"recorder", [](void*) { return true; }, &Play, [](void*) {}, nullptr, this};
    std::mutex m_mutex;
    std::deque<std::vector<std::uint8_t>> m_played;
    bool m_refusing = false;
};
