#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CWidget.h"

// The game screen's one line of text in the button bar: the time played, a
// tile's name or what is left. It ignores the stylus.
class CStatusLine : public CWidget {
public:
    HRESULT Create(CBitmapFont* font);
    // Repaints only when the text changes.
    HRESULT SetText(const CString& text);
    const CString& GetText() const { return m_text; }

    HRESULT OnDraw() override;

private:
    CString m_text;
    CCountedPtr<CBitmapFont> m_font;
};
