#pragma once

#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "ui/CBoxWidget.h"
#include "ui/CButton.h"

#include <array>
#include <cstdint>

// The on-screen keyboard: 50 key buttons in five rows with a Latin and a
// Cyrillic layout, a one-shot shift and a caps lock. A key posts its character
// as WM_CHAR to the main window, so it reaches the focus control (an edit
// field) after the tap has been handled. Enter posts 13, backspace 8.
class CKeyboard : public CBoxWidget {
public:
    enum Layout : std::uint32_t { LAYOUT_LATIN = 1, LAYOUT_CYRILLIC = 3 };
    // Key ids run from 0 to 50 without 33; 0 to 45 are character keys.
    enum KeyId : std::uint32_t {
        KEY_SPACE = 43,
        KEY_SHIFT = 46,
        KEY_CAPS = 47,
        KEY_LAYOUT = 48,
        KEY_ENTER = 49,
        KEY_BACKSPACE = 50,
    };
    static constexpr std::size_t KEY_COUNT = 50;
    // The keys fill ScaleX(216) x ScaleY(88) with a margin of 4 on every side.
    static constexpr std::int32_t DESIGN_WIDTH = 216;
    static constexpr std::int32_t DESIGN_HEIGHT = 88;

    // Starts in the Latin layout with shift and caps off. The keys are placed
    // when the keyboard's rectangle is set after Create (a screen's OnSize does that).
    HRESULT Create(const Rect& rect, CImage* keyPicture, CBitmapFont* font);

    // The character a key gives in the current layout and case; 0 for none.
    char16_t CharOf(std::uint32_t keyId) const;
    // The key with this id, or null.
    CButton* GetKey(std::uint32_t keyId);
    std::uint32_t GetLayout() const { return m_layout; }
    // Latin or Cyrillic from now on, as the layout key switches them (a screen
    // opens the keyboard in its player's script).
    HRESULT SetLayout(std::uint32_t layout);
    bool IsShift() const { return m_shift; }
    bool IsCaps() const { return m_caps; }

    HRESULT OnMove(std::int32_t x, std::int32_t y) override;
    HRESULT OnShow(bool visible) override;
    HRESULT OnDraw() override;
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;

private:
    HRESULT RouteToKeys(StylusOperation operation, std::int32_t x, std::int32_t y);
    HRESULT UpdateLabels();
    HRESULT OnCharKey(CWidget* key);
    HRESULT OnSpecialKey(CWidget* key);

    CCountedPtr<CImage> m_keyPicture;
    CCountedPtr<CBitmapFont> m_font;
    std::uint32_t m_layout = 0;
    bool m_shift = false;
    bool m_caps = false;
    std::array<CButton, KEY_COUNT> m_keys;
};
