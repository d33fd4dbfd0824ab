#include "screens/CLayoutPage.h"

#include "content/CCatalogue.h"
#include "game/GridRules.h"
#include "game/ISoundSink.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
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

} // namespace

HRESULT CLayoutPage::Build() {
    CImage* arrow = m_context.graphics.GetImage(PIC_BUTTON_SMALL);
    CBitmapFont* font = m_context.graphics.GetFont(CGraphics::FONT_NORMAL);
    HRESULT hr =
        CreateArrowButton(m_previous, *this, PREVIOUS_ARROW, arrow, font, &CLayoutPage::OnPreviousClicked);
    if (Succeeded(hr))
        hr = CreateArrowButton(m_next, *this, NEXT_ARROW, arrow, font, &CLayoutPage::OnNextClicked);
    if (Succeeded(hr))
        hr = m_description.Create(Rect{}, arrow, font);
    if (Failed(hr))
        return hr;
    m_description.SetTextFlags(TEXT_HCENTER);
    hr = m_description.SetVisible(true);
    if (Succeeded(hr))
        hr = m_description.SetAlphaPlane(true);
    if (Succeeded(hr))
        hr = AddChild(&m_description);
    if (Failed(hr))
        return hr;
    m_built = true;
    return S_OK;
}

HRESULT CLayoutPage::OnActivate() {
    if (!m_built) {
        const HRESULT hr = Build();
        if (Failed(hr))
            return hr;
    }
    const Rect& page = GetRect();
    const std::int32_t w = ScaleX(16), h = ScaleY(16);
    HRESULT hr = m_previous.SetRect(page.left + ScaleX(8), page.bottom - ScaleY(24), w, h);
    if (Succeeded(hr))
        hr = m_next.SetRect(page.right - ScaleX(24), page.bottom - ScaleY(24), w, h);
    if (Succeeded(hr)) {
        const std::int32_t left = page.left + ScaleX(5), top = page.top + ScaleY(5);
        hr = m_description.SetRect(left, top, std::max(0, page.right - ScaleX(5) - left),
                                   std::max(0, page.bottom - ScaleY(5) - ScaleY(25) - top));
    }
    if (Failed(hr))
        return hr;
    const int found = FindEntry(m_context.layouts, m_context.settings.layoutName);
    m_current = found < 0 ? 0 : static_cast<std::size_t>(found);
    const HRESULT shown = ShowCurrentEntry();
    hr = UpdateButtons();
    if (Failed(hr))
        return hr;
    // The page opens also on an entry that cannot be shown: its preview stays
    // empty and the arrows lead on from there.
    if (Failed(shown))
        Trace(u"Warning: CLayoutPage::OnActivate: layout %d not shown (0x%08X)\n", m_current,
              static_cast<std::uint32_t>(shown));
    return S_OK;
}

HRESULT CLayoutPage::ShowCurrentEntry() {
    const CLayoutCatalogue& layouts = m_context.layouts;
    const HRESULT hr = LoadLayoutEntry(layouts, static_cast<int>(m_current), m_layout, &m_context.language);
    if (Failed(hr)) {
        // Nothing is drawn for an entry that could not be read; the setting
        // and the description keep the last layout that could.
        ClearGrid(m_layout.grid);
        const HRESULT drawn = Invalidate();
        return Failed(drawn) ? drawn : hr;
    }
    m_context.settings.layoutName = layouts.GetEntry(m_current);
    HRESULT shown = m_description.SetText(m_layout.name + u"\n\n" + m_layout.author);
    if (Failed(shown))
        return shown;

    const bool portrait = m_context.graphics.IsPortrait();
    const std::int32_t across = portrait ? ExtentY(m_layout.grid) : ExtentX(m_layout.grid);
    const std::int32_t down = portrait ? ExtentX(m_layout.grid) : ExtentY(m_layout.grid);
    m_offsetX = (Width() - CellWidth() * across / 2) / 2;
    m_offsetY = (Height() - CellHeight() * down / 2) / 2;
    return Invalidate();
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
    const HRESULT hr = UpdateButtons();
    return Failed(shown) ? shown : hr;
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

HRESULT CLayoutPage::OnDraw() {
    CSurface& surface = GetSurface();
    HRESULT hr = Clear(surface, GetClientRect());
    CImage* tile = m_context.graphics.GetImage(PIC_TILE_SMALL);
    if (Failed(hr) || !tile)
        return Failed(hr) ? hr : S_OK;
    const Rect source{0, 0, tile->width, tile->height};
    const bool portrait = m_context.graphics.IsPortrait();
    const std::int32_t cw = CellWidth(), ch = CellHeight(), shift = LayerShift();
    const auto draw = [&](int x, int y, int z) {
        if (!m_layout.grid.At(x, y, z).IsPresent())
            return S_OK;
        // Across the screen run the grid's columns in landscape, its rows in portrait.
        const std::int32_t px = m_offsetX + z * shift + cw * (portrait ? y : x) / 2;
        const std::int32_t py = m_offsetY - z * shift + ch * (portrait ? x : y) / 2;
        const Rect target = source.Offset(px, py);
        return AlphaBlt(tile, &surface, &target, &source, 255);
    };
    // Back to front, so that nearer tiles cover the ones behind them.
    for (int z = 0; z < GRID_LAYERS && Succeeded(hr); ++z) {
        for (int i = 0; i < GRID_WIDTH && Succeeded(hr); ++i) {
            const int x = portrait ? i : GRID_WIDTH - 1 - i;
            for (int j = 0; j < GRID_HEIGHT && Succeeded(hr); ++j)
                hr = draw(x, portrait ? GRID_HEIGHT - 1 - j : j, z);
        }
    }
    return Failed(hr) ? hr : S_OK;
}
