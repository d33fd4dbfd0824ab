// Listens on the root window of $DISPLAY as a desktop's launcher does for the
// startup notification: prints every message whole ("message: TEXT") and the
// launch id and class of every top-level window that maps ("mapped: ID",
// "class: CLASS"), until a
// "remove:" message came or SECONDS passed.
// usage: startup_listener SECONDS; exit status 0 after a "remove:" message.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>

// Selects events on the root window, then alternates between draining Xlib's queue and a short
// wait on the connection until a removal arrives or the time is up. Client messages carry a text
// in pieces, which are gathered per window and printed once complete; map events make it query the
// new window's properties at once. Output is flushed as it is made, so a reader on a pipe can
// follow along.
int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_listener: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const Atom startupId = XInternAtom(display, "_NET_STARTUP_ID", False);
    // The server has handled the selection once this returns, so whoever waits for the "listening"
    // line can send at once without losing an event.
    XSync(display, False);
    std::printf("listening\n");
    std::fflush(stdout);

    std::map<Window, std::string> pieces;
    bool removed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    while (!removed && std::chrono::steady_clock::now() < end) {
        while (!removed && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.format == 8 &&
                (event.xclient.message_type == begin || event.xclient.message_type == more)) {
                // Keyed by the window named in the message, so texts sent at the same time by
                // different senders do not mix.
                std::string& text = pieces[event.xclient.window];
                if (event.xclient.message_type == begin)
                    text.clear();
                const char* data = event.xclient.data.b;
                // A format 8 message holds 20 bytes, and a full piece has no terminating zero. A
                // shorter piece ends the text: 45 bytes come as 20, 20 and 5, while 40 bytes need
                // a third message that starts with the zero.
                const std::size_t n = strnlen(data, 20);
                text.append(data, n);
                if (n < 20) {
                    std::printf("message: %s\n", text.c_str());
                    removed = text.rfind("remove:", 0) == 0;
                    pieces.erase(event.xclient.window);
                }
            } else if (event.type == MapNotify) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* value = nullptr;
                if (XGetWindowProperty(display, event.xmap.window, startupId, 0, 1024, False, AnyPropertyType,
                                       &type, &format, &count, &after, &value) == Success &&
                    value) {
                    std::printf("mapped: %.*s\n", static_cast<int>(count), reinterpret_cast<char*>(value));
                    XFree(value);
                }
                // Xlib allocates both strings of the hint, so both are freed although only the
                // class is printed.
                if (XClassHint hint{}; XGetClassHint(display, event.xmap.window, &hint)) {
                    std::printf("class: %s\n", hint.res_class ? hint.res_class : "");
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            std::fflush(stdout);
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // The queue has been drained here, so waiting misses nothing; the 100 ms limit lets the
        // deadline be checked when no event comes.
        poll(&fd, 1, 100);
    }
    XCloseDisplay(display);
    return removed ? 0 : 1;
}
