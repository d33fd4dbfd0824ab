/*
 * Watches the X connection under the SDL window and reports through one stored callback when the
 * window is gone. WatchConnection keeps the window, display and callback in globals and installs
 * the Xlib handlers; a broken connection, an error naming the window and a DestroyNotify given to
 * OnSystemEvent all lead to WindowGone. Size queries, flushes and syncs are skipped before a watch
 * and after a loss.
 */
#include "platform/sdl/X11Connection.h"

#include "platform/Trace.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#if defined(JW_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define JW_WATCH_X11 1
#endif

namespace {

// Both flags only go from false to true. A broken connection sets both; a destroyed window sets
// g_gone alone, and the display stays usable.
std::atomic<bool> g_lost{false};
std::atomic<bool> g_gone{false};
// Xlib's handlers carry nothing of their own: what to tell is kept here.
void (*g_onGone)(void*) = nullptr;
void* g_goneContext = nullptr;

void WindowGone() {
    // exchange returns the old value, so a DestroyNotify followed by a BadWindow error runs the
    // callback once.
    if (!g_gone.exchange(true) && g_onGone)
        g_onGone(g_goneContext);
}

#ifdef JW_WATCH_X11
unsigned long g_window = 0;
Display* g_display = nullptr;

// Xlib has reported the broken connection; returning from here leaves the
// display marked dead instead of ending the process.
void OnConnectionLost(Display*, void*) {
    if (g_lost.exchange(true))
        return;
    Trace(u"Warning: The connection to the X server was lost\n");
    WindowGone();
}

int OnIoError(Display*) {
    return 0; // the exit handler above follows
}

// Protocol errors are not worth the game: the default handler ends the process.
int OnProtocolError(Display*, XErrorEvent* e) {
    Trace(u"Warning: X error %d of request %d on 0x%X\n", static_cast<int>(e->error_code),
          static_cast<int>(e->request_code), static_cast<std::uint32_t>(e->resourceid));
    // Errors on other resources are only logged; these two codes on the watched window mean that
    // it no longer exists.
    if (e->resourceid == g_window && (e->error_code == BadWindow || e->error_code == BadDrawable))
        WindowGone();
    return 0;
}
#endif

} // namespace

namespace x11 {

bool WatchConnection(SDL_Window* window, void (*onGone)(void* context), void* context) {
#ifdef JW_WATCH_X11
    SDL_SysWMinfo info;
    // SDL checks this version and fails the query if it is not filled in.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    g_onGone = onGone;
    g_goneContext = context;
    g_window = info.info.x11.window;
    g_display = info.info.x11.display;
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(info.info.x11.display, OnConnectionLost, nullptr);
    XSetErrorHandler(OnProtocolError);
    // SDL leaves these events off by default, and OnSystemEvent would then get no DestroyNotify.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    (void)window;
    (void)onGone;
    (void)context;
    return false;
#endif
}

bool WindowSize(int& width, int& height) {
#ifdef JW_WATCH_X11
    XWindowAttributes attributes{};
    // The query waits for the server's answer, so the loss is tested first.
    if (!g_display || g_lost.load() || !XGetWindowAttributes(g_display, g_window, &attributes) ||
        attributes.width <= 0 || attributes.height <= 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

int ConnectionFd() {
#ifdef JW_WATCH_X11
    return g_display ? ConnectionNumber(g_display) : -1;
#else
    return -1;
#endif
}

void Flush() {
#ifdef JW_WATCH_X11
    if (g_display && !g_lost.load())
        XFlush(g_display);
#endif
}

void Sync() {
#ifdef JW_WATCH_X11
    if (g_display && !g_lost.load())
        XSync(g_display, False);
#endif
}

bool IsConnectionLost() {
    return g_lost.load();
}

bool IsWindowGone() {
    return g_gone.load();
}

void OnSystemEvent(const SDL_Event& event) {
#ifdef JW_WATCH_X11
    const SDL_SysWMmsg* msg = event.syswm.msg;
    if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify &&
        msg->msg.x11.event.xdestroywindow.window == g_window) {
        Trace(u"Warning: The window was destroyed by another client\n");
        WindowGone();
    }
#else
    (void)event;
#endif
}

} // namespace x11
