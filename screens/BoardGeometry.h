#pragma once

#include "content/CTileGraphics.h"
#include "game/BoardTypes.h"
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

    // Calls visit(x, y) for the cells of one layer in drawing order: later
    // tiles are drawn over the edges of earlier ones.
    template <class Visit> void ForEachInDrawOrder(Visit visit) const {
        for (int i = 0; i < kGridWidth; ++i) {
            for (int j = 0; j < kGridHeight; ++j) {
                if (portrait)
                    visit(i, kGridHeight - 1 - j);
                else
                    visit(kGridWidth - 1 - i, j);
            }
        }
    }

    // The tile drawn topmost at the point (screen coordinates), or no position.
    TilePos HitTest(const TileGrid& grid, std::int32_t x, std::int32_t y) const;
};
