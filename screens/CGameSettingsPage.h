#pragma once

#include "screens/ScreenContext.h"
#include "ui/CButton.h"
#include "ui/CCheckBox.h"
#include "ui/CPage.h"

// The options screen's first page: three buttons that turn the screen, under
// a label on a light panel, four switches of the game screen and the
// switch for winnable deals. Each change
// goes into the settings at once. The controls are made the first time the
// page is shown and placed, and the switches read again, every time.
class CGameSettingsPage : public CPage {
public:
    // The panel behind the orientation buttons: white, mostly transparent.
    static constexpr std::uint16_t PANEL_COLOUR = 0x7FFF;
    static constexpr std::uint8_t PANEL_ALPHA = 92;

    explicit CGameSettingsPage(const ScreenContext& context) : m_context(context) {}

    HRESULT OnActivate() override;
    HRESULT OnDraw() override;

    bool IsBuilt() const { return m_built; }
    CButton& GetRotateRightButton() { return m_rotateRight; }
    CButton& GetRotateLeftButton() { return m_rotateLeft; }
    CButton& GetUprightButton() { return m_upright; }
    CCheckBox& GetSoundSwitch() { return m_sound; }
    CCheckBox& GetStatusSwitch() { return m_statusOnTop; }
    CCheckBox& GetClosedTilesSwitch() { return m_hideClosedTiles; }
    CCheckBox& GetShadowsSwitch() { return m_tileShadows; }
    CCheckBox& GetWinnableSwitch() { return m_winnableDeals; }

private:
    HRESULT Build();
    HRESULT Turn(std::uint32_t command);

    HRESULT OnRotateRight(CWidget* sender);
    HRESULT OnRotateLeft(CWidget* sender);
    HRESULT OnUpright(CWidget* sender);
    HRESULT OnSound(CWidget* sender);
    HRESULT OnStatus(CWidget* sender);
    HRESULT OnClosedTiles(CWidget* sender);
    HRESULT OnShadows(CWidget* sender);
    HRESULT OnWinnable(CWidget* sender);

    const ScreenContext& m_context;
    bool m_built = false;
    CButton m_rotateRight;
    CButton m_rotateLeft;
    CButton m_upright;
    CCheckBox m_sound;
    CCheckBox m_statusOnTop;
    CCheckBox m_hideClosedTiles;
    CCheckBox m_tileShadows;
    CCheckBox m_winnableDeals;
};
