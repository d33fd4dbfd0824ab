/*
 * Maps grid positions to screen rectangles and screen points back to tiles. Centred fixes the
 * origin, BodyRect places a position on the screen and the other rectangles derive from it, and
 * HitTest tries the bodies in reverse drawing order. Nothing is cached, so changed metrics,
 * orientation or origin count from the next call.
 */
#include "screens/BoardGeometry.h"

BoardGeometry BoardGeometry::Centred(const TileMetrics& metrics, bool portrait, std::int32_t width,
                                     std::int32_t height, int extentX, int extentY) {
    BoardGeometry g;
    g.metrics = metrics;
    g.portrait = portrait;
    // The grid's columns run across a landscape screen and down a portrait one.
    const int across = portrait ? extentY : extentX;
    const int down = portrait ? extentX : extentY;
    // Extents count half tiles, so the halving comes after the multiplication: two cells then make
    // exactly one tile even when its size is odd. A board larger than the screen gets a negative
    // origin.
    g.originX = (width - across * metrics.tileW / 2) / 2;
    g.originY = (height - down * metrics.tileH / 2) / 2;
    return g;
}

Rect BoardGeometry::BodyRect(TilePos p) const {
    const std::int32_t shift = metrics.layerShift;
    const std::int32_t a = portrait ? p.y : p.x;
    const std::int32_t b = portrait ? p.x : p.y;
    // Example in landscape with tiles of 20 x 30, shift 3 and origin (10, 20): position (2, 4, 1)
    // gives left 3 + 20 + 10 = 33 and top 60 - 3 + 20 = 77, so the body is {33, 77, 56, 110}.
    const std::int32_t left = shift * p.z + a * metrics.tileW / 2 + originX;
    const std::int32_t top = b * metrics.tileH / 2 - shift * p.z + originY;
    return {left, top, left + metrics.tileW + shift, top + metrics.tileH + shift};
}

Rect BoardGeometry::FaceRect(TilePos p) const {
    const Rect body = BodyRect(p);
    const std::int32_t left = body.left + metrics.layerShift;
    return {left, body.top, left + metrics.tileW, body.top + metrics.tileH};
}

Rect BoardGeometry::ShadowRect(TilePos p) const {
    const Rect body = BodyRect(p);
    const std::int32_t shift = metrics.layerShift;
    return Rect{body.left, body.top, body.left + metrics.tileW, body.top + metrics.tileH}.Offset(2 * shift,
                                                                                                 -shift);
}

// The union of both: body {33, 77, 56, 110} and shadow {39, 74, 59, 104} give {33, 74, 59, 110}.
// Anything smaller would leave scraps of a removed tile's shadow on the screen.
Rect BoardGeometry::RedrawRect(TilePos p) const {
    const Rect body = BodyRect(p);
    const std::int32_t shift = metrics.layerShift;
    return {body.left, body.top - shift, body.left + metrics.tileW + 2 * shift,
            body.top + metrics.tileH + shift};
}

TilePos BoardGeometry::HitTest(const TileGrid& grid, std::int32_t x, std::int32_t y) const {
    // The reverse of the drawing: the highest layer first, and inside a layer
    // the tile drawn last, whose body covers the edges of its neighbours.
    for (int z = GRID_LAYERS - 1; z >= 0; --z) {
        // Neighbouring bodies in a layer overlap by the layer shift, so a point there lies in two
        // of them; going backwards returns the one that is visible.
        for (int i = LAYER_CELLS - 1; i >= 0; --i) {
            int cx = 0, cy = 0;
            CellInDrawOrder(i, cx, cy);
            const TilePos p = TilePos::At(cx, cy, z);
            if (grid.At(p).IsPresent() && BodyRect(p).Contains(x, y))
                return p;
        }
    }
    return TilePos::None();
}
