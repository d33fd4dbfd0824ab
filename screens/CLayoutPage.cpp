#include "screens/CLayoutPage.h"

#include "content/CCatalogue.h"
#include "game/CPlayGrid.h"
#include "game/GridRules.h"
#include "game/ISoundSink.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// The preview's grid: a tile covers two cells of its layer, and each layer
// is drawn up and to the right of the one below.
std::int32_t CellWidth() {
    return ScaleX(12);
}
std::int32_t CellHeight() {
    return ScaleY(12);
}
std::int32_t LayerShift() {
    return (ScaleX(2) + ScaleY(2)) / 2;
}

// The preview's lengths for cells of a width in pixels: those above at
// CellWidth(), all shrunk alike below it.
struct PreviewScale {
    std::int32_t cellWidth;
    std::int32_t Of(std::int32_t length) const { return length * cellWidth / CellWidth(); }
};

// The highest layer that holds a tile; 0 for an empty grid.
int TopLayer(const TileGrid& grid) {
    int top = 0;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        if (grid.cells[i].IsPresent())
            top = std::max<int>(top, TileGrid::PosOf(i).z);
    }
    return top;
}

// The name of a file, without its folders.
CString FileName(const CString& path) {
    const std::size_t slash = path.ReverseFind(u'/');
    return slash == CString::npos ? path : path.Mid(slash + 1);
}

} // namespace

HRESULT CLayoutPage::Build() {
    CImage* arrow = m_context.graphics.GetImage(PIC_BUTTON_SMALL);
    CBitmapFont* font = m_context.graphics.GetFont(CGraphics::FONT_NORMAL);
    RETURN_IF_FAILED(
        CreateArrowButton(m_previous, *this, PREVIOUS_ARROW, arrow, font, &CLayoutPage::OnPreviousClicked));
    RETURN_IF_FAILED(CreateArrowButton(m_next, *this, NEXT_ARROW, arrow, font, &CLayoutPage::OnNextClicked));
    RETURN_IF_FAILED(m_description.Create(Rect{}, arrow, font));
    m_description.SetTextFlags(TEXT_HCENTER);
    RETURN_IF_FAILED(m_description.SetVisible(true));
    RETURN_IF_FAILED(m_description.SetAlphaPlane(true));
    RETURN_IF_FAILED(AddChild(&m_description));
    m_built = true;
    return S_OK;
}

HRESULT CLayoutPage::OnActivate() {
    if (!m_built)
        RETURN_IF_FAILED(Build());
    const Rect& page = GetRect();
    const std::int32_t w = ScaleX(16), h = ScaleY(16);
    RETURN_IF_FAILED(m_previous.SetRect(page.left + ScaleX(8), page.bottom - ScaleY(24), w, h));
    RETURN_IF_FAILED(m_next.SetRect(page.right - ScaleX(24), page.bottom - ScaleY(24), w, h));
    const std::int32_t left = page.left + ScaleX(5), top = page.top + ScaleY(5);
    RETURN_IF_FAILED(m_description.SetRect(left, top, std::max(0, page.right - ScaleX(5) - left),
                                           std::max(0, page.bottom - ScaleY(5) - ScaleY(25) - top)));
    const int found = FindEntry(m_context.layouts, m_context.settings.layoutName);
    m_current = found < 0 ? 0 : static_cast<std::size_t>(found);
    RETURN_IF_FAILED(ShowCurrentEntry());
    return UpdateButtons();
}

HRESULT CLayoutPage::ShowCurrentEntry() {
    const CLayoutCatalogue& layouts = m_context.layouts;
    const HRESULT loaded =
        LoadLayoutEntry(layouts, static_cast<int>(m_current), m_layout, &m_context.language);
    HRESULT hr = S_OK;
    if (Failed(loaded)) {
        // Nothing is drawn for an entry that could not be read, and the page
        // says so; the setting keeps the last layout that could. The player
        // steps on with the arrows.
        Trace(u"Warning: CLayoutPage: layout %d cannot be read (0x%08X)\n", m_current,
              static_cast<std::uint32_t>(loaded));
        ClearGrid(m_layout.grid);
        const CString file =
            m_current < layouts.GetCount() ? FileName(layouts.GetEntry(m_current)) : CString();
        hr = m_description.SetText(file + u"\n\n" +
                                   m_context.language.GetVariableText(LANG_MSG_LAYOUT_UNREADABLE));
    } else if (!CPlayGrid::CanDeal(m_layout)) {
        // Read, but no game can be dealt on it (a position listed twice): it
        // is shown, and the page says so as it does for one it cannot read.
        Trace(u"Warning: CLayoutPage: layout %d cannot be dealt\n", m_current);
        hr = m_description.SetText(m_layout.name + u"\n\n" +
                                   m_context.language.GetVariableText(LANG_MSG_LAYOUT_NOT_DEALABLE));
    } else {
        m_context.settings.layoutName = layouts.GetEntry(m_current);
        hr = m_description.SetText(m_context.language.GetLayoutName(m_layout.name) + u"\n\n" +
                                   m_layout.author);
    }
    if (Failed(hr))
        return hr;
    PlacePreview();
    return Invalidate();
}

void CLayoutPage::PlacePreview() {
    const bool portrait = m_context.graphics.IsPortrait();
    const std::int32_t across = portrait ? ExtentY(m_layout.grid) : ExtentX(m_layout.grid);
    const std::int32_t down = portrait ? ExtentX(m_layout.grid) : ExtentY(m_layout.grid);
    const std::int32_t layers = TopLayer(m_layout.grid);
    const CImage* tile = m_context.graphics.GetImage(PIC_TILE_SMALL);
    const std::int32_t tileW = tile ? tile->width : CellWidth(), tileH = tile ? tile->height : CellHeight();
    // Below the description's lines, as far from them as the view is from the page's edge.
    const auto shown =
        std::min<std::size_t>(m_description.GetLines().size(), m_description.GetVisibleLineCount());
    const std::int32_t top =
        m_description.GetRect().top - GetRect().top +
        static_cast<std::int32_t>(shown) *
            static_cast<std::int32_t>(FontHeight(m_context.graphics.GetFont(CGraphics::FONT_NORMAL))) +
        ScaleY(5);
    // The arrows lie in the bottom corners: a preview that reaches their
    // columns stays above them.
    const std::int32_t arrowsTop = Height() - ScaleY(24), arrowsIn = ScaleX(24);
    for (std::int32_t cell = CellWidth(); cell >= 1; --cell) {
        // Shrunk cells of an even width keep the half-cell steps of the tiles even.
        if (cell != CellWidth() && cell % 2 != 0 && cell > 1)
            continue;
        const PreviewScale scale{cell};
        const std::int32_t ch = scale.Of(CellHeight()), shift = scale.Of(LayerShift());
        const std::int32_t width = cell * across / 2 + scale.Of(tileW) - cell + layers * shift;
        const std::int32_t height = ch * down / 2 + scale.Of(tileH) - ch + layers * shift;
        const std::int32_t left = (Width() - cell * across / 2) / 2;
        const bool reachesArrows = left < arrowsIn || left + width > Width() - arrowsIn;
        const std::int32_t bottom = reachesArrows ? arrowsTop : Height();
        if ((width <= Width() && height <= bottom - top) || cell == 1) {
            m_cellWidth = cell;
            m_offsetX = left;
            // The layers above the ground are drawn up from the offset.
            m_offsetY = top + layers * shift + (bottom - top - height) / 2;
            return;
        }
    }
}

HRESULT CLayoutPage::UpdateButtons() {
    const std::size_t count = m_context.layouts.GetCount();
    const HRESULT hr = m_previous.SetVisible(m_current > 0);
    if (Failed(hr))
        return hr;
    return m_next.SetVisible(m_current + 1 < count);
}

HRESULT CLayoutPage::Step(std::size_t index) {
    m_current = index;
    const HRESULT shown = ShowCurrentEntry();
    return FirstFailure(shown, UpdateButtons());
}

HRESULT CLayoutPage::Previous() {
    if (m_current == 0)
        return S_FALSE;
    (void)m_context.sound.Play(SOUND_TAP);
    return Step(m_current - 1);
}

HRESULT CLayoutPage::Next() {
    if (m_current + 1 >= m_context.layouts.GetCount())
        return S_FALSE;
    (void)m_context.sound.Play(SOUND_TAP);
    return Step(m_current + 1);
}

HRESULT CLayoutPage::OnKey(std::uint32_t key) {
    return ClickBoundButton(key, {{VK_UP, m_previous}, {VK_DOWN, m_next}});
}

HRESULT CLayoutPage::OnDraw() {
    CSurface& surface = GetSurface();
    HRESULT hr = Clear(surface, GetClientRect());
    CImage* tile = m_context.graphics.GetImage(PIC_TILE_SMALL);
    if (Failed(hr) || !tile)
        return Failed(hr) ? hr : S_OK;
    const Rect source{0, 0, tile->width, tile->height};
    const bool portrait = m_context.graphics.IsPortrait();
    const PreviewScale scale{m_cellWidth};
    const bool shrunk = m_cellWidth != CellWidth();
    const std::int32_t cw = m_cellWidth, ch = scale.Of(CellHeight()), shift = scale.Of(LayerShift());
    const Rect size{0, 0, scale.Of(tile->width), scale.Of(tile->height)};
    const auto draw = [&](int x, int y, int z) {
        if (!m_layout.grid.At(x, y, z).IsPresent())
            return S_OK;
        // Across the screen run the grid's columns in landscape, its rows in portrait.
        const std::int32_t px = m_offsetX + z * shift + cw * (portrait ? y : x) / 2;
        const std::int32_t py = m_offsetY - z * shift + ch * (portrait ? x : y) / 2;
        const Rect target = (shrunk ? size : source).Offset(px, py);
        return shrunk ? Blt(tile, &surface, &target, &source)
                      : AlphaBlt(tile, &surface, &target, &source, 255);
    };
    // Back to front, so that nearer tiles cover the ones behind them.
    for (int z = 0; z < GRID_LAYERS; ++z) {
        for (int i = 0; i < GRID_WIDTH; ++i) {
            const int x = portrait ? i : GRID_WIDTH - 1 - i;
            for (int j = 0; j < GRID_HEIGHT; ++j)
                RETURN_IF_FAILED(draw(x, portrait ? GRID_HEIGHT - 1 - j : j, z));
        }
    }
    return S_OK;
}
