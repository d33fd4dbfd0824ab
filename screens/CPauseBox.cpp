#include "screens/CPauseBox.h"

HRESULT CPauseBox::Create(CBitmapFont* font, CImage* buttonPicture) {
    // A kind without buttons: the whole screen is the way back.
    return CMessageBox::Create(font, buttonPicture, 0);
}

HRESULT CPauseBox::OnLButtonDown(std::int32_t, std::int32_t) {
    if (IsVisible() != S_OK)
        return S_FALSE;
    m_pressed = true;
    return S_OK;
}

HRESULT CPauseBox::OnLButtonUp(std::int32_t, std::int32_t) {
    if (IsVisible() != S_OK)
        return S_FALSE;
    // A lift without a press of its own belongs to a press from before the pause.
    if (!m_pressed)
        return S_OK;
    m_pressed = false;
    return Fire(EVT_OK);
}

HRESULT CPauseBox::OnMouseMove(std::int32_t, std::int32_t) {
    return IsVisible() == S_OK ? S_OK : S_FALSE;
}

HRESULT CPauseBox::OnKey(std::uint32_t) {
    if (IsVisible() != S_OK)
        return S_FALSE;
    m_pressed = false;
    return Fire(EVT_OK);
}

HRESULT CPauseBox::OnChar(std::uint32_t) {
    return IsVisible() == S_OK ? S_OK : S_FALSE;
}
