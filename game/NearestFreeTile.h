#pragma once

#include "game/BoardTypes.h"

#include <cstdint>

// The keyboard's way over the board: from one free tile to the nearest free
// tile in a direction on the screen.

enum class CursorDirection { Left, Right, Up, Down };

// How the grid lies on the screen, in pixels: a tile's face is tileWidth x
// tileHeight, a cell half of it, each layer is shifted right and up, and a
// portrait screen shows the grid transposed (grid rows across, grid columns
// down).
struct CursorAxes {
    bool portrait = false;
    std::int32_t tileWidth = 2;
    std::int32_t tileHeight = 2;
    std::int32_t layerShift = 0;
};

// The free tile nearest to `from` in the direction; among those within 45
// degrees of it when there are any, weighing a step aside twice a step ahead.
// `from` need not hold a tile any more (its tile may have been removed).
// Without a `from`, the free tile at the edge the move starts from: the
// leftmost for Right (the topmost of those), the topmost for Down (the
// leftmost of those) and so on. No position when no free tile lies that way.
TilePos NearestFreeTile(const TileGrid& grid, TilePos from, CursorDirection direction,
                        const CursorAxes& axes);

// The free tile whose face lies nearest to the face at `from` on the screen,
// in any direction: `from` itself while it holds a free tile. Where the frame
// goes when its tile is taken or blocked. No position when no tile is free.
TilePos ClosestFreeTile(const TileGrid& grid, TilePos from, const CursorAxes& axes);
