/*
 * SetText stores a new string and invalidates; OnDraw then clears the surface and draws the line
 * vertically centred, 4 in from the sides and 1 from top and bottom.
 */
#include "screens/CStatusLine.h"

#include "gfx/Primitives.h"
#include "ui/Text.h"

HRESULT CStatusLine::Create(CBitmapFont* font) {
    m_font = font;
    return CWidget::Create({});
}

HRESULT CStatusLine::SetText(const CString& text) {
    if (text == m_text)
        return S_OK;
    m_text = text;
    return Invalidate();
}

HRESULT CStatusLine::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    const Rect box{client.left + 4, client.top + 1, client.right - 4, client.bottom - 1};
    const HRESULT hr = DrawText(surface, m_text, box, m_font.Get(), TEXT_VCENTER);
    return Failed(hr) ? hr : S_OK;
}
