#include "platform/x11/StartupMessage.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The message that ends a launch, its value quoted as the protocol quotes.
std::string RemoveMessage(const std::string& id) {
    std::string quoted;
    for (char c : id) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=\"" + quoted + "\"";
}

} // namespace

namespace x11 {

// The message goes in the protocol's pieces of 20 bytes, the last one ending
// with the zero byte. The pieces carry a window of their own, by which
// listeners put them together.
void SendLaunchEnd(Display* display, const std::string& id) {
    const std::string message = RemoveMessage(id);
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window sender = XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const std::size_t total = message.size() + 1;
    for (std::size_t at = 0; at < total; at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = sender;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.c_str() + at, std::min<std::size_t>(20, total - at));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
}

} // namespace x11
