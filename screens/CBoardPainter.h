#pragma once

#include "game/BoardTypes.h"
#include "platform/Rect.h"
#include "platform/Status.h"
#include "screens/BoardGeometry.h"

#include <cstdint>
#include <span>
#include <vector>

class CScreenModule;

// Draws a board into a screen's surface as the game screen shows it: the
// background, then layer by layer the shadows and the tiles with the current
// tile set and settings, highlights, a pair fading out and the keyboard's
// frame. Only what was marked is painted again, unless everything was.
class CBoardPainter {
public:
    static constexpr std::uint16_t SELECTED_FILL = 0x7FE0;
    static constexpr std::uint16_t MATCH_FILL = 0x001F;
    static constexpr std::uint8_t HIGHLIGHT_ALPHA = 128;
    // The keyboard's frame: an orange ring two units wide inside the face.
    static constexpr std::uint16_t CURSOR_FRAME = 0x7E00;
    static constexpr std::int32_t CURSOR_FRAME_UNITS = 2;

    // What the grid alone does not say.
    struct Looks {
        // Tiles with the removing bit are drawn at fadeAlpha, and nothing is
        // highlighted meanwhile.
        bool fading = false;
        std::uint8_t fadeAlpha = 255;
        std::span<const TilePos> matches;
        // Framed while it holds a tile; no position for none.
        TilePos cursor;
        // The background alone, no tile (the pause screen).
        bool hidden = false;
    };

    // The owner's surface, background and services are those painted with;
    // marking invalidates the owner.
    explicit CBoardPainter(CScreenModule& owner) : m_owner(owner) {}

    // Centres a board of the grid's extents on a screen of width x height,
    // in the tile set of its orientation, and paints all of it next time.
    void LayOut(std::int32_t width, std::int32_t height, const TileGrid& extentsOf);
    const BoardGeometry& Geometry() const { return m_geometry; }

    void MarkArea(const Rect& r);
    void MarkTile(TilePos p);
    // Everything at the next paint; the second form without a redraw request
    // (a surface shown again, which repaints anyway).
    HRESULT RedrawAll();
    void PaintAllNext() { m_paintAll = true; }

    // Paints what was marked and forgets the marks.
    HRESULT Paint(const TileGrid& grid, const Looks& looks);

private:
    HRESULT PaintArea(const Rect& area, const TileGrid& grid, const Looks& looks);
    HRESULT PaintTile(TilePos p, TileCell cell, const TileGrid& grid, const Looks& looks);

    CScreenModule& m_owner;
    BoardGeometry m_geometry;
    std::vector<Rect> m_dirty;
    bool m_paintAll = true;
};
