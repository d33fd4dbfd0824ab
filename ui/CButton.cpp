#include "ui/CButton.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "ui/CApplication.h"
#include "ui/Scale.h"
#include "ui/Text.h"

namespace {

// The key cap of a key hint: a dark inset with a light rim, its corners left
// out so that it reads as a key.
constexpr std::uint16_t KEY_CAP_RIM = 0x6F7B;  // red 27, green 27, blue 27
constexpr std::uint16_t KEY_CAP_FILL = 0x0843; // red 2, green 2, blue 3
constexpr std::uint8_t KEY_CAP_FILL_ALPHA = 140;

void DrawKeyCap(CSurface& surface, const Rect& cap) {
    (void)FillRect(surface, cap, KEY_CAP_FILL, KEY_CAP_FILL_ALPHA);
    const std::int32_t r = cap.right - 1, b = cap.bottom - 1;
    (void)DrawLine(surface, cap.left + 1, cap.top, r - 1, cap.top, KEY_CAP_RIM);
    (void)DrawLine(surface, cap.left + 1, b, r - 1, b, KEY_CAP_RIM);
    (void)DrawLine(surface, cap.left, cap.top + 1, cap.left, b - 1, KEY_CAP_RIM);
    (void)DrawLine(surface, r, cap.top + 1, r, b - 1, KEY_CAP_RIM);
}

} // namespace

HRESULT CButton::Create(const CString& text, const Rect& rect, CImage* picture, CBitmapFont* font) {
    m_text = text;
    m_picture = picture;
    m_font = font;
    RETURN_IF_FAILED(CWidget::Create(rect));
    return FollowPictureAlpha();
}

HRESULT CButton::FollowPictureAlpha() {
    // A skin with transparent corners shows what lies beneath the button.
    return SetAlphaPlane(m_picture && m_picture->HasAlpha());
}

HRESULT CButton::SetText(const CString& text) {
    m_text = text;
    return Invalidate();
}

HRESULT CButton::SetKeyHint(const CString& key, CBitmapFont* font) {
    if (key == m_keyHint && font == m_keyHintFont.Get())
        return S_OK;
    m_keyHint = key;
    m_keyHintFont = font;
    return Invalidate();
}

HRESULT CButton::SetPicture(CImage* picture) {
    m_picture = picture;
    RETURN_IF_FAILED(FollowPictureAlpha());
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
    HRESULT hr = BlendBlt(m_picture.Get(), &surface, &client, &source);
    if (Failed(hr))
        return hr;
    if (!m_text.IsEmpty()) {
        // The label sinks by a pixel while the button is down.
        Rect label{1, 1, client.right - 1, client.bottom - 1};
        if (IsPressed())
            label = label.Offset(1, 1);
        hr = DrawLabel(surface, label);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CButton::DrawLabel(CSurface& surface, const Rect& label) {
    if (m_keyHint.IsEmpty() || !m_keyHintFont)
        return DrawText(surface, m_text, label, m_font.Get(), TEXT_CENTER);
    // The label and the key cap side by side, centred together.
    const auto textW = static_cast<std::int32_t>(MeasureText(m_font.Get(), m_text.View()));
    const std::int32_t pad = ScaleX(2), gap = ScaleX(4);
    const std::int32_t capW =
        static_cast<std::int32_t>(MeasureText(m_keyHintFont.Get(), m_keyHint.View())) + 2 * pad;
    const std::int32_t capH = static_cast<std::int32_t>(FontHeight(m_keyHintFont.Get())) + ScaleY(4);
    const std::int32_t total = textW + gap + capW;
    if (total > label.Width() || capH > label.Height())
        return DrawText(surface, m_text, label, m_font.Get(), TEXT_CENTER);
    const std::int32_t left = label.left + (label.Width() - total) / 2;
    RETURN_IF_FAILED(
        DrawText(surface, m_text, {left, label.top, left + textW, label.bottom}, m_font.Get(), TEXT_VCENTER));
    const std::int32_t capTop = label.top + (label.Height() - capH) / 2;
    const Rect cap{left + textW + gap, capTop, left + total, capTop + capH};
    DrawKeyCap(surface, cap);
    return DrawText(surface, m_keyHint, cap, m_keyHintFont.Get(), TEXT_CENTER);
}

void CButton::SetPressed(bool pressed) {
    if (pressed) {
        m_state |= STATE_PRESSED;
    } else {
        m_state &= ~std::uint32_t(STATE_PRESSED);
    }
    // A pressed button follows the stylus wherever it goes, also out of a
    // parent smaller than the screen, so that it shows normal again.
    if (CApplication* app = CApplication::GetApp()) {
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
    // Done before TakesStylus is asked, so that a button disabled or hidden while held still lets
    // go of the capture.
    if (wasPressed)
        SetPressed(false);
    if (!TakesStylus(x, y)) {
        const HRESULT hr = wasPressed ? Invalidate() : S_OK;
        return Failed(hr) ? hr : S_FALSE;
    }
    // The button is used again after the handler returns, so the handler must not destroy it.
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
    // No redraw is needed, as a key's click never shows the pressed look.
    return S_OK;
}

HRESULT ClickBoundButton(std::uint32_t key, std::initializer_list<KeyBinding> bindings) {
    if (KeyModifiers(key) != 0)
        return S_FALSE;
    // The first binding with this code decides, even when its button answers S_FALSE; later ones
    // for the same key are not tried.
    for (const KeyBinding& b : bindings)
        if (b.code == KeyCode(key))
            return b.button.Click();
    return S_FALSE;
}

HRESULT CButton::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    if (!TakesStylus(x, y))
        return S_FALSE;
    // Only claims the tap. The release that follows still clicks, since OnLButtonUp does not
    // require a press.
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
