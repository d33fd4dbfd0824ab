#include "ui/CButton.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "ui/CApplication.h"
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

void CButton::SetPressed(bool pressed) {
    if (pressed) {
        m_state |= STATE_PRESSED;
    } else {
        m_state &= ~std::uint32_t(STATE_PRESSED);
    }
    // A pressed button follows the stylus wherever it goes, also out of a
    // parent smaller than the screen, so that it shows normal again.
    if (CApplication* app = GetApplication()) {
        if (pressed)
            app->SetStylusCapture(this);
        else
            app->ReleaseStylusCapture(this);
    }
}

HRESULT CButton::OnLButtonDown(std::int32_t x, std::int32_t y) {
    if (!TakesStylus(x, y))
        return S_FALSE;
    SetPressed(true);
    return Invalidate();
}

HRESULT CButton::OnLButtonUp(std::int32_t x, std::int32_t y) {
    // The stylus is lifted: nothing stays pressed, wherever it was lifted.
    const bool wasPressed = IsPressed();
    if (wasPressed)
        SetPressed(false);
    if (!TakesStylus(x, y)) {
        const HRESULT hr = wasPressed ? Invalidate() : S_OK;
        return Failed(hr) ? hr : S_FALSE;
    }
    const HRESULT hr = Fire(EVT_CLICKED);
    if (Failed(hr))
        return hr;
    Trace(u"Button '%s' clicked\n", m_text);
    return Invalidate();
}

HRESULT CButton::Click() {
    if (IsDisabled() || !IsOnScreen())
        return S_FALSE;
    RETURN_IF_FAILED(Fire(EVT_CLICKED));
    Trace(u"Button '%s' clicked by a key\n", m_text);
    return S_OK;
}

HRESULT ClickBoundButton(std::uint32_t key, std::initializer_list<KeyBinding> bindings) {
    if (KeyModifiers(key) != 0)
        return S_FALSE;
    for (const KeyBinding& b : bindings)
        if (b.code == KeyCode(key))
            return b.button.Click();
    return S_FALSE;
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
        SetPressed(false);
    return Invalidate();
}
