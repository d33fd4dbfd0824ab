#pragma once

#include "platform/Status.h"

#include <cstdint>

// The sound ids of the game, in the order of the sound table.
enum SoundId : std::int32_t {
    SOUND_TAP = 0,
    SOUND_START = 1,
    SOUND_SELECT = 2,
    SOUND_UNSELECT = 3,
    SOUND_REMOVE = 4,
    SOUND_UNDO = 5,
    SOUND_GAMEOVER = 6,
    SOUND_GAMEWON = 7,
    SOUND_CHIMES = 8,
    SOUND_TRACK1 = 9,
    SOUND_TRACK2 = 10,
    SOUND_TRACK3 = 11,
    SOUND_TRACK4 = 12,
};

// What the rules need of the sound manager: a request by id whose result callers ignore.
class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    virtual HRESULT Play(std::int32_t id) = 0;
};
