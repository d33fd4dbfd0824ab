#include "platform/sdl/X11InputMethod.h"

#include "platform/Trace.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(JW_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace {

bool g_defer = false;
bool g_opened = false;
XIM g_im = nullptr;
XIC g_ic = nullptr;

using OpenIm = XIM (*)(Display*, XrmDatabase, char*, char*);
using FilterEvent = Bool (*)(XEvent*, Window);
using Utf8Lookup = int (*)(XIC, XKeyPressedEvent*, char*, int, KeySym*, Status*);

// libX11's own functions behind the ones below.
template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool StartsComposing(KeySym sym) {
    return sym == XK_Multi_key || (sym >= 0xFE50 && sym <= 0xFE93); // the dead keys
}

// In the user's locale, as SDL opens its own, so that the locale's table is read.
void OpenWithTable(Display* display, Window window) {
    static const auto open = Next<OpenIm>("XOpenIM");
    g_opened = true;
    if (!open)
        return;
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const char* before = XSetLocaleModifiers(nullptr);
    const std::string modifiers = before ? before : "";
    std::setlocale(LC_ALL, "");
    XSetLocaleModifiers("");
    g_im = open(display, nullptr, nullptr, nullptr);
    if (g_im) {
        g_ic = XCreateIC(g_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                         XNFocusWindow, window, nullptr);
        if (g_ic)
            XSetICFocus(g_ic);
    }
    std::setlocale(LC_ALL, locale.c_str());
    XSetLocaleModifiers(modifiers.c_str());
    Trace(u"Info: The input method with the compose table is %s\n", g_ic ? "open" : "not there");
}

} // namespace

// Exported by the program, these take the calls that SDL makes to libX11.
extern "C" XIM XOpenIM(Display* display, XrmDatabase db, char* name, char* cls) {
    static const auto next = Next<OpenIm>("XOpenIM");
    if (!next)
        return nullptr;
    if (!g_defer)
        return next(display, db, name, cls);
    ::setenv("XCOMPOSEFILE", "/dev/null", 1);
    XIM im = next(display, db, name, cls);
    ::unsetenv("XCOMPOSEFILE");
    return im;
}

extern "C" Bool XFilterEvent(XEvent* event, Window window) {
    static const auto next = Next<FilterEvent>("XFilterEvent");
    if (!next)
        return False;
    // The key that starts a sequence reaches the new method's filter below.
    if (g_defer && !g_opened && event->type == KeyPress && event->xkey.keycode != 0 &&
        !x11::IsConnectionLost()) {
        XKeyEvent key = event->xkey;
        char text[8];
        KeySym sym = NoSymbol;
        XLookupString(&key, text, sizeof(text), &sym, nullptr);
        if (StartsComposing(sym))
            OpenWithTable(key.display, key.window);
    }
    return next(event, window);
}

extern "C" int Xutf8LookupString(XIC ic, XKeyPressedEvent* event, char* buffer, int bytes, KeySym* keysym,
                                 Status* status) {
    static const auto next = Next<Utf8Lookup>("Xutf8LookupString");
    if (!next) {
        if (status)
            *status = XLookupNone;
        return 0;
    }
    // The composed text lies with the method that composed it.
    return next(g_ic ? g_ic : ic, event, buffer, bytes, keysym, status);
}

namespace x11 {

bool DeferComposeTable() {
    const auto isSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Only libX11's own method reads the table; a server's method composes itself.
    const char* modifiers = std::getenv("XMODIFIERS");
    const bool local = !modifiers || !*modifiers || std::strstr(modifiers, "@im=none") != nullptr;
    g_defer = local && !isSet("XCOMPOSEFILE");
    return g_defer;
}

void CloseInputMethod() {
    if (!IsConnectionLost()) {
        if (g_ic)
            XDestroyIC(g_ic);
        if (g_im)
            XCloseIM(g_im);
    }
    g_ic = nullptr;
    g_im = nullptr;
    g_opened = false;
}

} // namespace x11

#else

namespace x11 {
bool DeferComposeTable() {
    return false;
}
void CloseInputMethod() {}
} // namespace x11

#endif
