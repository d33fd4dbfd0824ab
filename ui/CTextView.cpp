/*
 * Wraps a text into m_lines and draws a window of them that starts at m_firstLine. Whatever moves
 * that index then refreshes the arrows and repaints, in that order. New text and a new size both
 * wrap again, which returns the view to the top.
 */
#include "ui/CTextView.h"

#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// Not scaled, so on dense screens the ends of long lines run under the arrows.
constexpr std::int32_t WRAP_MARGIN = 20;

} // namespace

HRESULT CTextView::Create(const Rect& rect, CImage* buttonPicture, CBitmapFont* font) {
    m_font = font;
    RETURN_IF_FAILED(
        CreateArrowButton(m_upButton, *this, UP_ARROW, buttonPicture, font, &CTextView::OnUpClicked));
    RETURN_IF_FAILED(
        CreateArrowButton(m_downButton, *this, DOWN_ARROW, buttonPicture, font, &CTextView::OnDownClicked));
    return CWidget::Create(rect);
}

HRESULT CTextView::SetText(const CString& text) {
    m_text = text;
    HRESULT hr = Wrap();
    if (Failed(hr))
        return hr;
    hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CTextView::Wrap() {
    // Without a font there is nothing to measure with. S_FALSE is no failure, so SetText keeps the
    // text for a later wrap.
    if (!m_font)
        return S_FALSE;
    const HRESULT hr =
        WrapText(m_text, m_font.Get(), static_cast<std::uint32_t>(Width() - WRAP_MARGIN), m_lines);
    m_firstLine = 0;
    return hr;
}

std::uint32_t CTextView::GetVisibleLineCount() const {
    const std::uint32_t lh = FontHeight(m_font.Get());
    // Only whole lines count: a height of 100 with lines of 12 gives 8. The test for 0 also guards
    // the division.
    return lh == 0 || Height() <= 0 ? 0 : static_cast<std::uint32_t>(Height()) / lh;
}

std::uint32_t CTextView::LastFirstLine() const {
    const auto count = static_cast<std::uint32_t>(m_lines.size());
    // The highest first line that still fills the view: 10 lines with 4 visible give 6. The min
    // keeps the unsigned subtraction from wrapping when the text is shorter than the view.
    return count - std::min(GetVisibleLineCount(), count);
}

HRESULT CTextView::UpdateArrows() {
    if (FontHeight(m_font.Get()) == 0)
        return S_FALSE;
    const HRESULT hr = m_upButton.SetVisible(m_firstLine > 0);
    return FirstFailure(hr, m_downButton.SetVisible(m_firstLine < LastFirstLine()));
}

HRESULT CTextView::ScrollUp() {
    if (m_firstLine > 0)
        --m_firstLine;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CTextView::ScrollDown() {
    if (m_firstLine < LastFirstLine())
        ++m_firstLine;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CTextView::OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    const std::int64_t first = static_cast<std::int64_t>(m_firstLine) - std::int64_t{notches} * WHEEL_LINES;
    m_firstLine = static_cast<std::uint32_t>(std::clamp<std::int64_t>(first, 0, LastFirstLine()));
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CTextView::OnSize(std::int32_t, std::int32_t) {
    // The wrap comes first because the arrows' visibility depends on the new number of lines.
    RETURN_IF_FAILED(Wrap());
    const Rect& r = GetRect();
    const std::int32_t w = ScaleX(16), h = ScaleY(16);
    RETURN_IF_FAILED(m_upButton.SetRect(r.right - w, r.top, w, h));
    RETURN_IF_FAILED(m_downButton.SetRect(r.right - w, r.bottom - h, w, h));
    RETURN_IF_FAILED(UpdateArrows());
    return S_OK;
}

HRESULT CTextView::OnKey(std::uint32_t key) {
    return ClickBoundButton(key, {{VK_UP, m_upButton}, {VK_DOWN, m_downButton}});
}

HRESULT CTextView::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    const auto lh = static_cast<std::int32_t>(FontHeight(m_font.Get()));
    const std::size_t n = std::min<std::size_t>(m_lines.size(), GetVisibleLineCount());
    // Lines span the whole width, the arrow column included.
    Rect line{0, 0, client.right, lh};
    // The second test ends the loop at the last line, whatever m_firstLine holds.
    for (std::size_t i = 0; i < n && m_firstLine + i < m_lines.size(); ++i) {
        const Rect r = Intersect(line, client);
        if (!r.IsEmpty())
            (void)DrawText(surface, m_lines[m_firstLine + i], r, m_font.Get(), m_textFlags);
        line = line.Offset(0, lh);
    }
    return S_OK;
}
