/*
 * Switches between pages by hiding the current one and showing another, with m_current as the
 * index that the title, the arrows and the moves share. Arrow clicks reach PreviousPage or
 * NextPage, which check the ends of the list before they call MoveTo. Showing a page sets its
 * rectangle, activates it and makes it visible, in that order.
 */
#include "ui/CPagedView.h"

#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "ui/Text.h"

#include <new>

HRESULT CPagedView::Create(const Rect& rect, CBitmapFont* font, CImage* buttonPicture) {
    RETURN_IF_FAILED(CWidget::Create(rect));
    RETURN_IF_FAILED(CreateArrowButton(m_prevButton, *this, PREVIOUS_ARROW, buttonPicture, font,
                                       &CPagedView::OnPreviousClicked));
    RETURN_IF_FAILED(
        CreateArrowButton(m_nextButton, *this, NEXT_ARROW, buttonPicture, font, &CPagedView::OnNextClicked));
    m_font = font;
    return UpdateArrows();
}

HRESULT CPagedView::AddPage(CPage* page) {
    if (!page)
        return E_POINTER;
    // The list grows first because push_back can throw; if AddChild then fails, pop_back takes the
    // page out again, so a refused page does not stay in the list.
    try {
        m_pages.push_back(page);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = AddChild(page);
    if (Failed(hr)) {
        m_pages.pop_back();
        return hr;
    }
    if (m_pages.size() == 1) {
        m_current = 0;
        hr = ShowPage(page);
        if (Failed(hr))
            return hr;
    }
    return UpdateArrows();
}

HRESULT CPagedView::ShowPage(CPage* page) {
    const Rect& r = GetRect();
    // The page gets the view's rectangle less the strip: at 96 dpi a view 200 pixels high leaves
    // 176 for the page.
    RETURN_IF_FAILED(page->SetRect(r.left, r.top, r.Width(), r.Height() - ScaleY(STRIP_HEIGHT)));
    RETURN_IF_FAILED(page->Activate());
    RETURN_IF_FAILED(page->SetVisible(true));
    return page->Invalidate();
}

HRESULT CPagedView::HidePage(CPage* page) {
    const HRESULT hr = page->OnDeactivate();
    if (Failed(hr))
        return hr;
    return page->SetVisible(false);
}

HRESULT CPagedView::MoveTo(std::uint32_t index) {
    // A page that fails to hide stops the move with m_current unchanged. The index changes before
    // ShowPage, so a failure there leaves it on the new page.
    HRESULT hr = HidePage(m_pages[m_current]);
    if (Failed(hr))
        return hr;
    m_current = index;
    hr = ShowPage(m_pages[m_current]);
    if (Failed(hr))
        return hr;
    hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CPagedView::PreviousPage() {
    // The index is checked here, not only by the arrows' visibility: a page
    // that failed to show must not lead past either end of the list.
    if (m_current == 0 || m_current >= m_pages.size())
        return S_FALSE;
    return MoveTo(m_current - 1);
}

HRESULT CPagedView::NextPage() {
    // Adding to the index, instead of subtracting from the unsigned size, keeps an empty list from
    // wrapping round: 0 + 1 >= 0 gives S_FALSE.
    if (m_current + 1 >= m_pages.size())
        return S_FALSE;
    return MoveTo(m_current + 1);
}

HRESULT CPagedView::UpdateArrows() {
    const HRESULT hr = m_prevButton.SetVisible(m_current > 0);
    // The next arrow is updated even when the previous one failed.
    return FirstFailure(hr, m_nextButton.SetVisible(m_current + 1 < m_pages.size()));
}

HRESULT CPagedView::OnKey(std::uint32_t key) {
    const HRESULT routed = CWidget::OnKey(key);
    // A key already reported as handled must not turn the page as well.
    if (Failed(routed) || routed == S_OK)
        return routed;
    return ClickBoundButton(key, {{VK_LEFT, m_prevButton}, {VK_RIGHT, m_nextButton}});
}

HRESULT CPagedView::OnSize(std::int32_t, std::int32_t) {
    const Rect& r = GetRect();
    const std::int32_t w = ScaleX(STRIP_HEIGHT), h = ScaleY(STRIP_HEIGHT);
    RETURN_IF_FAILED(m_prevButton.SetRect(r.left, r.bottom - h, w, h));
    RETURN_IF_FAILED(m_nextButton.SetRect(r.right - w, r.bottom - h, w, h));
    // A resize activates the current page again with no OnDeactivate in between, so a page's
    // OnActivate must bear repeated calls.
    if (!m_pages.empty())
        RETURN_IF_FAILED(ShowPage(m_pages[m_current]));
    return Invalidate();
}

HRESULT CPagedView::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    const Rect strip{0, client.bottom - ScaleY(STRIP_HEIGHT), client.right, client.bottom};
    (void)FillRect(surface, strip, STRIP_COLOUR, 255);
    const CPage* page = GetCurrentPage();
    if (!page)
        return S_OK;
    const Rect title{strip.left + ScaleX(STRIP_HEIGHT), strip.top, strip.right - ScaleX(STRIP_HEIGHT),
                     strip.bottom};
    const HRESULT hr = DrawText(surface, page->GetTitle(), title, m_font.Get(), TEXT_CENTER);
    return Failed(hr) ? hr : S_OK;
}
