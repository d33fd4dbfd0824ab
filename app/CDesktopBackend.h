#pragma once

#include "app/Program.h"
#include "platform/CDeferredWavePlayer.h"
#include "platform/x11/CX11Display.h"

#include <string>

struct SdlBackendModule;

// The window backend of a desktop start: Xlib where an X display is there
// (SDL2 is not loaded for it), else the SDL module (Wayland without X11), or
// the one that --window-system names. Sound comes from the SDL module, loaded
// at the first press or sound.
class CDesktopBackend {
public:
    CDesktopBackend();
    ~CDesktopBackend();
    CDesktopBackend(const CDesktopBackend&) = delete;
    CDesktopBackend& operator=(const CDesktopBackend&) = delete;

    // The table for RunProgram; it refers to this object.
    WindowBackend Table();
    // After the run: ends a launch that no window ended, and SDL.
    void End();

private:
    bool Init(const std::string& choice, CString& reason);
    std::unique_ptr<IScreen> CreateScreen(std::int32_t zoom);

    CX11Display m_x11;
    bool m_onX11 = false;
    const SdlBackendModule* m_sdl = nullptr;
    CDeferredWavePlayer m_sound;
};
