#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CButton.h"
#include "ui/CWidget.h"

#include <vector>

// A long text wrapped to the view's width, a screenful of lines at a time,
// with two arrow buttons at the right edge that scroll by one line, and the
// desktop's wheel by WHEEL_LINES a notch. Each arrow shows only while there
// is something to scroll to.
class CTextView : public CWidget {
public:
    // Code units whose font cells hold the arrows.
    static constexpr char16_t UP_ARROW = 18;
    static constexpr char16_t DOWN_ARROW = 19;
    static constexpr std::int32_t WHEEL_LINES = 3;

    HRESULT Create(const Rect& rect, CImage* buttonPicture, CBitmapFont* font);
    // Wraps the text again from the first line and repaints.
    virtual HRESULT SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    // DrawText flags of every line; takes effect at the next repaint.
    void SetTextFlags(std::uint32_t flags) { m_textFlags = flags; }

    HRESULT ScrollUp();
    HRESULT ScrollDown();

    const std::vector<CString>& GetLines() const { return m_lines; }
    std::uint32_t GetFirstLine() const { return m_firstLine; }
    // Lines that fit the view's height; 0 for a font without lines.
    std::uint32_t GetVisibleLineCount() const;
    CButton& GetUpButton() { return m_upButton; }
    CButton& GetDownButton() { return m_downButton; }

    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnDraw() override;
    // Scrolls silently: a wheel is not a tap.
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override;

    // Up and Down do what the arrows do.
    HRESULT OnKey(std::uint32_t key) override;

private:
    HRESULT Wrap();
    std::uint32_t LastFirstLine() const;
    HRESULT UpdateArrows();
    HRESULT OnUpClicked(CWidget*) {
        PlayTapSound();
        return ScrollUp();
    }
    HRESULT OnDownClicked(CWidget*) {
        PlayTapSound();
        return ScrollDown();
    }

    CString m_text;
    std::vector<CString> m_lines;
    CCountedPtr<CBitmapFont> m_font;
    CButton m_upButton;
    CButton m_downButton;
    std::uint32_t m_textFlags = 0;
    std::uint32_t m_firstLine = 0;
};
