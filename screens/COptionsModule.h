#pragma once

#include "screens/CGameSettingsPage.h"
#include "screens/CLayoutPage.h"
#include "screens/CScreenModule.h"
#include "screens/CTileSetPage.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CPagedView.h"

// The options: a paged view of the game, tile-set and layout pages, opening on
// the game page, and a back button to the main menu. Every change goes into
// the settings at once; closing the screen loads the tile set again when it
// was changed or the screen was turned, then writes the settings. A picked
// set that cannot be loaded gives way to the set in use, and the screen stays
// with a box that says so.
class COptionsModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_OPTIONS;

    explicit COptionsModule(const ScreenContext& context);
    ~COptionsModule() override;

    HRESULT OnCreate() override;
    // Fails, and the screen stays, when no tile set can be used after it.
    HRESULT OnDestroy() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    // The tile-set page's rows.
    HRESULT OnCommand(CCommand* command) override;

    CPagedView& GetPagedView() { return m_pages; }
    CGameSettingsPage& GetGamePage() { return m_gamePage; }
    CLayoutPage& GetLayoutPage() { return m_layoutPage; }
    CTileSetPage& GetTileSetPage() { return m_tileSetPage; }
    CButton& GetBackButton() { return m_back; }

private:
    std::int32_t Rotation() const;
    HRESULT LoadTileSet();

    CPagedView m_pages;
    CGameSettingsPage m_gamePage;
    CLayoutPage m_layoutPage;
    CTileSetPage m_tileSetPage;
    CButton m_back;
    // As the screen opened: the display's rotation, the tile set in use and
    // whether it could be used.
    std::int32_t m_rotation = 0;
    CString m_openedTileSet;
    bool m_openedWithTileSet = false;
};
