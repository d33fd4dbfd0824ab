#pragma once

#include "platform/WavePlayer.h"

#include <cstdint>
#include <vector>

// The wave player of headless runs: plays nothing and remembers what it was
// given, so that tests and scripts can tell which sounds a user would have heard.
namespace wave_recorder {

// The table to install with InstallWavePlayer.
const WavePlayerOps& Player();

// Copies of the sounds played since the last Take, oldest first (at most the
// last 256 are kept).
std::vector<std::vector<std::uint8_t>> Take();

// While refusing, play reports failure (as a machine without audio would).
void SetRefusing(bool refusing);

} // namespace wave_recorder
