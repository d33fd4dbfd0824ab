/*
 * Keeps the checked state as a single bit of m_state, which a stylus release flips and SetChecked
 * sets directly. A change only marks the control dirty; OnDraw later picks the picture half that
 * fits the bit.
 */
#include "ui/CCheckBox.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "ui/Text.h"

HRESULT CCheckBox::Create(const CString& text, const Rect& rect, CImage* picture, CBitmapFont* font) {
    const HRESULT hr = CWidget::Create(rect);
    if (Failed(hr))
        return hr;
    m_state = 0;
    m_text = text;
    m_picture = picture;
    m_font = font;
    return S_OK;
}

HRESULT CCheckBox::SetChecked(bool checked) {
    if (checked)
        m_state |= STATE_CHECKED;
    else
        m_state &= ~std::uint32_t(STATE_CHECKED);
    return Invalidate();
}

HRESULT CCheckBox::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    // With a picture 40 pixels wide hw is 20: unchecked copies columns 0 to 20, checked 20 to 40,
    // and the label starts at 24.
    const std::int32_t hw = m_picture ? m_picture->width / 2 : 0;
    const std::int32_t h = m_picture ? m_picture->height : 0;
    const std::int32_t left = IsChecked() ? hw : 0;
    const Rect source{left, 0, left + hw, h};
    const Rect target{0, 0, hw, h};
    // Over the control's own ground, by the skin's alpha.
    const HRESULT hr = BlendBlt(m_picture.Get(), &surface, &target, &source);
    if (Failed(hr))
        return hr;
    (void)DrawText(surface, m_text, {hw + 4, 0, client.right, client.bottom}, m_font.Get(), TEXT_VCENTER);
    return S_OK;
}

// Unclaimed, so a parent goes on asking its later children; the release alone decides.
HRESULT CCheckBox::OnLButtonDown(std::int32_t, std::int32_t) {
    return S_FALSE;
}
HRESULT CCheckBox::OnLButtonDblClk(std::int32_t, std::int32_t) {
    return S_FALSE;
}
HRESULT CCheckBox::OnMouseMove(std::int32_t, std::int32_t) {
    return S_FALSE;
}

HRESULT CCheckBox::OnLButtonUp(std::int32_t x, std::int32_t y) {
    // Tested here because a parent also passes on points outside this child.
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    m_state ^= STATE_CHECKED;
    const HRESULT hr = Fire(EVT_CLICKED);
    if (Failed(hr))
        return hr;
    return Invalidate();
}
