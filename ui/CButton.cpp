#include "ui/CButton.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Trace.h"
#include "ui/Text.h"

HRESULT CButton::Create(const CString& text, const Rect& rect, CImage* picture, CBitmapFont* font) {
    m_text = text;
    m_picture = picture;
    m_font = font;
    return CWidget::Create(rect);
}

HRESULT CButton::SetText(const CString& text) {
    m_text = text;
    return Invalidate();
}

HRESULT CButton::SetPicture(CImage* picture) {
    m_picture = picture;
    return Invalidate();
}

bool CButton::TakesStylus(std::int32_t x, std::int32_t y) const {
    return HitTest(x, y) && !IsDisabled() && IsVisibleFlag();
}

HRESULT CButton::OnDraw() {
    if (!m_picture)
        return E_FAIL;
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    const std::int32_t column = IsDisabled() ? COLUMN_DISABLED : IsPressed() ? COLUMN_PRESSED : COLUMN_NORMAL;
    const std::int32_t cw = m_picture->width / 4;
    const Rect source{column * cw, 0, column * cw + cw, m_picture->height};
    HRESULT hr = Blt(m_picture.Get(), &surface, &client, &source);
    if (Failed(hr))
        return hr;
    if (!m_text.IsEmpty()) {
        // The label sinks by a pixel while the button is down.
        Rect label{1, 1, client.right - 1, client.bottom - 1};
        if (IsPressed())
            label = label.Offset(1, 1);
        hr = DrawText(surface, m_text, label, m_font.Get(), TEXT_CENTER);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CButton::OnLButtonDown(std::int32_t x, std::int32_t y) {
    if (!TakesStylus(x, y))
        return S_FALSE;
    m_state |= STATE_PRESSED;
    return Invalidate();
}

HRESULT CButton::OnLButtonUp(std::int32_t x, std::int32_t y) {
    if (!TakesStylus(x, y))
        return S_FALSE;
    m_state &= ~std::uint32_t(STATE_PRESSED);
    const HRESULT hr = Fire(EVT_CLICKED);
    if (Failed(hr))
        return hr;
    Trace(u"Button '%s' clicked\n", m_text);
    return Invalidate();
}

HRESULT CButton::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    if (!TakesStylus(x, y))
        return S_FALSE;
    return Invalidate();
}

HRESULT CButton::OnMouseMove(std::int32_t x, std::int32_t y) {
    if (!IsPressed())
        return S_FALSE;
    // Sliding off releases the look; sliding back does not press again.
    if (!HitTest(x, y))
        m_state &= ~std::uint32_t(STATE_PRESSED);
    return Invalidate();
}
