#include "platform/sdl/CSdlScreen.h"

#include "platform/MessageBox.h"
#include "platform/SdlBackend.h"
#include "platform/Trace.h"
#include "platform/sdl/CSdlWindow.h"
#include "platform/sdl/X11Connection.h"
#include "platform/x11/ComposeCache.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The compose table, from the cache where there is one.
void PrepareVideoEnvironment() {
    PrepareSdlEnvironment();
    x11::UseComposeCache();
}

} // namespace

CSdlScreen::CSdlScreen(std::int32_t zoom) : CWindowScreen(std::make_unique<CSdlWindow>(), zoom) {}

bool CSdlScreen::InitVideo(CString& reason) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The program's own signal watch ends it through the exit path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL falls back to drivers that draw nowhere; only a chosen one may.
    const auto isSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const bool driverChosen = isSet("SDL_VIDEODRIVER");
    if (!driverChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        reason = u"no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    PrepareVideoEnvironment();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = CString::FromUtf8(SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    Trace(u"Info: Video driver: %s\n", driver ? driver : "none");
    // Behind the window surface SDL would put a GPU renderer, whose start
    // takes a noticeable part of a second on machines without a GPU; where the
    // driver has a framebuffer of its own (shared memory on X11) it is what we
    // want. Wayland has none: there the renderer stays.
    if (driver && std::strcmp(driver, "wayland") != 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!driverChosen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        reason = u"no display could be opened";
        return false;
    }
    return true;
}

void CSdlScreen::Shutdown() {
    if (x11::IsConnectionLost())
        return;
    SDL_Quit();
}

void CSdlScreen::ShowBox(const CString& text, const CString& caption, std::uint32_t flags) {
    // Standard error has the text; a dead display shows nothing more.
    if (x11::IsConnectionLost())
        return;
    const std::uint32_t icon = flags & MB_ICONMASK;
    const std::uint32_t kind = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                               : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(kind, caption.ToUtf8().c_str(), text.ToUtf8().c_str(), nullptr);
}
