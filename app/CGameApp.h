#pragma once

#include "app/CAutoSave.h"
#include "content/CCatalogue.h"
#include "game/CBoard.h"
#include "platform/CFileWriter.h"
#include "platform/CSignalWatch.h"
#include "platform/CThread.h"
#include "screens/CSolverTask.h"
#include "screens/ScreenContext.h"
#include "screens/ScreenHandover.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "services/CSoundManager.h"
#include "ui/CApplication.h"

#include <atomic>
#include <cstdint>
#include <vector>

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
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override;
    HRESULT OnChar(std::uint32_t character) override;
    HRESULT OnKey(std::uint32_t keyCode) override;
    HRESULT OnActivate(bool active) override;
    HRESULT OnCreate() override;
    HRESULT OnStart() override;
    // SaveAll; a failed save is reported in a message box naming what could
    // not be saved and ends with STG_E_WRITEFAULT.
    HRESULT OnExit() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) override;
    HRESULT OnCommand(CCommand* command) override;
    HRESULT CheckMemory();
    HRESULT CheckInstallation();
    HRESULT LoadData();
    // Every save is tried; the first failure is returned and each one listed
    // for the report at exit.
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
    ScreenHandover& GetHandover() { return m_handover; }
    // Where the saved game and the score table are read and written.
    static CString GetGameFilePath();
    static CString GetScoreFilePath();
    CModule* GetCurrentModule() const { return m_module; }
    // A status the program must end with after an orderly exit (no screen could be shown).
    HRESULT GetFatalStatus() const { return m_fatalStatus; }
    // The saves hold off a signal that would end the process at once.
    void SetSignalWatch(CSignalWatch* signals) {
        m_signals = signals;
        m_writer.SetSignalWatch(signals);
    }
    // Saves the game and the scores as they are played.
    CAutoSave& GetAutoSave() { return m_autoSave; }
    CFileWriter& GetFileWriter() { return m_writer; }

private:
    // How far a stored file (saved game, score table) may be written at exit.
    enum class StoredFile : std::uint8_t {
        NotRead,    // loading never got to it: what was not loaded is not written over it
        Writable,   // read, missing, or set aside
        LeftAsItIs, // there but could not be read: never replaced
    };
    struct Notice {
        std::int32_t name;    // LANG_NAME_*
        std::int32_t message; // LANG_MSG_*
        CString detail;
    };

    HRESULT SetOrientation(std::int32_t angle);
    StoredFile AfterFailedLoad(HRESULT hr, const CString& path, std::int32_t name);
    // Notes a failed save for the report; detail empty: the last file error.
    void NoteSaveFailure(HRESULT hr, std::int32_t name, const CString& path, StoredFile state);
    // One message box for what the start found, once, on the UI thread.
    void ShowStartNotices();
    CString NoticeText(const Notice& notice) const;
    // Tells the player over the current screen that no game could be dealt; returns the failure.
    HRESULT TellNoNewGame(HRESULT failure);
    // With winnable deals on: the deal runs on a worker while the screen says
    // so, and OnDealDone starts the game.
    HRESULT StartDealOnWorker(CLayout layout, const CString& id);
    HRESULT OnDealDone();
    HRESULT TellDealing();
    HRESULT CreateModule(std::uint32_t id);
    void DestroyCurrentModule();

    // Before the board, which tells the saver of its changes.
    CFileWriter m_writer;
    CAutoSave m_autoSave{m_writer};
    CSettings m_settings;
    CGraphics m_graphics;
    CBoard m_board;
    CLanguageManager m_language;
    CSoundManager m_sound;
    CLayoutCatalogue m_layouts;
    CTileSetCatalogue m_tileSets;
    ScreenHandover m_handover;
    CModule* m_module = nullptr;
    CThread m_loader;
    std::atomic<StoredFile> m_gameFile{StoredFile::NotRead};
    std::atomic<StoredFile> m_scoreFile{StoredFile::NotRead};
    // Filled before and during loading; shown once loading has ended.
    std::vector<Notice> m_startNotices;
    std::atomic<bool> m_loadEnded{false};
    std::vector<Notice> m_saveFailures;
    HRESULT m_fatalStatus = S_OK;
    CSignalWatch* m_signals = nullptr;

    // The worker's command comes back through the window's queue.
    class CSelfCommands final : public ICommandSink {
    public:
        explicit CSelfCommands(CGameApp& app) : m_app(app) {}
        HRESULT PostCommand(std::uint32_t code) override { return m_app.PostCommand(code); }

    private:
        CGameApp& m_app;
    };
    CSelfCommands m_selfCommands{*this};
    // The menu's new game with winnable deals on; the layout becomes the
    // board's once dealt. A deal that ends after the player left the screen
    // that asked is dropped.
    CSolverTask m_dealTask{m_selfCommands};
    bool m_dealing = false;
    CLayout m_dealLayout;
    CString m_dealLayoutId;
    std::uint64_t m_moduleSwitches = 0;
    std::uint64_t m_dealAskedAt = 0;
};
