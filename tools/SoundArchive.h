#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// "snd.dat": the eight effects, "chimes.wav" and four small MIDI tunes, all
// synthesised here. Effects are 16-bit mono PCM WAV at 22050 Hz.
HRESULT WriteSoundArchive(const std::string& path);

// One effect as a WAV file image (exposed for the tests of the synthesis).
std::vector<std::uint8_t> SynthesiseWave(int id);
