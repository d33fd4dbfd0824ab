/*
 * Stores a text and its font and draws them afresh from the current client rectangle.
 */
#include "ui/CLabel.h"

#include "gfx/Primitives.h"
#include "ui/Text.h"

HRESULT CLabel::Create(const Rect& rect, const CString& text, CBitmapFont* font) {
    m_font = font;
    m_text = text;
    return CWidget::Create(rect);
}

HRESULT CLabel::SetText(const CString& text) {
    m_text = text;
    return Invalidate();
}

// No placement is kept here, because OnDraw reads the client rectangle each time.
HRESULT CLabel::OnSize(std::int32_t, std::int32_t) {
    return S_OK;
}

HRESULT CLabel::OnDraw() {
    const Rect client = GetClientRect();
    (void)Clear(GetSurface(), client);
    (void)DrawText(GetSurface(), m_text, client, m_font.Get(), TEXT_LEFT);
    return S_OK;
}
