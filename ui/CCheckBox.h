#pragma once

#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CWidget.h"

// A box with a label to its right, drawn from a picture of two halves
// (unchecked, checked). A release anywhere on it toggles it, then fires
// EVT_CLICKED, so the handler sees the new state.
class CCheckBox : public CWidget {
public:
    enum State : std::uint32_t { STATE_CHECKED = 1 };

    HRESULT Create(const CString& text, const Rect& rect, CImage* picture, CBitmapFont* font);
    // Fires no event.
    HRESULT SetChecked(bool checked);
    bool IsChecked() const { return (m_state & STATE_CHECKED) != 0; }
    std::uint32_t GetState() const { return m_state; }
    const CString& GetText() const { return m_text; }

    HRESULT OnDraw() override;
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;

private:
    std::uint32_t m_state = 0;
    CString m_text;
    CCountedPtr<CImage> m_picture;
    CCountedPtr<CBitmapFont> m_font;
};
