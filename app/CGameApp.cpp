#include "app/CGameApp.h"

#include "app/ModuleFactory.h"
#include "game/CHintList.h"
#include "game/LayoutFile.h"
#include "gfx/CArchive.h"
#include "platform/CUserStore.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "screens/CScreenModule.h"
#include "services/LanguageChoice.h"
#include "ui/CModule.h"

#include <memory>
#include <new>

CGameApp::CGameApp()
    : m_graphics(m_settings, GetAppDirectory()), m_board(&m_sound, &m_language), m_sound(m_settings) {
    m_board.SetOptions(&m_settings);
    m_board.SetChangeSink(&m_autoSave);
}

CString CGameApp::GetGameFilePath() {
    return GetUserDataDirectory() + u"jwcestat.dat";
}

CString CGameApp::GetScoreFilePath() {
    return GetUserDataDirectory() + u"jwcescores.dat";
}

CGameApp::~CGameApp() {
    WaitForLoading();
    DestroyCurrentModule();
}

void CGameApp::DestroyCurrentModule() {
    if (GetRootControl() == m_module)
        m_root = nullptr;
    delete m_module;
    m_module = nullptr;
}

// Input that no capture or focus control took goes to the current screen;
// only its failures come back.
namespace {
HRESULT Forwarded(HRESULT hr) {
    return Failed(hr) ? hr : S_OK;
}
} // namespace

HRESULT CGameApp::OnLButtonDown(std::int32_t x, std::int32_t y) {
    return m_module ? Forwarded(m_module->OnLButtonDown(x, y)) : S_OK;
}
HRESULT CGameApp::OnLButtonUp(std::int32_t x, std::int32_t y) {
    return m_module ? Forwarded(m_module->OnLButtonUp(x, y)) : S_OK;
}
HRESULT CGameApp::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    return m_module ? Forwarded(m_module->OnLButtonDblClk(x, y)) : S_OK;
}
HRESULT CGameApp::OnMouseMove(std::int32_t x, std::int32_t y) {
    return m_module ? Forwarded(m_module->OnMouseMove(x, y)) : S_OK;
}
HRESULT CGameApp::OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) {
    return m_module ? Forwarded(m_module->OnMouseWheel(x, y, notches)) : S_OK;
}
HRESULT CGameApp::OnChar(std::uint32_t character) {
    return m_module ? Forwarded(m_module->OnChar(character)) : S_OK;
}
HRESULT CGameApp::OnKey(std::uint32_t keyCode) {
    return m_module ? Forwarded(m_module->OnKey(keyCode)) : S_OK;
}
HRESULT CGameApp::OnActivate(bool active) {
    return m_module ? Forwarded(m_module->OnActivateApp(active)) : S_OK;
}

HRESULT CGameApp::CheckMemory() {
    const std::uint64_t available = GetAvailablePhysicalMemory();
    Trace(u"Info: Available program memory: %d bytes\n", available);
    const std::uint64_t floor = GetScreenDpiX() < HI_RES_DPI ? MEMORY_FLOOR : MEMORY_FLOOR_HI_RES;
    if (available > floor)
        return S_OK;
    ShowMessageBox(u"Not enough memory to start Jadewick CE!\n", u"Error", MB_ICONERROR);
    return E_FAIL;
}

namespace {
// A damaged archive (empty, cut short, garbage) counts as a missing one.
bool ArchiveOpens(const CString& path) {
    CArchive archive(path);
    return Succeeded(archive.Open());
}
} // namespace

HRESULT CGameApp::CheckInstallation() {
    const CString folder = GetAppDirectory();
    for (const char16_t* name : {u"graph.dat", u"snd.dat", u"default.jwt"}) {
        if (!ArchiveOpens(folder + name)) {
            ShowMessageBox(u"Jadewick CE installation is broken!\nPlease reinstall the program", u"Error",
                           MB_ICONERROR);
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CGameApp::OnCreate() {
    HRESULT hr = CheckMemory();
    if (Failed(hr))
        return hr;
    hr = CheckInstallation();
    if (Failed(hr))
        return hr;

    // What a save killed half-way left behind; this instance holds the lock, so no one writes them.
    for (const CString& path : {CUserStore::SettingsPath(), GetGameFilePath(), GetScoreFilePath()}) {
        if (const std::size_t removed = RemoveStaleTemporaryFiles(path))
            Trace(u"Info: Removed %d stale temporary files of %s\n", removed, path);
    }
    // What play changes is saved as it is played, once loading has found the
    // stored files writable.
    m_autoSave.SetPart(CHANGED_GAME, {GetGameFilePath(), [this](std::vector<std::uint8_t>& bytes) {
                                          if (m_gameFile != StoredFile::Writable)
                                              return false;
                                          bytes = m_board.GameFileBytes();
                                          return true;
                                      }});
    m_autoSave.SetPart(CHANGED_SCORES, {GetScoreFilePath(), [this](std::vector<std::uint8_t>& bytes) {
                                            return m_scoreFile == StoredFile::Writable &&
                                                   Succeeded(m_board.Scores().ToBytes(bytes));
                                        }});
    (void)m_settings.Load(); // missing values take their defaults
    if (m_settings.WasUnreadable())
        m_startNotices.push_back({LANG_NAME_SETTINGS, LANG_MSG_FILE_NOT_READ, GetLastFileError()});
    else if (!m_settings.SetAsidePath().IsEmpty())
        m_startNotices.push_back({LANG_NAME_SETTINGS, LANG_MSG_FILE_SET_ASIDE, m_settings.SetAsidePath()});
    // Before the window shows: the size the player left it at, if any.
    if (IScreen* screen = GetScreen())
        screen->RestorePlayerWindowSize(m_settings.windowWidth, m_settings.windowHeight);
    hr = m_graphics.BuildTable();
    if (Failed(hr))
        return hr;
    m_graphics.SetDpi(GetScreenDpiX(), GetScreenDpiY());

    const CString folder = GetAppDirectory();
    CString archive = folder + u"graph.dat";
    std::uint32_t scale = 1;
    if (GetScreenDpiX() >= HI_RES_DPI) {
        if (ArchiveOpens(folder + u"graph_hi.dat"))
            archive = folder + u"graph_hi.dat";
        else
            scale = 2; // no pictures drawn for this density: the ordinary ones, enlarged twice
    }
    m_graphics.SetScale(scale);
    hr = m_graphics.SetArchive(archive);
    if (Failed(hr))
        return hr;
    return m_sound.Init(folder);
}

HRESULT CGameApp::OnStart() {
    HRESULT hr = CApplication::OnStart();
    if (Failed(hr))
        return hr;
    if (CDisplay* display = GetDisplay()) {
        hr = display->SetRotation(m_settings.orientation);
        if (Failed(hr))
            return hr;
    }
    // The switch itself falls back to the menu, or ends the program in order.
    (void)SwitchModule(MODULE_INTRO);
    return S_OK;
}

HRESULT CGameApp::OnSize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) {
    HRESULT hr = CApplication::OnSize(width, height, requestedRotation);
    if (Failed(hr))
        return hr;
    hr = m_graphics.SetScreenSize(width, height);
    if (Failed(hr))
        return hr;
    const Rect frame = CScreenModule::DesignFrame(width, height);
    m_graphics.SetFrameSize(frame.Width(), frame.Height());
    if (m_module) {
        hr = m_module->SetRect(0, 0, width, height);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGameApp::StartLoading() {
    return m_loader.Start([this]() -> std::uint32_t {
        HRESULT hr = LoadData();
        m_loadEnded = true;
        std::uint32_t code = CMD_MAIN_MENU;
        if (Failed(hr))
            code = CMD_LOAD_FAILED;
        else if (!m_graphics.IsTileSetLoaded())
            code = CMD_OPTIONS; // where another tile set can be chosen
        hr = PostCommand(code);
        return Failed(hr) ? static_cast<std::uint32_t>(hr) : 0;
    });
}

void CGameApp::WaitForLoading() {
    m_loader.Join();
}

HRESULT CGameApp::LoadData() {
    Trace(u"Info: Loading started...\r\n");
    HRESULT hr = m_language.RegisterVariables();
    if (Failed(hr))
        return hr;
    // A translation lies over the English texts: what it lacks shows in English.
    // Without any file the screens show empty texts.
    const CString english = GetAppDirectory() + ENGLISH_LANGUAGE_FILE;
    TextLayer layer = TextLayer::REPLACE;
    if (m_settings.languagePath != english) {
        if (Failed(m_language.LoadLanguageFile(english)))
            Trace(u"Warning: CGameApp::LoadData: cannot read the language file %s\n", english);
        layer = TextLayer::OVER_FALLBACK;
    }
    if (Failed(m_language.LoadLanguageFile(m_settings.languagePath, layer)))
        Trace(u"Warning: CGameApp::LoadData: cannot read the language file %s\n", m_settings.languagePath);

    const CString gamePath = GetGameFilePath();
    hr = m_board.LoadGameFile(gamePath);
    if (Failed(hr)) {
        m_board.ResetGameState();
        m_gameFile = AfterFailedLoad(hr, gamePath, LANG_NAME_SAVED_GAME);
    } else {
        m_gameFile = StoredFile::Writable;
    }
    Trace(u"Info: Game state set\n");

    const CString scorePath = GetScoreFilePath();
    hr = m_board.Scores().LoadScores(scorePath);
    if (Failed(hr)) {
        m_board.Scores().ClearScores();
        m_scoreFile = AfterFailedLoad(hr, scorePath, LANG_NAME_SCORES);
    } else {
        m_scoreFile = StoredFile::Writable;
        // The built-in layout keeps one record whatever the language it was played in.
        if (const CString current = m_language.GetDefaultLayoutName(); !current.IsEmpty())
            m_board.Scores().MergeNames(BuiltInLayoutNames(GetAppDirectory(), m_settings.languagePath),
                                        current);
    }
    Trace(u"Info: Scores set\n");

    // Failures are traced where they happen; a missing tile set leads to the options.
    (void)m_graphics.LoadAll();
    for (std::uint32_t id : {PIC_GAME_MENU, PIC_GAME_UNDO, PIC_BUTTON_SMALL})
        (void)m_graphics.Preload(id);
    Trace(u"Info: Graphics loaded\n");

    const std::vector<CString> folders = CatalogueFolders();
    hr = RefreshLayoutCatalogue(m_layouts, folders);
    if (Failed(hr))
        return hr;
    Trace(u"Info: Layout files collected\n");
    hr = RefreshTileSetCatalogue(m_tileSets, folders);
    if (Failed(hr))
        return hr;
    Trace(u"Info: Tile set files collected\n");
    Trace(u"Info: Loaded OK...\n");
    return S_OK;
}

CGameApp::StoredFile CGameApp::AfterFailedLoad(HRESULT hr, const CString& path, std::int32_t name) {
    // One that was read and refused is kept aside, so that the new one written
    // at exit loses nothing; one that could not be read is left as it is.
    if (hr != STG_E_READFAULT) {
        CString aside;
        const HRESULT moved = SetFileAside(path, aside);
        if (moved == S_FALSE)
            return StoredFile::Writable; // there was none
        if (moved == S_OK) {
            Trace(u"Warning: CGameApp::LoadData: %s was refused and kept as %s\n", path, aside);
            m_startNotices.push_back({name, LANG_MSG_FILE_SET_ASIDE, aside});
            return StoredFile::Writable;
        }
    }
    const CString why = GetLastFileError();
    Trace(u"Warning: CGameApp::LoadData: %s is left as it is (%s)\n", path, why);
    m_startNotices.push_back({name, LANG_MSG_FILE_NOT_READ, why});
    return StoredFile::LeftAsItIs;
}

void CGameApp::NoteSaveFailure(HRESULT hr, std::int32_t name, const CString& path, StoredFile state) {
    if (state == StoredFile::LeftAsItIs) {
        m_saveFailures.push_back({name, LANG_MSG_FILE_NOT_SAVED, path + u": it could not be read at start"});
        return;
    }
    if (Failed(hr))
        m_saveFailures.push_back({name, LANG_MSG_FILE_NOT_SAVED, GetLastFileError()});
}

HRESULT CGameApp::SaveAll() {
    // Every write runs: settings that cannot be stored must not cost the games
    // just played. What was never loaded is not written over the stored files,
    // nor is a file that was there but could not be read.
    m_saveFailures.clear();
    // A second Ctrl+C waits for the files.
    const CSignalWatch::CHold hold(m_signals);
    Trace(u"Info: CGameApp::SaveAll started\n");
    // A pair caught in its fade comes off, as the fade would have taken it, and
    // a win the player had no time to enter a name for still counts.
    CHintList hints;
    (void)m_board.FinishRemoval(hints);
    if (m_gameFile == StoredFile::Writable && m_scoreFile == StoredFile::Writable)
        m_board.OfferPendingWin();
    // The saves made while playing are on the disk before these replace them.
    m_autoSave.Cancel();
    m_writer.Flush();
    const HRESULT settings = m_settings.Save();
    NoteSaveFailure(settings, LANG_NAME_SETTINGS, CString(), StoredFile::Writable);

    const CString gamePath = GetGameFilePath();
    const StoredFile gameFile = m_gameFile;
    const HRESULT game = gameFile == StoredFile::Writable ? m_board.SaveGameFile(gamePath) : S_OK;
    NoteSaveFailure(game, LANG_NAME_SAVED_GAME, gamePath, gameFile);

    const CString scorePath = GetScoreFilePath();
    const StoredFile scoreFile = m_scoreFile;
    const HRESULT scores = scoreFile == StoredFile::Writable ? m_board.Scores().SaveScores(scorePath) : S_OK;
    NoteSaveFailure(scores, LANG_NAME_SCORES, scorePath, scoreFile);
    Trace(u"Info: CGameApp::SaveAll ended\n");

    (void)SetRootControl(nullptr);
    DestroyCurrentModule();
    for (const HRESULT hr : {settings, game, scores}) {
        if (Failed(hr))
            return hr;
    }
    return m_saveFailures.empty() ? S_OK : STG_E_WRITEFAULT;
}

CString CGameApp::NoticeText(const Notice& notice) const {
    return CString::Formatted(m_language.GetVariableText(notice.message).View(),
                              m_language.GetVariableText(notice.name), notice.detail);
}

void CGameApp::ShowStartNotices() {
    if (m_startNotices.empty())
        return;
    CString text;
    for (const Notice& notice : m_startNotices)
        text += NoticeText(notice) + u"\n";
    m_startNotices.clear();
    ShowMessageBox(text, u"Jadewick CE", MB_ICONWARNING);
}

HRESULT CGameApp::OnExit() {
    // The loading thread fills what the exit path writes.
    WaitForLoading();
    if (IScreen* screen = GetScreen()) {
        std::int32_t w = 0, h = 0;
        if (screen->GetPlayerWindowSize(w, h)) {
            m_settings.windowWidth = w;
            m_settings.windowHeight = h;
        }
    }
    const HRESULT saved = SaveAll();
    m_writer.Stop();
    if (Succeeded(saved))
        return m_fatalStatus;
    CString text;
    for (const Notice& failure : m_saveFailures)
        text += NoticeText(failure) + u"\n";
    Trace(u"Error: CGameApp::OnExit: %s", text);
    ShowMessageBox(text, u"Error", MB_ICONERROR);
    return STG_E_WRITEFAULT;
}

HRESULT CGameApp::SetOrientation(std::int32_t angle) {
    if (CDisplay* display = GetDisplay()) {
        const HRESULT hr = display->SetRotation(angle);
        if (Failed(hr))
            return hr;
    }
    m_settings.orientation = angle;
    return RequestRedraw(false);
}

HRESULT CGameApp::OnCommand(CCommand* command) {
    command->kind = CCommand::KIND;
    // The command that ends loading brings what the start found about the stored files.
    if (m_loadEnded)
        ShowStartNotices();
    switch (command->code) {
    case CMD_LOAD_FAILED:
        Trace(u"Error: Load failed\n");
        return CloseMainWindow();
    case CMD_MAIN_MENU:
        return SwitchModule(MODULE_MENU);
    case CMD_CONTINUE_GAME:
        return SwitchModule(MODULE_GAME);
    case CMD_NEW_GAME:
        return StartNewGameFromSettings();
    case CMD_OPTIONS:
        return SwitchModule(MODULE_OPTIONS);
    case CMD_TOP_SCORES:
        return SwitchModule(MODULE_SCORES);
    case CMD_EXIT:
        return CloseMainWindow();
    case CMD_HELP:
        return SwitchModule(MODULE_HELP);
    case CMD_ORIENTATION_0:
        return SetOrientation(0);
    case CMD_ORIENTATION_90:
        return SetOrientation(90);
    case CMD_ORIENTATION_270:
        return SetOrientation(270);
    case CMD_START_LOADING:
        return StartLoading();
    case CMD_REPLAY:
        return SwitchModule(MODULE_REPLAY);
    case CMD_DEAL_DONE:
        return OnDealDone();
    default:
        if (m_module)
            return m_module->OnCommand(command);
        return S_OK;
    }
}

HRESULT CGameApp::StartNewGameFromSettings() {
    // A layout that is no longer listed gives way to the built-in one.
    int index = FindEntry(m_layouts, m_settings.layoutName);
    if (index < 0)
        index = 0;
    // The layout is loaded on the side and replaces the board's only once a
    // game could be dealt on it: a file that loads but cannot be dealt leaves
    // the game in progress as it was.
    CLayout layout;
    HRESULT hr = LoadLayoutEntry(m_layouts, index, layout, &m_language);
    if (Failed(hr))
        return TellNoNewGame(hr);
    const CString id = m_layouts.GetEntry(static_cast<std::size_t>(index));
    if (m_board.WantsWinnableDeals())
        return StartDealOnWorker(std::move(layout), id);

    CLayout previous = m_board.Layout();
    const CString previousId = m_board.LayoutId();
    m_board.Layout() = std::move(layout);
    m_board.SetLayoutId(id);
    hr = m_board.StartNewGame();
    if (Failed(hr)) {
        m_board.Layout() = std::move(previous);
        m_board.SetLayoutId(previousId);
        return TellNoNewGame(hr);
    }
    return SwitchModule(MODULE_GAME);
}

HRESULT CGameApp::StartDealOnWorker(CLayout layout, const CString& id) {
    // One deal at a time; a second New game only shows the first is under way.
    if (m_dealing)
        return TellDealing();
    // The board is not touched before the deal is there.
    HRESULT hr = m_dealTask.StartDeal(layout, m_board.Random(), m_board.PlayGrid(), CMD_DEAL_DONE);
    if (Failed(hr)) {
        Trace(u"Warning: CGameApp::StartDealOnWorker: no worker (0x%08X), dealt here\n",
              static_cast<std::uint32_t>(hr));
        hr = m_board.StartNewGame(layout, id);
        return Failed(hr) ? TellNoNewGame(hr) : SwitchModule(MODULE_GAME);
    }
    m_dealing = true;
    m_dealLayout = std::move(layout);
    m_dealLayoutId = id;
    m_dealAskedAt = m_moduleSwitches;
    return TellDealing();
}

HRESULT CGameApp::TellDealing() {
    auto* screen = dynamic_cast<CScreenModule*>(m_module);
    return screen ? screen->ShowNotice(m_language.GetVariableText(LANG_STATUS_DEALING)) : S_OK;
}

HRESULT CGameApp::OnDealDone() {
    if (!m_dealing)
        return S_OK;
    m_dealTask.Finish();
    m_dealing = false;
    if (m_dealAskedAt != m_moduleSwitches) {
        Trace(u"Info: CGameApp::OnDealDone: the screen that asked is gone; the deal is dropped\n");
        return S_OK;
    }
    if (const HRESULT hr = m_dealTask.DealStatus(); Failed(hr))
        return TellNoNewGame(hr);
    m_board.Random() = m_dealTask.RandomAfter();
    m_board.BeginDealtGame(m_dealTask.Deal(), m_dealLayout, m_dealLayoutId);
    return SwitchModule(MODULE_GAME);
}

HRESULT CGameApp::TellNoNewGame(HRESULT failure) {
    auto* screen = dynamic_cast<CScreenModule*>(m_module);
    const HRESULT hr = screen ? screen->ShowNotice(m_language.GetVariableText(LANG_MSG_NO_DEAL)) : S_FALSE;
    if (Failed(hr))
        Trace(u"Error: CGameApp::TellNoNewGame: no message (0x%08X)\n", static_cast<std::uint32_t>(hr));
    return failure;
}

HRESULT CGameApp::CreateModule(std::uint32_t id) {
    const ModuleFactory factory = FindModuleFactory(id);
    if (!factory)
        return E_NOTIMPL;
    std::unique_ptr<CModule> module(factory());
    if (!module)
        return E_OUTOFMEMORY;
    HRESULT hr = module->Create(Rect{});
    if (Failed(hr))
        return hr;
    // Pictures of the old screen that the new one does not hold go now.
    hr = m_graphics.ReleaseUnused();
    if (Failed(hr))
        return hr;
    hr = module->SetVisible(true);
    if (Failed(hr))
        return hr;
    Rect screen;
    if (GetDisplay() && Succeeded(GetDisplay()->GetLogicalRect(screen))) {
        hr = module->SetRect(screen);
        if (Failed(hr))
            return hr;
    }
    m_module = module.release();
    return SetRootControl(m_module);
}

HRESULT CGameApp::SwitchModule(std::uint32_t id) {
    if (m_module) {
        // A module that cannot be closed stays on screen.
        HRESULT hr = m_module->OnDestroy();
        if (Failed(hr))
            return hr;
        (void)SetRootControl(nullptr);
        delete m_module;
        m_module = nullptr;
        ++m_moduleSwitches;
    }
    HRESULT hr = CreateModule(id);
    if (Succeeded(hr))
        return hr;
    Trace(u"Error: CGameApp::SwitchModule: module %d failed (0x%08X)\n", id, static_cast<std::uint32_t>(hr));
    // Never leave the program without a screen: the menu, or an orderly end.
    if (id != MODULE_MENU && Succeeded(CreateModule(MODULE_MENU)))
        return hr;
    m_fatalStatus = hr == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    (void)CloseMainWindow();
    return hr;
}
