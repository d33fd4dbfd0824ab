/*
 * Keeps a list of stale screen rectangles and rebuilds the picture inside them from the bottom up.
 * Marking only records an area and asks the owner for a redraw; the drawing happens in Paint,
 * which runs PaintArea once for the whole client area or once for each mark. PaintArea draws
 * background, shadows and bodies under a clip and leaves the faces and highlights to PaintTile.
 * LayOut has to come before tiles are marked or painted, since their rectangles come from the
 * geometry it sets.
 */
#include "screens/CBoardPainter.h"

#include "game/GridRules.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Trace.h"
#include "screens/CScreenModule.h"
#include "services/CGraphics.h"
#include "services/CSettings.h"
#include "ui/Scale.h"

#include <algorithm>
#include <new>

void CBoardPainter::LayOut(std::int32_t width, std::int32_t height, const TileGrid& extentsOf) {
    CGraphics& graphics = m_owner.Context().graphics;
    // Only the set of the orientation at start-up may have been loaded so far.
    if (!graphics.GetTileGraphics().IsLoaded()) {
        // A failure is only traced: PaintArea draws no tiles while the set is not loaded, so the
        // background still appears.
        if (Failed(graphics.LoadTileSet(m_owner.Context().settings.tilesetPath)))
            Trace(u"Warning: CBoardPainter::LayOut: no tile set for this orientation\n");
    }
    // Only a screen higher than wide is portrait: 480 x 800 is, 600 x 600 is not.
    m_geometry = BoardGeometry::Centred(graphics.GetTileGraphics().Metrics(), height > width, width, height,
                                        ExtentX(extentsOf), ExtentY(extentsOf));
    // Marks made so far were measured with the old geometry; a full paint makes them irrelevant.
    m_paintAll = true;
}

// Marks may overlap and are not merged. Painting an area twice does no harm, because PaintArea
// starts each time from a cleared background, so translucent shadows do not add up.
void CBoardPainter::MarkArea(const Rect& r) {
    if (r.IsEmpty())
        return;
    try {
        m_dirty.push_back(r);
    } catch (const std::bad_alloc&) {
        // With no memory for the mark, painting everything still covers the area and needs no
        // list.
        m_paintAll = true;
    }
    (void)m_owner.Invalidate();
}

void CBoardPainter::MarkTile(TilePos p) {
    // Callers pass a pending or selected tile without asking whether there is one; no position
    // marks nothing.
    if (p.IsInGrid())
        MarkArea(m_geometry.RedrawRect(p));
}

HRESULT CBoardPainter::RedrawAll() {
    m_paintAll = true;
    return m_owner.Invalidate();
}

HRESULT CBoardPainter::Paint(const TileGrid& grid, const Looks& looks) {
    const Rect client = m_owner.GetClientRect();
    HRESULT hr = S_OK;
    if (m_paintAll) {
        hr = PaintArea(client, grid, looks);
    } else {
        for (const Rect& r : m_dirty) {
            // Marks can reach past the screen, as the grown ones at the end of a fade do near its
            // border; what lies wholly outside comes out empty and is skipped.
            hr = PaintArea(Intersect(r, client), grid, looks);
            if (Failed(hr))
                break;
        }
    }
    m_dirty.clear();
    m_paintAll = false;
    return Failed(hr) ? hr : S_OK;
}

HRESULT CBoardPainter::PaintArea(const Rect& area, const TileGrid& grid, const Looks& looks) {
    if (area.IsEmpty())
        return S_OK;
    CSurface& surface = m_owner.GetSurface();
    // Pictures below are drawn at their full size even if they only touch the area; the clip keeps
    // them from painting over what was not marked.
    surface.SetClip(&area);
    // Whatever the picture does not cover stays black rather than stale.
    (void)Clear(surface, area);
    HRESULT hr = S_OK;
    if (CImage* picture = m_owner.GetBackground(); picture && picture->IsLoaded()) {
        const Rect whole{0, 0, picture->width, picture->height};
        hr = Blt(picture, &surface, &whole, &whole);
    }
    CTileGraphics& tiles = m_owner.Context().graphics.GetTileGraphics();
    const bool shadows = m_owner.Context().settings.tileShadows;
    for (int z = 0; z < GRID_LAYERS && Succeeded(hr) && tiles.IsLoaded() && !looks.hidden; ++z) {
        // All shadows of a layer come before its tiles, so they fall on the layers below and not
        // on neighbours of the same layer.
        if (shadows) {
            for (int x = 0; x < GRID_WIDTH && Succeeded(hr); ++x) {
                for (int y = GRID_HEIGHT - 1; y >= 0 && Succeeded(hr); --y) {
                    const TileCell cell = grid.At(x, y, z);
                    const Rect shadow = m_geometry.ShadowRect(TilePos::At(x, y, z));
                    if (!cell.IsPresent() || Intersect(shadow, area).IsEmpty())
                        continue;
                    const bool fading = looks.fading && cell.IsRemoving();
                    const Rect source{0, 0, shadow.Width(), shadow.Height()};
                    hr = AlphaBlt(tiles.ShadowPicture(), &surface, &shadow, &source,
                                  fading ? looks.fadeAlpha : 255);
                }
            }
        }
        for (int i = 0; i < BoardGeometry::LAYER_CELLS && Succeeded(hr); ++i) {
            int x = 0, y = 0;
            m_geometry.CellInDrawOrder(i, x, y);
            const TileCell cell = grid.At(x, y, z);
            if (cell.IsPresent() && !Intersect(m_geometry.BodyRect(TilePos::At(x, y, z)), area).IsEmpty())
                hr = PaintTile(TilePos::At(x, y, z), cell, grid, looks);
        }
    }
    // Reached after a failure too, as the loops end on hr instead of returning: the clip must not
    // stay on the owner's surface.
    surface.SetClip(nullptr);
    return Failed(hr) ? hr : S_OK;
}

HRESULT CBoardPainter::PaintTile(TilePos p, TileCell cell, const TileGrid& grid, const Looks& looks) {
    CTileGraphics& tiles = m_owner.Context().graphics.GetTileGraphics();
    CSurface& surface = m_owner.GetSurface();
    const Rect body = m_geometry.BodyRect(p);
    const std::uint8_t opacity = looks.fading && cell.IsRemoving() ? looks.fadeAlpha : 255;
    const Rect bodySource{0, 0, body.Width(), body.Height()};
    HRESULT hr = AlphaBlt(tiles.BodyPicture(), &surface, &body, &bodySource, opacity);
    if (Failed(hr))
        return hr;
    // A tile directly above covers the face; one that fades out no longer does.
    if (p.z + 1 < GRID_LAYERS) {
        // Only a tile at the same x and y hides the whole face. Above (4, 6, 0) that is (4, 6, 1);
        // one at (5, 6, 1) covers half, so the face is drawn and the next layer paints over it.
        const TileCell above = grid.At(p.x, p.y, p.z + 1);
        if (above.IsPresent() && !(looks.fading && above.IsRemoving()))
            return S_OK;
    }
    const Rect face = m_geometry.FaceRect(p);
    const Rect faceSource{0, 0, face.Width(), face.Height()};
    // A blocked tile shows the closed picture in place of its kind. A kind without a picture
    // leaves the bare body and is no error.
    if (m_owner.Context().settings.hideClosedTiles && !IsTileFree(grid, p))
        hr = AlphaBlt(tiles.ClosedPicture(), &surface, &face, &faceSource, 255);
    else if (CImage* picture = tiles.KindPicture(static_cast<int>(cell.Kind())))
        hr = AlphaBlt(picture, &surface, &face, &faceSource, opacity);
    if (Failed(hr))
        return hr;
    // A tile both selected and among the matches gets both fills, the match colour over the
    // selection's.
    if (!looks.fading) {
        if (cell.IsSelected())
            hr = FillRect(surface, face, SELECTED_FILL, HIGHLIGHT_ALPHA);
        if (Succeeded(hr) && std::find(looks.matches.begin(), looks.matches.end(), p) != looks.matches.end())
            hr = FillRect(surface, face, MATCH_FILL, HIGHLIGHT_ALPHA);
    }
    // The frame goes round the face inside it, within the tile's own rectangle.
    for (std::int32_t i = 0; Succeeded(hr) && p == looks.cursor && i < ScaleX(CURSOR_FRAME_UNITS); ++i)
        hr = DrawFrame(surface, Rect{face.left + i, face.top + i, face.right - i, face.bottom - i},
                       CURSOR_FRAME);
    return Failed(hr) ? hr : S_OK;
}
