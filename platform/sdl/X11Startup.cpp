/*
 * Carries the desktop launch's id from the environment to an SDL window and ends the launch with
 * one message. The entry points get the id from StartupId, which moves it into g_id on its first
 * call; an empty g_id means there is no launch or it has ended. AdoptStartupId writes the id on
 * the window, and CompleteStartup later sends the end over the window's own connection, or leaves
 * it to EndStartup, which opens one for the message.
 */
#include "platform/sdl/X11Startup.h"

#include "platform/Trace.h"
#include "platform/sdl/X11Connection.h"
#include "platform/x11/StartupMessage.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

#if defined(JW_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define JW_STARTUP_X11 1
#endif

namespace {

// Set even when no id was found, so that the environment is read once.
bool g_taken = false;
std::string g_id;

// The id of the launch, read once: AdoptStartupId takes it out of the environment.
const std::string& StartupId() {
    if (!g_taken) {
        g_taken = true;
        if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id && *id)
            g_id = id;
        ::unsetenv("DESKTOP_STARTUP_ID");
    }
    return g_id;
}

#ifdef JW_STARTUP_X11
// The window's display and id when it lives on X11.
bool X11Window(SDL_Window* window, Display*& display, Window& id) {
    SDL_SysWMinfo info;
    // SDL fills the structure for the version that the caller states here.
    SDL_VERSION(&info.version);
    if (!window || x11::IsConnectionLost() || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return true;
}
#endif

} // namespace

namespace x11 {

void AdoptStartupId(SDL_Window* window) {
    const std::string& id = StartupId();
#ifdef JW_STARTUP_X11
    Display* display = nullptr;
    Window xid = 0;
    if (id.empty() || !X11Window(window, display, xid))
        return;
    XChangeProperty(display, xid, XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
#else
    (void)id;
    (void)window;
#endif
}

void CompleteStartup(SDL_Window* window) {
    // A copy, as g_id is cleared below while the trace still needs the id.
    const std::string id = StartupId();
#ifdef JW_STARTUP_X11
    Display* display = nullptr;
    Window xid = 0;
    if (id.empty())
        return;
    if (!X11Window(window, display, xid)) {
        EndStartup(); // a window elsewhere (Wayland): the launch ends all the same
        return;
    }
    x11::SendLaunchEnd(display, id);
    g_id.clear();
    Trace(u"Info: Startup notification %s ended\n", id);
#else
    (void)id;
    (void)window;
#endif
}

void EndStartup() {
    const std::string id = StartupId();
    if (id.empty())
        return;
    // Cleared before the send, so a second call does nothing even when no display opens.
    g_id.clear();
#ifdef JW_STARTUP_X11
    if (IsConnectionLost())
        return;
    if (Display* display = XOpenDisplay(nullptr)) {
        x11::SendLaunchEnd(display, id);
        XCloseDisplay(display);
    }
#endif
}

} // namespace x11
