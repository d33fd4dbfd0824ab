#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CWidget.h"

// A line of text, left and top aligned; it ignores the stylus.
class CLabel : public CWidget {
public:
    HRESULT Create(const Rect& rect, const CString& text, CBitmapFont* font);
    // Stores the text and repaints.
    virtual HRESULT SetText(const CString& text);
    const CString& GetText() const { return m_text; }

    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnDraw() override;

private:
    CString m_text;
    CCountedPtr<CBitmapFont> m_font;
};
