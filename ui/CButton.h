#pragma once

#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CWidget.h"

#include <cstdint>
#include <initializer_list>

// A push button skinned by a picture of four equal columns: normal, pressed,
// (unused), disabled. Any release inside an enabled, visible button is a click
// (EVT_CLICKED); a press that slides off shows normal again and still clicks
// if released back inside. While pressed it holds the stylus capture.
class CButton : public CWidget {
public:
    enum State : std::uint32_t { STATE_PRESSED = 1 };
    enum Column : std::int32_t { COLUMN_NORMAL = 0, COLUMN_PRESSED = 1, COLUMN_DISABLED = 3 };

    HRESULT Create(const CString& text, const Rect& rect, CImage* picture, CBitmapFont* font);
    HRESULT SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    HRESULT SetPicture(CImage* picture);
    CImage* GetPicture() const { return m_picture.Get(); }
    // The key that presses the button, shown as a small key cap beside the
    // label in `font` while not empty; left out where the two do not fit.
    HRESULT SetKeyHint(const CString& key, CBitmapFont* font);
    const CString& GetKeyHint() const { return m_keyHint; }
    bool IsPressed() const { return (m_state & STATE_PRESSED) != 0; }
    // A key's click: fires EVT_CLICKED as a tap would, while the button can be
    // tapped (enabled and on screen); S_FALSE otherwise.
    HRESULT Click();

    // E_FAIL without a picture.
    HRESULT OnDraw() override;
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;

private:
    bool TakesStylus(std::int32_t x, std::int32_t y) const;
    void SetPressed(bool pressed);
    HRESULT DrawLabel(CSurface& surface, const Rect& label);
    HRESULT FollowPictureAlpha();

    std::uint32_t m_state = 0;
    CString m_text;
    CCountedPtr<CImage> m_picture;
    CCountedPtr<CBitmapFont> m_font;
    CString m_keyHint;
    CCountedPtr<CBitmapFont> m_keyHintFont;
};

// A key that stands for a button: pressed without modifiers, it clicks the
// button as CButton::Click does; any other key is S_FALSE.
struct KeyBinding {
    std::uint32_t code;
    CButton& button;
};
HRESULT ClickBoundButton(std::uint32_t key, std::initializer_list<KeyBinding> bindings);

// Creates a one-character arrow button that `owner` keeps as a hidden child
// and shows when there is somewhere to go (the scroll and page arrows).
template <class T>
HRESULT CreateArrowButton(CButton& button, T& owner, char16_t label, CImage* picture, CBitmapFont* font,
                          HRESULT (T::*handler)(CWidget*)) {
    RETURN_IF_FAILED(button.Create(CString(1, label), {}, picture, font));
    RETURN_IF_FAILED(button.SetHandler(EVT_CLICKED, &owner, handler));
    RETURN_IF_FAILED(button.SetVisible(false));
    return owner.AddChild(&button);
}
