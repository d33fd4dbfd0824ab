#pragma once

#include "content/CCatalogue.h"
#include "game/CBoard.h"
#include "platform/CThread.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "services/CSoundManager.h"
#include "ui/CApplication.h"

#include <atomic>
#include <cstdint>

class CModule;

// The game's application object: owns every long-lived service, creates them
// in a fixed order, loads the user's data on a worker thread while the intro
// shows, switches screens on commands and writes the data back at the end.
class CGameApp : public CApplication {
public:
    static constexpr std::int32_t HI_RES_DPI = 130;
    static constexpr std::uint64_t MEMORY_FLOOR = 5u * 1024 * 1024;
    static constexpr std::uint64_t MEMORY_FLOOR_HI_RES = 8u * 1024 * 1024;

    CGameApp();
    ~CGameApp() override;

    static CGameApp* GetGameApp() { return static_cast<CGameApp*>(GetApp()); }

    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;
    HRESULT OnChar(std::uint32_t character) override;
    HRESULT OnKey(std::uint32_t keyCode) override;
    HRESULT OnCreate() override;
    HRESULT OnStart() override;
    HRESULT OnExit() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) override;
    HRESULT OnCommand(CCommand* command) override;

    HRESULT CheckMemory();
    HRESULT CheckInstallation();
    HRESULT LoadData();
    HRESULT SaveAll();
    HRESULT SwitchModule(std::uint32_t id);
    HRESULT StartNewGameFromSettings();
    HRESULT StartLoading();
    // Waits for the loading thread, if one ran.
    void WaitForLoading();

    CSettings& GetSettings() { return m_settings; }
    CGraphics& GetGraphics() { return m_graphics; }
    CBoard& GetBoard() { return m_board; }
    CLanguageManager& GetLanguage() { return m_language; }
    CSoundManager& GetSound() { return m_sound; }
    CLayoutCatalogue& GetLayouts() { return m_layouts; }
    CTileSetCatalogue& GetTileSets() { return m_tileSets; }
    // Where the saved game and the score table are read and written.
    static CString GetGameFilePath();
    static CString GetScoreFilePath();
    CModule* GetCurrentModule() const { return m_module; }
    // A status the program must end with after an orderly exit (no screen could be shown).
    HRESULT GetFatalStatus() const { return m_fatalStatus; }

private:
    HRESULT SetOrientation(std::int32_t angle);
    // Tells the player over the current screen that no game could be dealt; returns the failure.
    HRESULT TellNoNewGame(HRESULT failure);
    HRESULT CreateModule(std::uint32_t id);
    void DestroyCurrentModule();

    CSettings m_settings;
    CGraphics m_graphics;
    CBoard m_board;
    CLanguageManager m_language;
    CSoundManager m_sound;
    CLayoutCatalogue m_layouts;
    CTileSetCatalogue m_tileSets;
    CModule* m_module = nullptr;
    CThread m_loader;
    std::atomic<bool> m_boardLoaded{false};
    std::atomic<bool> m_scoresLoaded{false};
    // Set when only the settings could not be written at exit.
    bool m_onlySettingsFailed = false;
    HRESULT m_fatalStatus = S_OK;
};
