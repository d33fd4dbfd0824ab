#pragma once

#include "platform/CString.h"
#include "platform/IScreen.h"
#include "platform/MessageBox.h"
#include "platform/WavePlayer.h"

#include <cstdint>

// The SDL backend (window, message boxes, sound), built as a module of its
// own beside the program: Debian's SDL2 brings some 39 libraries (sound
// servers, Wayland, DRM), which a start on X11 does without until the first
// sound, and a start on Wayland without X11 loads for its window.
struct SdlBackendModule {
    // Starts SDL's video; false with SDL's reason when there is no display.
    bool (*initVideo)(CString& reason);
    // The desktop window through SDL (zoom 0: the largest that fits).
    IScreen* (*createScreen)(std::int32_t zoom);
    MessageBoxHandler showBox;
    const WavePlayerOps* wavePlayer;
    // At the end of the program: a desktop launch that no window ended ends now.
    void (*endStartup)();
    void (*shutdown)();
};

// The module's one entry point, by this name.
constexpr const char* SDL_BACKEND_ENTRY = "jw_sdl_backend";
constexpr const char* SDL_BACKEND_FILE = "jadewick-sdl.so";

// The module from the program's own folder, loaded at the first call (the
// system's loader keeps it for the run); null, with the reason, when it cannot be.
const SdlBackendModule* LoadSdlBackend(CString* reason = nullptr);

// What SDL's start costs the game without need, set before SDL starts (its
// video or its sound), while no other thread runs: it sets the environment.
void PrepareSdlEnvironment();

// A message box through the SDL module, loaded for it.
void ShowSdlMessageBox(const CString& text, const CString& caption, std::uint32_t flags);

// The SDL module's sound, loaded at the call.
const WavePlayerOps* LoadSdlWavePlayer();
