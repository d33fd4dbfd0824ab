/*
 * Shows the tile set packages as a scrolling list and stores the chosen one's path in the
 * settings. Activation starts a background reader, whose posted command leads to OnEntriesRead,
 * which moves the finished entries into the list and repaints. Keys, wheel, arrows and taps all
 * work on that list and on the index of its first visible row, and the arrows' visibility is
 * worked out again whenever either changes. Leaving the page stops the reader and drops the
 * entries, so the next activation reads them anew.
 */
#include "screens/CTileSetPage.h"

#include "content/CCatalogue.h"
#include "game/ISoundSink.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr std::size_t SCROLLING_FROM = 4; // entries; fewer fit without the arrows

// Draws a preview picture with its top-left corner at (x, y) of the surface.
HRESULT DrawPreview(CSurface& surface, CImage& picture, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    const Rect source{0, 0, picture.width, picture.height};
    const Rect target = source.Offset(x, y);
    return AlphaBlt(&picture, &surface, &target, &source, alpha);
}

} // namespace

HRESULT CTileSetPage::Build() {
    CImage* arrow = m_context.graphics.GetImage(PIC_BUTTON_SMALL);
    CBitmapFont* font = m_context.graphics.GetFont(CGraphics::FONT_NORMAL);
    RETURN_IF_FAILED(CreateArrowButton(m_up, *this, UP_ARROW, arrow, font, &CTileSetPage::OnUpClicked));
    RETURN_IF_FAILED(CreateArrowButton(m_down, *this, DOWN_ARROW, arrow, font, &CTileSetPage::OnDownClicked));
    m_built = true;
    return S_OK;
}

// The arrows are built on the first activation and placed on each one, since the page's rectangle
// may have changed. The reader starts only when there is neither a list nor a reader at work, so a
// repeated activation keeps the rows already read.
HRESULT CTileSetPage::OnActivate() {
    if (!m_built)
        RETURN_IF_FAILED(Build());
    const Rect& page = GetRect();
    const std::int32_t w = ScaleX(16), h = ScaleY(16);
    RETURN_IF_FAILED(m_up.SetRect(page.right - ScaleX(24), page.top + ScaleY(8), w, h));
    RETURN_IF_FAILED(m_down.SetRect(page.right - ScaleX(24), page.bottom - ScaleY(24), w, h));
    // The page shows at once; its rows come as the worker reads them.
    if (m_entries.empty() && !m_reader.IsStarted()) {
        m_readThrough = false;
        const CGraphics& graphics = m_context.graphics;
        if (Failed(m_reader.Start(m_context.tileSets.Entries(), graphics.GetDpiX(), graphics.GetDpiY(),
                                  CMD_TILESETS_READ)))
            m_readThrough = true; // no worker: an empty list, as with no packages
    }
    m_first = 0;
    // Lets the list jump to the current set again. PlaceCurrentRow does so once per activation, so
    // rows arriving later don't undo the player's scrolling.
    m_placed = false;
    PlaceCurrentRow();
    RETURN_IF_FAILED(Invalidate());
    return UpdateButtons();
}

void CTileSetPage::PlaceCurrentRow() {
    // The current set on the last of the three rows, or nearer the top, once
    // its row is there. Its place is counted in this list, which leaves out
    // the packages that could not be read.
    for (std::size_t i = 0; i < m_entries.size() && !m_placed; ++i) {
        if (m_entries[i]->path == m_context.settings.tilesetPath) {
            // With three rows, entry 5 gives a first row of 3 and so shows last, while entry 1
            // gives 0. The test comes before the subtraction because the index is unsigned and
            // would wrap below zero.
            m_first = i < VISIBLE_ROWS - 1 ? 0 : i - (VISIBLE_ROWS - 1);
            m_placed = true;
        }
    }
}

HRESULT CTileSetPage::OnEntriesRead() {
    if (!m_reader.IsStarted())
        return S_FALSE; // the page was left meanwhile
    std::vector<std::unique_ptr<CTileSetEntry>> read = m_reader.TakeRead();
    const bool through = m_reader.IsDone();
    // An empty take still goes on when the reader has just finished, because that change of state
    // has to be recorded and drawn too.
    if (read.empty() && through == m_readThrough)
        return S_OK;
    try {
        for (auto& entry : read)
            m_entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_readThrough = through;
    PlaceCurrentRow();
    RETURN_IF_FAILED(Invalidate());
    return UpdateButtons();
}

// Prefers the name read from the package. While its entry is not in the list or has no name, the
// part of the path after the last slash serves, so "sets/plain" gives "plain", and a path without
// a slash is returned whole.
CString CTileSetPage::NameOf(const CString& package) const {
    for (const auto& entry : m_entries) {
        if (entry->path == package && !entry->name.IsEmpty())
            return entry->name;
    }
    const std::size_t slash = package.ReverseFind(u'/');
    return slash == CString::npos ? package : package.Mid(slash + 1);
}

// Blocks the caller until the reader is through, then takes over its entries directly instead of
// waiting for the posted command.
HRESULT CTileSetPage::WaitForEntries() {
    m_reader.WaitUntilDone();
    return OnEntriesRead();
}

HRESULT CTileSetPage::OnDeactivate() {
    // Stopped before the list is cleared; a command already posted may still arrive and is turned
    // away in OnEntriesRead.
    m_reader.Stop();
    m_entries.clear();
    return S_OK;
}

HRESULT CTileSetPage::UpdateButtons() {
    const bool scrolls = m_entries.size() >= SCROLLING_FROM;
    const HRESULT hr = m_up.SetVisible(scrolls && m_first != 0);
    if (Failed(hr))
        return hr;
    // Down goes when the last entry is the top row: with 5 entries, at a first row of 4. A short
    // list shows neither arrow, even if its first row is not 0.
    return m_down.SetVisible(scrolls && m_first + 1 != m_entries.size());
}

HRESULT CTileSetPage::ScrollUp() {
    if (m_first == 0)
        return S_FALSE;
    (void)m_context.sound.Play(SOUND_TAP);
    --m_first;
    const HRESULT hr = Invalidate();
    return Failed(hr) ? hr : UpdateButtons();
}

HRESULT CTileSetPage::ScrollDown() {
    // The list scrolls until its last entry is the only row shown.
    if (m_first + 1 >= m_entries.size())
        return S_FALSE;
    (void)m_context.sound.Play(SOUND_TAP);
    ++m_first;
    const HRESULT hr = Invalidate();
    return Failed(hr) ? hr : UpdateButtons();
}

HRESULT CTileSetPage::OnKey(std::uint32_t key) {
    const std::uint32_t code = KeyCode(key);
    if (KeyModifiers(key) != 0 || !IsVisibleFlag() || m_entries.empty() || (code != VK_UP && code != VK_DOWN))
        return S_FALSE;
    // The size stands for "not found". If the current set is not in the list, next stays 0 and
    // either key chooses the first entry.
    std::size_t chosen = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->path == m_context.settings.tilesetPath)
            chosen = i;
    std::size_t next = 0;
    if (chosen < m_entries.size()) {
        // The choice does not wrap round: at either end the key is reported as not handled.
        if (code == VK_UP ? chosen == 0 : chosen + 1 == m_entries.size())
            return S_FALSE;
        next = code == VK_UP ? chosen - 1 : chosen + 1;
    }
    m_context.settings.tilesetPath = m_entries[next]->path;
    m_changed = true;
    (void)m_context.sound.Play(SOUND_TAP);
    // Scrolls just far enough to show the new choice. With three rows from 0, moving to entry 3
    // makes the first row 1, so entry 3 is the last one shown.
    if (next < m_first)
        m_first = next;
    else if (next >= m_first + VISIBLE_ROWS)
        m_first = next - (VISIBLE_ROWS - 1);
    RETURN_IF_FAILED(Invalidate());
    return UpdateButtons();
}

HRESULT CTileSetPage::OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    // A list short enough to show without the arrows does not scroll either.
    if (m_entries.size() < SCROLLING_FROM)
        return S_OK;
    const auto last = static_cast<std::int64_t>(m_entries.size()) - 1;
    // Positive notches move towards the start. The sum is signed because a first row of 1 less 3
    // notches is -2, which is clamped to 0 where an unsigned value would wrap.
    m_first = static_cast<std::size_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(m_first) - notches, 0, last));
    const HRESULT hr = Invalidate();
    return Failed(hr) ? hr : UpdateButtons();
}

CTileSetPage::RowLayout CTileSetPage::LayOutRow(std::int32_t width) {
    // In units: the standing tile (22 x 28) and the lying one (28 x 22) side
    // by side, centred on the row's middle, each face on its tile's face, 4
    // units in from the tile's left edge, which is the tile's side; the text
    // from 70 units to 4 short of the frame, which keeps 4 units round
    // everything and clear of the arrows.
    const auto at = [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        // Position and size are scaled separately, so rounding gives a picture the same size
        // wherever it stands.
        return Rect{ScaleX(x), ScaleY(y), ScaleX(x) + ScaleX(w), ScaleY(y) + ScaleY(h)};
    };
    RowLayout row;
    row.uprightTile = at(8, 11, 22, 28);
    row.uprightFace = at(12, 11, 18, 24);
    row.lyingTile = at(36, 14, 28, 22);
    row.lyingFace = at(40, 14, 24, 18);
    row.frame = {ScaleX(4), ScaleY(4), width - ScaleX(28), ScaleY(46)};
    row.name = {ScaleX(70), ScaleY(9), row.frame.right - ScaleX(4), ScaleY(9) + ScaleY(16)};
    row.author = row.name.Offset(0, ScaleY(16));
    return row;
}

HRESULT CTileSetPage::DrawEntry(CTileSetEntry& entry, std::int32_t top) {
    CSurface& surface = GetSurface();
    const bool chosen = entry.path == m_context.settings.tilesetPath;
    const std::uint8_t alpha = chosen ? CURRENT_ALPHA : OTHER_ALPHA;
    const RowLayout row = LayOutRow(Width());
    if (chosen) {
        const Rect frame = row.frame.Offset(0, top);
        RETURN_IF_FAILED(FillRect(surface, frame, CHOSEN_FRAME, CHOSEN_FILL_ALPHA));
        RETURN_IF_FAILED(DrawFrame(surface, frame, CHOSEN_FRAME));
    }
    // Bodies come before their faces, since each face is drawn over its tile. The highlight is
    // already down, so the previews lie on top of it.
    const struct {
        CImage& picture;
        const Rect& place;
    } previews[] = {
        {entry.horizontalBody, row.uprightTile},
        {entry.horizontalFace, row.uprightFace},
        {entry.verticalBody, row.lyingTile},
        {entry.verticalFace, row.lyingFace},
    };
    for (const auto& p : previews)
        RETURN_IF_FAILED(DrawPreview(surface, p.picture, p.place.left, top + p.place.top, alpha));
    CBitmapFont* font = m_context.graphics.GetFont(CGraphics::FONT_NORMAL);
    RETURN_IF_FAILED(DrawText(surface, entry.name, row.name.Offset(0, top), font, TEXT_VCENTER));
    return DrawText(surface, entry.author, row.author.Offset(0, top), font, TEXT_VCENTER);
}

HRESULT CTileSetPage::OnDraw() {
    RETURN_IF_FAILED(Clear(GetSurface(), GetClientRect()));
    if (m_entries.empty() && IsReading()) {
        const Rect line{ScaleX(10), ScaleY(10), Width() - ScaleX(28), ScaleY(10) + ScaleY(16)};
        return DrawText(GetSurface(), m_context.language.GetVariableText(LANG_MSG_READING_TILESETS), line,
                        m_context.graphics.GetFont(CGraphics::FONT_NORMAL), TEXT_VCENTER);
    }
    // Near the end of the list fewer rows are drawn: with 5 entries and a first row of 4 there is
    // just one, and the cleared ground shows below it.
    for (std::size_t r = 0; r < VISIBLE_ROWS && m_first + r < m_entries.size(); ++r)
        RETURN_IF_FAILED(
            DrawEntry(*m_entries[m_first + r], ScaleY(ROW_HEIGHT) * static_cast<std::int32_t>(r)));
    return S_OK;
}

HRESULT CTileSetPage::OnLButtonUp(std::int32_t x, std::int32_t y) {
    // The arrows first.
    const HRESULT routed = CPage::OnLButtonUp(x, y);
    if (Failed(routed) || routed == S_OK)
        return routed;
    if (!HitTest(x, y) || !IsVisibleFlag())
        return S_FALSE;
    // The row is counted from the page's top and then added to the first visible entry: with a
    // first row of 2, a tap on the second row chooses entry 3. Taps below the last row or past the
    // last entry are not handled.
    const auto row = static_cast<std::size_t>((y - GetRect().top) / ScaleY(ROW_HEIGHT));
    if (row >= VISIBLE_ROWS || m_first + row >= m_entries.size())
        return S_FALSE;
    m_context.settings.tilesetPath = m_entries[m_first + row]->path;
    m_changed = true;
    (void)m_context.sound.Play(SOUND_TAP);
    // The whole page is repainted because the highlight leaves one row for another. The first row
    // stays, so the arrows need no update.
    return Invalidate();
}
