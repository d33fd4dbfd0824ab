#pragma once

#include "game/BoardTypes.h"

#include <cstddef>

// What one screen leaves for the next. Every switch makes a new screen that
// knows nothing of the one before, so a choice a later screen needs is kept
// here, by the application, in memory only.
struct ScreenHandover {
    // The top score chosen to be watched: its layout's record and its place.
    std::size_t scoresRecord = 0;
    std::size_t scoresPlace = 0;
    // The top scores open on that record again when the replay goes back to them.
    bool backFromReplay = false;
    // F1 on the game screen: the help screen opens on its help page.
    bool helpPage = false;
    // Where the game screen's keyboard frame was: it is there again when the
    // player comes back (on the nearest free tile, if that one is gone).
    TilePos gameCursor;
};
