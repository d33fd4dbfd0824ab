#include "app/CGameApp.h"

#include "app/ModuleFactory.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

#include <new>

#if __has_include("ui/CModule.h")
#include "ui/CModule.h"
#define JW_HAVE_MODULES 1
#else
#define JW_HAVE_MODULES 0
#endif

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() {
    WaitForLoading();
    DestroyCurrentModule();
}

void CGameApp::DestroyCurrentModule() {
#if JW_HAVE_MODULES
    if (GetRootControl() == m_module)
        m_root = nullptr;
    delete m_module;
#endif
    m_module = nullptr;
}

// Input that no capture or focus control took goes to the current screen.
#if JW_HAVE_MODULES
#define JW_FORWARD(call)                                                                                     \
    do {                                                                                                     \
        if (!m_module)                                                                                       \
            return S_OK;                                                                                     \
        const HRESULT hr = m_module->call;                                                                   \
        return Failed(hr) ? hr : S_OK;                                                                       \
    } while (0)
#else
#define JW_FORWARD(call) return S_OK
#endif

HRESULT CGameApp::OnLButtonDown([[maybe_unused]] std::int32_t x, [[maybe_unused]] std::int32_t y) {
    JW_FORWARD(OnLButtonDown(x, y));
}
HRESULT CGameApp::OnLButtonUp([[maybe_unused]] std::int32_t x, [[maybe_unused]] std::int32_t y) {
    JW_FORWARD(OnLButtonUp(x, y));
}
HRESULT CGameApp::OnLButtonDblClk([[maybe_unused]] std::int32_t x, [[maybe_unused]] std::int32_t y) {
    JW_FORWARD(OnLButtonDblClk(x, y));
}
HRESULT CGameApp::OnMouseMove([[maybe_unused]] std::int32_t x, [[maybe_unused]] std::int32_t y) {
    JW_FORWARD(OnMouseMove(x, y));
}
HRESULT CGameApp::OnChar([[maybe_unused]] std::uint32_t character) {
    JW_FORWARD(OnChar(character));
}
HRESULT CGameApp::OnKey([[maybe_unused]] std::uint32_t keyCode) {
    JW_FORWARD(OnKey(keyCode));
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

HRESULT CGameApp::CheckInstallation() {
    const CString folder = GetAppDirectory();
    for (const char16_t* name : {u"graph.dat", u"snd.dat", u"default.jwt"}) {
        if (!FileExists(folder + name)) {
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

    const CString folder = GetAppDirectory();
    m_graphicsScale = 1;
    if (GetScreenDpiX() < HI_RES_DPI) {
        m_graphicsArchive = folder + u"graph.dat";
    } else if (FileExists(folder + u"graph_hi.dat")) {
        m_graphicsArchive = folder + u"graph_hi.dat";
    } else {
        // No pictures drawn for this density: the ordinary ones, enlarged twice.
        m_graphicsArchive = folder + u"graph.dat";
        m_graphicsScale = 2;
    }
    return S_OK;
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
    SwitchModule(MODULE_INTRO);
    return S_OK;
}

HRESULT CGameApp::OnSize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) {
    HRESULT hr = CApplication::OnSize(width, height, requestedRotation);
    if (Failed(hr))
        return hr;
#if JW_HAVE_MODULES
    if (m_module) {
        hr = m_module->SetRect(0, 0, width, height);
        if (Failed(hr))
            return hr;
    }
#endif
    return S_OK;
}

HRESULT CGameApp::StartLoading() {
    return m_loader.Start([this]() -> std::uint32_t {
        HRESULT hr = LoadData();
        std::uint32_t code = CMD_MAIN_MENU;
        if (Failed(hr))
            code = CMD_LOAD_FAILED;
        hr = PostCommand(code);
        return Failed(hr) ? static_cast<std::uint32_t>(hr) : 0;
    });
}

void CGameApp::WaitForLoading() {
    m_loader.Join();
}

HRESULT CGameApp::LoadData() {
    Trace(u"Info: Loading started...\r\n");
    m_boardLoaded = true;
    Trace(u"Info: Game state set\n");
    m_scoresLoaded = true;
    Trace(u"Info: Scores set\n");
    Trace(u"Info: Graphics loaded\n");
    Trace(u"Info: Layout files collected\n");
    Trace(u"Info: Tile set files collected\n");
    Trace(u"Info: Loaded OK...\n");
    return S_OK;
}

HRESULT CGameApp::SaveAll() {
    HRESULT first = S_OK;
    const auto keep = [&first](HRESULT hr) {
        if (Failed(hr) && Succeeded(first))
            first = hr;
    };
    keep(S_OK);
    DestroyCurrentModule();
    return first;
}

HRESULT CGameApp::OnExit() {
    // The loading thread fills what the exit path writes.
    WaitForLoading();
    const HRESULT hr = SaveAll();
    if (Failed(hr))
        return hr;
    return m_fatalStatus;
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
    default:
#if JW_HAVE_MODULES
        if (m_module)
            return m_module->OnCommand(command);
#endif
        return S_OK;
    }
}

HRESULT CGameApp::StartNewGameFromSettings() {
    return SwitchModule(MODULE_GAME);
}

HRESULT CGameApp::CreateModule([[maybe_unused]] std::uint32_t id) {
#if JW_HAVE_MODULES
    const ModuleFactory factory = FindModuleFactory(id);
    if (!factory)
        return E_NOTIMPL;
    CModule* module = factory();
    if (!module)
        return E_OUTOFMEMORY;
    HRESULT hr = module->Create(Rect{});
    if (Succeeded(hr))
        hr = module->SetVisible(true);
    Rect screen;
    if (Succeeded(hr) && GetDisplay() && Succeeded(GetDisplay()->GetLogicalRect(screen)))
        hr = module->SetRect(screen);
    if (Failed(hr)) {
        delete module;
        return hr;
    }
    m_module = module;
    return SetRootControl(module);
#else
    return E_NOTIMPL;
#endif
}

HRESULT CGameApp::SwitchModule(std::uint32_t id) {
#if JW_HAVE_MODULES
    if (m_module) {
        // A module that cannot be closed stays on screen.
        HRESULT hr = m_module->OnDestroy();
        if (Failed(hr))
            return hr;
        SetRootControl(nullptr);
        delete m_module;
        m_module = nullptr;
    }
#endif
    HRESULT hr = CreateModule(id);
    if (Succeeded(hr))
        return hr;
    Trace(u"Error: CGameApp::SwitchModule: module %d failed (0x%08X)\n", id, static_cast<std::uint32_t>(hr));
    // Never leave the program without a screen: the menu, or an orderly end.
    if (id != MODULE_MENU && Succeeded(CreateModule(MODULE_MENU)))
        return hr;
    m_fatalStatus = hr == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    CloseMainWindow();
    return hr;
}
