#pragma once

#include "game/BoardTypes.h"

#include <array>

// The 144 positions of the layout that ships inside the program: 87 tiles on
// layer 0, 36 on layer 1, 16 on layer 2, 4 on layer 3 and 1 on top.
const std::array<TilePos, TILES_PER_GAME>& BuiltInLayoutPositions();
