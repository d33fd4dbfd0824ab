#pragma once

#include "ui/CMessageBox.h"

#include <cstdint>

// The pause screen's panel: a message box without buttons that any tap,
// anywhere, or any key closes, by firing EVT_OK. While it is up the game
// screen draws no board beneath it, and the clock stands still.
class CPauseBox : public CMessageBox {
public:
    HRESULT Create(CBitmapFont* font, CImage* buttonPicture);

    // The whole tap is the pause's: the press anywhere, then the lift ends it.
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;
    HRESULT OnKey(std::uint32_t key) override;
    // The character of the key that ended the pause, or one typed meanwhile.
    HRESULT OnChar(std::uint32_t character) override;

private:
    // Set between a press during the pause and its lift.
    bool m_pressed = false;
};
