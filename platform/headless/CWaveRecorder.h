#pragma once

#include "platform/WavePlayer.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The wave player of headless runs: plays nothing and remembers what it was
// given, so that tests and scripts can tell which sounds a user would have heard.
class CWaveRecorder final : public IWavePlayer {
public:
    static constexpr std::size_t KEPT = 256;

    bool Open() override { return true; }
    bool Play(const std::uint8_t* data, std::size_t size) override;
    void Close() override {}

    // Copies of the sounds played since the last Take, oldest first (at most
    // the last KEPT).
    std::vector<std::vector<std::uint8_t>> Take();
    // While refusing, Play reports failure (as a machine without audio would).
    void SetRefusing(bool refusing);

private:
    std::mutex m_mutex;
    std::deque<std::vector<std::uint8_t>> m_played;
    bool m_refusing = false;
};
