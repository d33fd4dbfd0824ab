/*
 * Holds a page's title and runs its activation hook before asking for a repaint; the default hooks
 * succeed without doing anything.
 */
#include "ui/CPage.h"

#include "gfx/Primitives.h"

HRESULT CPage::Create(const Rect& rect, const CString& title) {
    const HRESULT hr = CWidget::Create(rect);
    if (Failed(hr))
        return hr;
    m_title = title;
    return S_OK;
}

HRESULT CPage::Activate() {
    // A failing hook cancels the repaint.
    const HRESULT hr = OnActivate();
    if (Failed(hr))
        return hr;
    return Invalidate();
}

HRESULT CPage::OnActivate() {
    return S_OK;
}

HRESULT CPage::OnDeactivate() {
    return S_OK;
}

HRESULT CPage::OnDraw() {
    (void)Clear(GetSurface(), GetClientRect());
    return S_OK;
}
