/*
 * Picks Xlib or the SDL module when the table's init runs and keeps the outcome in m_onX11 and
 * m_sdl. The createScreen entry reads both, so init has to come first, and End closes down after
 * the run.
 */
#include "app/CDesktopBackend.h"

#include "platform/SdlBackend.h"
#include "platform/Trace.h"
#include "platform/x11/CX11Screen.h"

#include <cstdlib>

CDesktopBackend::CDesktopBackend() : m_sound(&LoadSdlWavePlayer) {}

CDesktopBackend::~CDesktopBackend() = default;

WindowBackend CDesktopBackend::Table() {
    WindowBackend table;
    table.init = [this](const std::string& choice, CString& reason) { return Init(choice, reason); };
    table.createScreen = [this](std::int32_t zoom) { return CreateScreen(zoom); };
    table.messageBox = &ShowSdlMessageBox;
    table.wavePlayer = &m_sound.Ops();
    return table;
}

bool CDesktopBackend::Init(const std::string& choice, CString& reason) {
    // The sound comes from SDL, on X11 too.
    PrepareSdlEnvironment();
    const char* display = std::getenv("DISPLAY");
    const bool hasX11 = display && *display;
    // With no choice given, a DISPLAY of ":0" tries X11, while an unset or empty one goes to SDL.
    if (choice == "x11" || (choice.empty() && hasX11)) {
        if (m_x11.Open(reason)) {
            m_onX11 = true;
            return true;
        }
        // An explicit x11 fails with the reason from Open; only the automatic choice falls through
        // to SDL.
        if (choice == "x11")
            return false;
        Trace(u"Info: No Xlib window (%s); SDL's instead\n", reason);
    }
    m_sdl = LoadSdlBackend(&reason);
    return m_sdl && m_sdl->initVideo(reason);
}

std::unique_ptr<IScreen> CDesktopBackend::CreateScreen(std::int32_t zoom) {
    if (m_onX11)
        return std::make_unique<CX11Screen>(m_x11, zoom);
    return std::unique_ptr<IScreen>(m_sdl ? m_sdl->createScreen(zoom) : nullptr);
}

void CDesktopBackend::End() {
    // The sound's thread and device go before the module's SDL.
    InstallWavePlayer(nullptr);
    m_x11.EndLaunch();
    // Init leaves m_sdl null when Xlib opened, so such a run skips this.
    if (const SdlBackendModule* sdl = m_sdl ? m_sdl : nullptr) {
        sdl->endStartup();
        sdl->shutdown();
    }
}
