/*
 * Collects typed characters into m_text and draws the end of it, followed by an underscore caret
 * while the field has the focus. A tap claims the application's focus; OnChar then edits the text,
 * and each change asks for a repaint through Invalidate. The timer flips m_caretOn whether or not
 * the field is focused, so OnDraw combines that flag with a focus check before it shows the caret.
 */
#include "ui/CEditField.h"

#include "gfx/Primitives.h"
#include "platform/Trace.h"
#include "ui/CApplication.h"
#include "ui/Text.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t BACKSPACE = 8;
constexpr char16_t ENTER = 13;

} // namespace

HRESULT CEditField::Create(const Rect& rect, CBitmapFont* font) {
    HRESULT hr = CWidget::Create(rect);
    if (Failed(hr))
        return hr;
    m_font = font;
    hr = m_caretTimer.SetCallback(this, &CEditField::ToggleCaret);
    if (Succeeded(hr))
        hr = m_caretTimer.SetInterval(CARET_INTERVAL_MS);
    if (Succeeded(hr))
        hr = m_caretTimer.Start();
    // The field still takes text without a blinking caret.
    if (Failed(hr))
        Trace(u"Warning: CEditField::Create: no caret timer\n");
    return S_OK;
}

HRESULT CEditField::SetText(const CString& text) {
    m_text = text;
    return Invalidate();
}

HRESULT CEditField::ToggleCaret(void* self) {
    auto* field = static_cast<CEditField*>(self);
    field->m_caretOn = !field->m_caretOn;
    return field->Invalidate();
}

HRESULT CEditField::OnLButtonDown(std::int32_t x, std::int32_t y) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    if (CApplication* app = CApplication::GetApp()) {
        const HRESULT hr = app->SetFocusControl(this);
        if (Failed(hr))
            return hr;
    }
    return Invalidate();
}

HRESULT CEditField::OnChar(std::uint32_t character) {
    const auto c = static_cast<char16_t>(character & 0xFFFFu);
    if (c == BACKSPACE) {
        if (!m_text.IsEmpty())
            m_text = m_text.Left(m_text.GetLength() - 1);
    } else if (c == ENTER) {
        // A parent that routes characters to its children by default would
        // hand Enter straight back: it goes up once and no further.
        if (GetParent() && !m_passingEnter) {
            // While the flag is set, an Enter that comes back from the parent skips this branch
            // and only repaints. It is cleared before the result is checked, so a failing parent
            // does not block the next Enter.
            m_passingEnter = true;
            const HRESULT hr = GetParent()->OnChar(ENTER);
            m_passingEnter = false;
            if (Failed(hr))
                return hr;
        }
    } else {
        m_text += c;
    }
    return Invalidate();
}

HRESULT CEditField::OnKey(std::uint32_t) {
    return S_OK;
}

HRESULT CEditField::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    const std::int32_t w = client.right, h = client.bottom;
    PaintBox(surface, client);
    const Rect textBox{3, 1, w - 3, h - 1};
    CApplication* app = CApplication::GetApp();
    const bool focused = app && app->GetFocusControl() == this;
    const std::u16string_view shown = VisibleTail(std::max(0, textBox.Width()));
    if (focused && m_caretOn)
        (void)DrawText(surface, std::u16string(shown) + u"_", textBox, m_font.Get(), TEXT_VCENTER);
    else
        (void)DrawText(surface, shown, textBox, m_font.Get(), TEXT_VCENTER);
    return S_OK;
}

// Drops characters from the front until the rest and the caret fit. With 8-pixel glyphs, five
// letters and the caret measure 48; for a room of 30 the loop goes to 40, 32 and 24 and leaves two
// letters. The view points into m_text, so it must not be kept past a change of the text.
std::u16string_view CEditField::VisibleTail(std::int32_t room) const {
    // The caret's room is kept whether it shows or not, so that the text
    // does not jump as it blinks.
    std::u16string_view text = m_text.View();
    const CBitmapFont* font = m_font.Get();
    std::int64_t width = std::int64_t(MeasureText(font, text)) + MeasureText(font, u"_");
    while (!text.empty() && width > room) {
        width -= MeasureText(font, text.substr(0, 1));
        text.remove_prefix(1);
    }
    return text;
}

// OnDraw shows the caret only for the focus control, so losing the focus needs a repaint to remove
// it.
HRESULT CEditField::OnKillFocus() {
    return Invalidate();
}
