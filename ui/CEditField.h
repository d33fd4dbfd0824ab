#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CBoxWidget.h"
#include "ui/CTimer.h"

#include <string_view>

// A single-line text field. Tapping it makes it the focus control, which
// receives the characters of the main window (the on-screen keyboard's and the
// desktop keyboard's). Backspace (8) removes the last character; Enter (13)
// goes on to the parent, which takes the text. While focused, a caret
// (an underscore after the text) blinks at 1 Hz. A text longer than the
// field shows its end, so that the caret and the last letters stay in view.
class CEditField : public CBoxWidget {
public:
    static constexpr std::uint32_t CARET_INTERVAL_MS = 500;

    CEditField() = default;

    HRESULT Create(const Rect& rect, CBitmapFont* font);
    HRESULT SetText(const CString& text);
    CString GetText() const { return m_text; }
    bool IsCaretOn() const { return m_caretOn; }

    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnChar(std::uint32_t character) override;
    HRESULT OnKey(std::uint32_t keyCode) override;
    HRESULT OnDraw() override;
    HRESULT OnKillFocus() override;

private:
    static HRESULT ToggleCaret(void* self);
    // The end of the text that fits `room` pixels with the caret after it.
    std::u16string_view VisibleTail(std::int32_t room) const;

    CString m_text;
    CCountedPtr<CBitmapFont> m_font;
    CTimer m_caretTimer;
    bool m_caretOn = false;
    bool m_passingEnter = false;
};
