#pragma once

#include "platform/WavePlayer.h"

// The wave player of the window build: SDL2 audio. The WAV bytes are parsed
// from memory, converted to the device's format and queued after clearing what
// still plays. Without an audio device every sound fails and the game goes on silently.
const WavePlayerOps& SdlWavePlayer();
