/*
 * Opens the program's X connection, outlives its loss and answers what the desktop offers. Open
 * takes the launch's id from the environment, connects, hooks Xlib's errors through WatchErrors,
 * checks the pixel format and measures the monitor once into m_bounds. When the connection breaks,
 * Xlib reaches OnConnectionLost, which sets m_lost; Usable, EndLaunch and the destructor look at
 * that flag before they use the connection. OnError finds the object through data that WatchErrors
 * hung on the display.
 */
#include "platform/x11/CX11Display.h"

#include "platform/Trace.h"
#include "platform/x11/ComposeCache.h"
#include "platform/x11/StartupMessage.h"

#include <X11/Xlib.h>
// XESetError: the hooks of extensions, which this connection's own is.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Xlib has reported the broken connection; returning from here leaves the
// display marked dead instead of ending the process.
void OnConnectionLost(Display*, void* context) {
    auto* self = static_cast<CX11Display*>(context);
    // exchange returns the old value, so a second report stops here and the callback runs once.
    if (self->m_lost.exchange(true))
        return;
    Trace(u"Warning: The connection to the X server was lost\n");
    if (self->m_onLost)
        self->m_onLost(self->m_lostContext);
}

namespace {

int IgnoreIoError(Display*) {
    return 0; // the exit handler above follows
}

// This connection's object, kept with the connection, for Xlib's hooks.
CX11Display* OwnerOf(Display* display, int extension) {
    // Looks for the pointer that WatchErrors stored under the extension's number; null when that
    // step did not complete.
    XEDataObject object;
    object.display = display;
    XExtData* data = XFindOnExtensionList(XEHeadOfExtensionList(object), extension);
    return data ? reinterpret_cast<CX11Display*>(data->private_data) : nullptr;
}

// Protocol errors are not worth the game: Xlib's default handler ends the process.
int OnError(Display* display, xError* error, XExtCodes* codes, int* ret) {
    if (CX11Display* self = OwnerOf(display, codes->extension))
        self->OnProtocolError(error->errorCode, error->majorCode, error->resourceID);
    *ret = 0;
    // True tells Xlib that the error is dealt with, so its default handler does not run; the zero
    // in ret becomes the result of the failed call.
    return True;
}

int KeepPrivateData(XExtData*) {
    return 0; // the object belongs to its owner
}

// A server on this machine, whose memory can be shared.
bool IsLocal(const char* name) {
    // A name without a host, such as ":0", means a server on this machine; "host:0" gives false,
    // and images then go through the connection.
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

} // namespace

// The launch ends first, because its message needs the open connection. A lost connection is not
// closed, since closing talks to the server.
CX11Display::~CX11Display() {
    EndLaunch();
    if (m_display && !m_lost.load())
        XCloseDisplay(m_display);
}

bool CX11Display::Open(CString& reason) {
    // The launch's id, out of the environment before any thread could read it,
    // so that nothing started from here inherits it.
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id && *id)
        m_launchId = id;
    ::unsetenv("DESKTOP_STARTUP_ID");
    x11::UseComposeCache();
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        reason = u"DISPLAY is not set";
        return false;
    }
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        reason = CString::FromUtf8(std::string("cannot open the X display ") + name);
        return false;
    }
    // Hooked before the first further request, so that a break during the rest of Open is already
    // noted.
    WatchErrors();
    const Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
    const int depth = DefaultDepth(m_display, DefaultScreen(m_display));
    // With these masks a pixel is the word 0xRRGGBB, which is what the drawing writes into the
    // image. On a mismatch the connection stays open until the destructor closes it.
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        reason = u"the X display's colours are not 24-bit true colour";
        return false;
    }
    m_sharedMemory = IsLocal(name) && XShmQueryExtension(m_display);
    FindMonitor();
    return true;
}

void CX11Display::WatchErrors() {
    // Xlib's default handler exits by itself. This one returns, and Xlib then calls the display's
    // exit handler, set next.
    XSetIOErrorHandler(IgnoreIoError);
    XSetIOErrorExitHandler(m_display, OnConnectionLost, this);
    XExtCodes* codes = XAddExtension(m_display);
    // Xlib frees this node together with the display, so it comes from calloc and not from new.
    auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (!codes || !data) {
        std::free(data);
        return;
    }
    data->number = codes->extension;
    data->private_data = reinterpret_cast<XPointer>(this);
    // Without this hook Xlib would free private_data itself, and that is the CX11Display.
    data->free_private = KeepPrivateData;
    XEDataObject object;
    object.display = m_display;
    XAddToExtensionList(XEHeadOfExtensionList(object), data);
    XESetError(m_display, codes->extension, OnError);
}

void CX11Display::OnProtocolError(int code, int request, unsigned long resource) {
    Trace(u"Warning: X error %d of request %d on 0x%X\n", code, request,
          static_cast<std::uint32_t>(resource));
}

void CX11Display::SetOnLost(void (*onLost)(void*), void* context) {
    m_onLost = onLost;
    m_lostContext = context;
}

// The primary monitor where RandR names one, else the first; the whole
// screen without RandR.
void CX11Display::FindMonitor() {
    const int screen = DefaultScreen(m_display);
    m_bounds = {0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
    int event = 0, error = 0, major = 0, minor = 0;
    // RandR 1.5 gives 105 and brought the monitor calls; 1.4 gives 104 and keeps the whole screen
    // set above.
    if (!XRRQueryExtension(m_display, &event, &error) || !XRRQueryVersion(m_display, &major, &minor) ||
        major * 100 + minor < 105)
        return;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(m_display, RootWindow(m_display, screen), True, &count);
    if (!monitors)
        return;
    const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
    for (int i = 0; i < count; ++i) {
        if (monitors[i].primary)
            chosen = &monitors[i];
    }
    // Right and bottom lie one past the last pixel: a 1920x1080 monitor at x 1920 becomes {1920,
    // 0, 3840, 1080}.
    if (chosen && chosen->width > 0 && chosen->height > 0)
        m_bounds = {chosen->x, chosen->y, chosen->x + chosen->width, chosen->y + chosen->height};
    XRRFreeMonitors(monitors);
}

Rect CX11Display::Bounds() const {
    return m_bounds;
}

// The window manager's work area (_NET_WORKAREA of the current desktop) on the monitor.
Rect CX11Display::Usable() const {
    // Before Open or after a loss the stored bounds must do, as the queries below wait for the
    // server.
    if (!m_display || m_lost.load())
        return m_bounds;
    const Window root = DefaultRootWindow(m_display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long desktop = 0;
    // Xlib returns format 32 data as an array of long, whatever the size of long. Without the
    // property, desktop stays 0.
    if (XGetWindowProperty(m_display, root, XInternAtom(m_display, "_NET_CURRENT_DESKTOP", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        desktop = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    data = nullptr;
    Rect usable = m_bounds;
    // The property holds four numbers per desktop and the offset counts 32-bit units, so desktop 2
    // starts at 8.
    if (XGetWindowProperty(m_display, root, XInternAtom(m_display, "_NET_WORKAREA", False), desktop * 4, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4) {
        const long* area = reinterpret_cast<long*>(data);
        const Rect work{static_cast<std::int32_t>(area[0]), static_cast<std::int32_t>(area[1]),
                        static_cast<std::int32_t>(area[0] + area[2]),
                        static_cast<std::int32_t>(area[1] + area[3])};
        // The work area can span several monitors, so it is cut to this one: {0, 32, 3840, 1080}
        // on a monitor at {1920, 0, 3840, 1080} leaves {1920, 32, 3840, 1080}. An empty cut keeps
        // the monitor's bounds.
        const Rect both{std::max(work.left, usable.left), std::max(work.top, usable.top),
                        std::min(work.right, usable.right), std::min(work.bottom, usable.bottom)};
        if (!both.IsEmpty())
            usable = both;
    }
    if (data)
        XFree(data);
    return usable;
}

void CX11Display::EndLaunch() {
    if (m_launchId.empty())
        return;
    const std::string id = m_launchId;
    // Cleared before the checks, so the launch ends at most once, and a lost connection leaves
    // nothing to retry.
    m_launchId.clear();
    if (!m_display || m_lost.load())
        return;
    x11::SendLaunchEnd(m_display, id);
    Trace(u"Info: Startup notification %s ended\n", id);
}
