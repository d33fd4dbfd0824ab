#pragma once

#include "content/CTileGraphics.h"
#include "game/BoardTypes.h"
#include "game/NearestFreeTile.h"
#include "platform/Rect.h"

#include <cstdint>

// Where the tiles of a board lie on the game screen. Grid cell (0, 0) of
// layer 0 sits at the origin, every cell is half a tile, and each layer is
// shifted right and up by the layer shift. A portrait screen draws the grid
// transposed: grid columns run down the screen, grid rows across.
//
// A tile's body (its face with the edge to the left of and below it) is an
// opaque rectangle; the face sits at the body's top right.
struct BoardGeometry {
    TileMetrics metrics{};
    bool portrait = false;
    std::int32_t originX = 0;
    std::int32_t originY = 0;

    // Centres a board of the given extents (in cells) on a screen of width x height.
    static BoardGeometry Centred(const TileMetrics& metrics, bool portrait, std::int32_t width,
                                 std::int32_t height, int extentX, int extentY);

    Rect BodyRect(TilePos p) const;
    Rect FaceRect(TilePos p) const;
    Rect ShadowRect(TilePos p) const;
    // Everything a tile paints: its body and its shadow.
    Rect RedrawRect(TilePos p) const;

    static constexpr int LAYER_CELLS = GRID_WIDTH * GRID_HEIGHT;
    // Cell i (0 .. LAYER_CELLS - 1) of a layer in drawing order: later tiles
    // are drawn over the edges of earlier ones.
    void CellInDrawOrder(int i, int& x, int& y) const {
        const int across = i / GRID_HEIGHT, down = i % GRID_HEIGHT;
        x = portrait ? across : GRID_WIDTH - 1 - across;
        y = portrait ? GRID_HEIGHT - 1 - down : down;
    }

    // The axes the keyboard's cursor moves along.
    CursorAxes Axes() const { return {portrait, metrics.tileW, metrics.tileH, metrics.layerShift}; }

    // The tile drawn topmost at the point (screen coordinates), or no position.
    TilePos HitTest(const TileGrid& grid, std::int32_t x, std::int32_t y) const;
};
