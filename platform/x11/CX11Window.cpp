/*
 * Runs one top-level Xlib window, from its creation through drawing to the turning of X events
 * into calls on an IWindowEvents sink. Create makes the window and writes its properties, Map
 * shows it, and Destroy takes it down. A frame goes from BeginDraw, which makes an image of the
 * window's size when needed, through the caller's drawing to Present, which copies rectangles to
 * the window. WaitEvents sleeps until the server or Wake has something, then feeds HandleEvent.
 * Drawing and placing first check IsLost, for a broken connection, and m_gone, for a window that
 * another client destroyed.
 */
#include "platform/x11/CX11Window.h"

#include "platform/CMessageQueue.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/x11/CX11Display.h"
#include "platform/x11/X11Keys.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

// The desktop file's id: the window manager finds the launcher's icon and name by it.
#ifndef JW_APP_ID
#define JW_APP_ID "org.jadewick.jadewick"
#endif
constexpr char APP_ID[] = JW_APP_ID;

// XInternAtoms fills m_atoms in this order, and the code indexes it by constants such as
// WM_DELETE_WINDOW. A name added or moved here needs the same change in those constants and in
// ATOM_COUNT.
constexpr const char* ATOM_NAMES[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_PID",
    "_NET_WM_ICON",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_ACTIVE_WINDOW",
    "_NET_STARTUP_ID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
};

} // namespace

CX11Window::CX11Window(CX11Display& display) : m_display(display), m_x(display.Get()) {}

CX11Window::~CX11Window() {
    Destroy();
}

// Runs inside whichever Xlib call met the break, so it makes no X call and just posts a message.
void CX11Window::OnLost(void*) {
    // The program closes through its exit path.
    (void)CMessageQueue::Instance().Post(MAIN_WINDOW, WM_CLOSE);
}

bool CX11Window::IsLost() const {
    return m_display.IsLost();
}

bool CX11Window::Create(const CString& title, const Rect& place, std::int32_t minSide) {
    if (!m_x || IsLost())
        return false;
    // Comes first, since SetProperties and the event handling compare and write these atoms.
    XInternAtoms(m_x, const_cast<char**>(ATOM_NAMES), ATOM_COUNT, False, m_atoms);
    const int screen = DefaultScreen(m_x);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(m_x, screen);
    // Button1MotionMask reports motion while the left button is held, not the free pointer.
    // StructureNotifyMask brings the configure and destroy events that HandleEvent relies on.
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask |
                            ButtonReleaseMask | Button1MotionMask | FocusChangeMask;
    // The server refuses a window with a side of 0, hence the minimum of 1.
    m_window = XCreateWindow(m_x, RootWindow(m_x, screen), place.left, place.top,
                             static_cast<unsigned>(std::max(1, place.Width())),
                             static_cast<unsigned>(std::max(1, place.Height())), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (!m_window) {
        Trace(u"Error: XCreateWindow failed\n");
        return false;
    }
    m_place = place;
    m_gc = XCreateGC(m_x, m_window, 0, nullptr);
    SetProperties(title, place, minSide);
    m_display.SetOnLost(&CX11Window::OnLost, this);
    m_input.Attach(m_x, m_window);
    // Non-blocking, so neither Wake nor the read in WaitEvents can hang on it.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Trace(u"Info: Video driver: x11 (Xlib%s)\n", m_display.HasSharedMemory() ? ", shared memory" : "");
    return true;
}

void CX11Window::SetProperties(const CString& title, const Rect& place, std::int32_t minSide) {
    const std::string name = title.ToUtf8();
    // XA_STRING stands for Latin-1, whose bytes agree with UTF-8 just in the ASCII range. A title
    // with other characters is marked as UTF8_STRING instead.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.c_str());
    const int length = static_cast<int>(name.size());
    XChangeProperty(m_x, m_window, XA_WM_NAME, ascii ? XA_STRING : m_atoms[UTF8_STRING], 8, PropModeReplace,
                    bytes, length);
    XChangeProperty(m_x, m_window, m_atoms[NET_WM_NAME], m_atoms[UTF8_STRING], 8, PropModeReplace, bytes,
                    length);
    XSizeHints* size = XAllocSizeHints();
    XWMHints* hints = XAllocWMHints();
    XClassHint* cls = XAllocClassHint();
    if (size && hints && cls) {
        size->flags = PPosition | PSize | PMinSize | PWinGravity;
        size->x = place.left;
        size->y = place.top;
        size->width = place.Width();
        size->height = place.Height();
        size->min_width = size->min_height = minSide;
        // place describes the window's inside; with static gravity a frame added by the window
        // manager does not shift it.
        size->win_gravity = StaticGravity;
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        cls->res_name = const_cast<char*>(APP_ID);
        cls->res_class = const_cast<char*>(APP_ID);
        // The null names leave the title written above alone.
        XSetWMProperties(m_x, m_window, nullptr, nullptr, nullptr, 0, size, hints, cls);
    }
    XFree(size);
    XFree(hints);
    XFree(cls);
    Atom protocols[] = {m_atoms[WM_DELETE_WINDOW], m_atoms[NET_WM_PING]};
    XSetWMProtocols(m_x, m_window, protocols, 2);
    // Xlib reads format 32 data as longs, so the id must be a long; from an int it would read past
    // the value where long is 64 bits wide.
    const long pid = getpid();
    XChangeProperty(m_x, m_window, m_atoms[NET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(m_x, m_window, m_atoms[NET_WM_WINDOW_TYPE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&m_atoms[NET_WM_WINDOW_TYPE_NORMAL]), 1);
    // Named before the window maps, so that the window manager ties the window to the launch.
    const std::string& launch = m_display.LaunchId();
    if (!launch.empty())
        XChangeProperty(m_x, m_window, m_atoms[NET_STARTUP_ID], m_atoms[UTF8_STRING], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(launch.data()),
                        static_cast<int>(launch.size()));
}

// Can run twice, as the destructor calls it too: the descriptor is set to -1 and m_window to 0,
// and a second call stops at that check.
void CX11Window::Destroy() {
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    if (!m_window)
        return;
    const bool lost = IsLost();
    // Removed before the teardown, so that a break from here on does not call back into a window
    // that is going away.
    m_display.SetOnLost(nullptr, nullptr);
    m_input.Close(lost);
    if (lost) {
        // Only what lives here goes; what Xlib holds of the dead connection
        // goes with the process.
        if (m_image) {
            if (m_shared) {
                // The pixels belong to the segment, not to the heap, so they are unmapped and the
                // pointer cleared before XDestroyImage.
                shmdt(m_shm.shmaddr);
                m_image->data = nullptr;
            }
            XDestroyImage(m_image); // no request: the image lives in this process
        }
        m_image = nullptr;
        m_shared = false;
        m_window = 0;
        return;
    }
    FreeImage();
    XFreeGC(m_x, m_gc);
    // A window that another client destroyed no longer exists on the server, and destroying it
    // again would be a protocol error.
    if (!m_gone)
        XDestroyWindow(m_x, m_window);
    // Waits until the server has worked through the requests above.
    XSync(m_x, False);
    m_window = 0;
    m_gc = nullptr;
}

Rect CX11Window::UsableDesktop() const {
    return m_display.Usable();
}

Rect CX11Window::DisplayBounds() const {
    return m_display.Bounds();
}

// rgba must hold width * height * 4 bytes, in the order red, green, blue, alpha. A 16x16 icon
// gives 2 + 256 = 258 entries.
void CX11Window::SetIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) {
    // _NET_WM_ICON: width, height, then 0xAARRGGBB per pixel, each in a long.
    std::vector<long> data;
    data.reserve(2 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    data.push_back(width);
    data.push_back(height);
    for (std::int32_t i = 0; i < width * height; ++i) {
        const std::uint8_t* p = rgba + std::ptrdiff_t(i) * 4;
        // The bytes 11 22 33 FF (hex) become 0xFF112233: alpha moves to the top, and blue ends up
        // lowest.
        data.push_back(static_cast<long>((std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                         (std::uint32_t(p[1]) << 8) | p[2]));
    }
    XChangeProperty(m_x, m_window, m_atoms[NET_WM_ICON], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void CX11Window::Map() {
    if (IsLost() || m_gone)
        return;
    XMapRaised(m_x, m_window);
    m_mapped = true;
    // The launch ends after the map request, so the server handles them in that order.
    // SetProperties has already put the id on the window.
    m_display.EndLaunch();
    XFlush(m_x);
}

void CX11Window::Raise() {
    if (IsLost() || m_gone)
        return;
    // Out of the task bar, to the front, and the focus asked of the window manager.
    XMapRaised(m_x, m_window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = m_atoms[NET_ACTIVE_WINDOW];
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    // Goes to the root window with the masks that a window manager listens for; the server itself
    // does not act on it.
    XSendEvent(m_x, DefaultRootWindow(m_x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_x);
}

// HandleEvent keeps the size in m_place up to date but not the position, so the position is asked
// of the server. An inside at (100, 80) with a size of 640x480 gives {100, 80, 740, 560}.
Rect CX11Window::Place() const {
    if (IsLost() || m_gone)
        return m_place;
    // Where the window's inside lies on the screen, whatever frame a window manager put around it.
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_x, m_window, DefaultRootWindow(m_x), 0, 0, &x, &y, &child))
        return m_place;
    return {x, y, x + m_place.Width(), y + m_place.Height()};
}

// The new size is stored at once, so a configure event that confirms it brings no OnResized, while
// one with another size does.
void CX11Window::SetPlace(const Rect& place) {
    if (IsLost() || m_gone || place.IsEmpty())
        return;
    XMoveResizeWindow(m_x, m_window, place.left, place.top, static_cast<unsigned>(place.Width()),
                      static_cast<unsigned>(place.Height()));
    // Without a window manager the server does as asked; one that does
    // otherwise says so with the configure event.
    m_place = place;
}

void CX11Window::SetFullScreen(bool on) {
    if (IsLost() || m_gone)
        return;
    // Records what was asked for, not what the window manager did; OnResized passes it on.
    m_fullScreen = on;
    // The window manager's full screen (EWMH); without one the window stays as it is.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = m_atoms[NET_WM_STATE];
    event.xclient.format = 32;
    // 1 adds the state and 0 removes it. l[2] stays 0, as no second state changes, and the 1 in
    // l[3] marks a request from an application.
    event.xclient.data.l[0] = on ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(m_atoms[NET_WM_STATE_FULLSCREEN]);
    event.xclient.data.l[3] = 1;
    XSendEvent(m_x, DefaultRootWindow(m_x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_x);
}

// Read from the stored place, without a round trip to the server.
void CX11Window::RealSize(std::int32_t& width, std::int32_t& height) const {
    width = m_place.Width();
    height = m_place.Height();
}

// Replaces the old image. Shared memory is tried first, and when one of its steps fails the code
// falls through to a plain image; false means that neither worked or that a side was not positive.
bool CX11Window::MakeImage(std::int32_t width, std::int32_t height) {
    FreeImage();
    if (width <= 0 || height <= 0)
        return false;
    Visual* visual = DefaultVisual(m_x, DefaultScreen(m_x));
    const int depth = DefaultDepth(m_x, DefaultScreen(m_x));
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    if (m_display.HasSharedMemory()) {
        m_shm = XShmSegmentInfo{};
        m_image = XShmCreateImage(m_x, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &m_shm, w, h);
        if (m_image) {
            // The segment is sized after XShmCreateImage, which sets bytes_per_line: 640x480 at 32
            // bits per pixel needs 2560 * 480 = 1228800 bytes.
            m_shm.shmid =
                shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * h, IPC_CREAT | 0600);
            // shmat reports failure as -1, and a failed shmget gets the same value here, so one
            // test below covers both.
            m_shm.shmaddr = m_shm.shmid >= 0 ? static_cast<char*>(shmat(m_shm.shmid, nullptr, 0))
                                             : reinterpret_cast<char*>(-1);
            if (m_shm.shmaddr != reinterpret_cast<char*>(-1)) {
                m_image->data = m_shm.shmaddr;
                m_shm.readOnly = False;
                const bool attached = XShmAttach(m_x, &m_shm);
                // Waits until the server has handled the attach, so that the removal of the id
                // below cannot overtake it.
                XSync(m_x, False);
                // Gone from the system once both sides let go.
                shmctl(m_shm.shmid, IPC_RMID, nullptr);
                // The XSync above may itself have found the connection broken.
                if (attached && !IsLost()) {
                    m_shared = true;
                    return true;
                }
                shmdt(m_shm.shmaddr);
            } else if (m_shm.shmid >= 0) {
                shmctl(m_shm.shmid, IPC_RMID, nullptr);
            }
            // The segment is gone by now, so the image must not keep pointing at it.
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
        }
    }
    // A plain image, sent through the connection.
    m_image = XCreateImage(m_x, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, w, h, 32, 0);
    if (!m_image)
        return false;
    // From calloc, because XDestroyImage releases the pixels with free. Zeroed pixels show as
    // black until something is drawn.
    m_image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(m_image->bytes_per_line), h));
    if (!m_image->data) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    return true;
}

void CX11Window::FreeImage() {
    if (!m_image)
        return;
    if (m_shared) {
        // The server lets go first, and XSync waits for it, so no put still reads the pixels when
        // they are unmapped here.
        XShmDetach(m_x, &m_shm);
        XSync(m_x, False);
        shmdt(m_shm.shmaddr);
        m_image->data = nullptr;
    }
    XDestroyImage(m_image); // frees a plain image's pixels too
    m_image = nullptr;
    m_shared = false;
}

bool CX11Window::BeginDraw(WindowPixels& target, bool& fresh) {
    if (IsLost() || m_gone)
        return false;
    // fresh tells the caller that the image is new and holds nothing of the last frame. An image
    // of 640x480 for a window that is now 800x600 is replaced.
    fresh = !m_image || m_image->width != m_place.Width() || m_image->height != m_place.Height();
    if (fresh && !MakeImage(m_place.Width(), m_place.Height())) {
        Trace(u"Error: CX11Window: no image of %dx%d\n", m_place.Width(), m_place.Height());
        return false;
    }
    return ShownPixels(target);
}

void CX11Window::PutRect(const Rect& r) {
    // Cut to the image, since reading outside it is an error: {-10, 5, 50, 500} in a 640x480 image
    // becomes {0, 5, 50, 480}. Needs m_image, which Present has checked.
    const Rect clipped{std::max(0, r.left), std::max(0, r.top), std::min(m_image->width, r.right),
                       std::min(m_image->height, r.bottom)};
    if (clipped.IsEmpty())
        return;
    const auto w = static_cast<unsigned>(clipped.Width()), h = static_cast<unsigned>(clipped.Height());
    // False asks for no completion event; Present waits with XSync instead. Image and window share
    // the same coordinates.
    if (m_shared)
        XShmPutImage(m_x, m_window, m_gc, m_image, clipped.left, clipped.top, clipped.left, clipped.top, w, h,
                     False);
    else
        XPutImage(m_x, m_window, m_gc, m_image, clipped.left, clipped.top, clipped.left, clipped.top, w, h);
}

void CX11Window::Present(const std::vector<Rect>& rects, bool all) {
    if (IsLost() || m_gone || !m_image)
        return;
    if (all)
        PutRect({0, 0, m_image->width, m_image->height});
    else
        for (const Rect& r : rects)
            PutRect(r);
    // The server has read the shared pixels before the next frame draws into them.
    if (m_shared)
        XSync(m_x, False);
    else
        XFlush(m_x);
}

// Lends out the image's own memory, which stays valid until FreeImage runs, also by way of
// MakeImage. The pitch counts bytes, not pixels.
bool CX11Window::ShownPixels(WindowPixels& shown) const {
    if (!m_image || !m_image->data)
        return false;
    shown.pixels = reinterpret_cast<std::uint32_t*>(m_image->data);
    shown.pitch = m_image->bytes_per_line;
    shown.width = m_image->width;
    shown.height = m_image->height;
    return true;
}

void CX11Window::Wake() {
    if (m_wakeFd < 0)
        return;
    // eventfd adds the writes up until they are read, so a wake before the wait is not lost, and
    // several together end one wait.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof(one));
}

// Waits for an X event, a Wake or the timeout, where a negative one means no limit, then handles
// what is queued. It can return without having called the sink.
void CX11Window::WaitEvents(std::int64_t timeoutMs, IWindowEvents& sink) {
    if (IsLost()) {
        // The close is posted; until the window is gone there is nothing to wait for here.
        usleep(static_cast<useconds_t>(timeoutMs < 0 ? 10000 : std::min<std::int64_t>(timeoutMs, 10) * 1000));
        return;
    }
    // XPending sends the buffered requests and counts events that Xlib has already read. poll sees
    // just the socket and would sleep over those.
    if (XPending(m_x) == 0 && !IsLost()) {
        // poll takes an int, so a longer wait is cut to the largest one instead of wrapping round.
        const int timeout =
            timeoutMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeoutMs, 0x7FFFFFFF));
        // poll skips a negative descriptor, so without an eventfd the wait still works for X
        // events and the timeout.
        pollfd p[2] = {{ConnectionNumber(m_x), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(p, 2, timeout) > 0 && (p[1].revents & POLLIN)) {
            // Reading sets the counter back to 0; left unread, it would end the next poll at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(m_wakeFd, &count, sizeof(count));
        }
    }
    // Tested again on each round, because handling an event can be what discovers the loss.
    while (!IsLost() && XPending(m_x) > 0) {
        XEvent event;
        XNextEvent(m_x, &event);
        HandleEvent(event, sink);
    }
}

// One press can give both a key and text, in that order. Keycode 0 comes from an input method with
// finished text, so it names no key.
void CX11Window::HandleKey(XKeyEvent& key, IWindowEvents& sink) {
    KeySym sym = NoSymbol;
    const std::string text = m_input.Lookup(key, sym);
    // The key's unshifted symbol names it, as a keyboard's label does.
    if (key.keycode != 0) {
        // The modifiers travel beside the symbol: on a US keyboard Shift+1 is looked up as "1"
        // with the shift flag set, while the text is "!".
        if (const std::uint32_t code = X11KeyOf(XLookupKeysym(&key, 0), (key.state & ShiftMask) != 0,
                                                (key.state & ControlMask) != 0, (key.state & Mod1Mask) != 0))
            sink.OnKey(code);
    }
    // Control characters are keys, not text.
    const auto first = text.empty() ? 0u : static_cast<unsigned char>(text[0]);
    // Enter types 0x0D and is dropped, while "é" starts with the byte 0xC3 and passes, as the cast
    // to unsigned keeps it from counting as negative. Empty text gives 0 and is dropped as well.
    if (first >= 0x20 && first != 0x7F)
        sink.OnText(text.c_str());
}

void CX11Window::HandleMessage(const XClientMessageEvent& message, IWindowEvents& sink) {
    if (message.message_type != m_atoms[WM_PROTOCOLS])
        return;
    const auto protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == m_atoms[WM_DELETE_WINDOW]) {
        sink.OnClose();
    } else if (protocol == m_atoms[NET_WM_PING]) {
        // The window manager asks whether the program still answers.
        XEvent reply{};
        // The message goes back whole, so that the window manager recognises its ping; just the
        // window field changes, to the root.
        reply.xclient = message;
        reply.xclient.window = DefaultRootWindow(m_x);
        XSendEvent(m_x, reply.xclient.window, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &reply);
    }
}

void CX11Window::HandleEvent(XEvent& event, IWindowEvents& sink) {
    // Must come before Filter: a dead key has to find the method with the compose table already
    // open, or its sequence would not start there.
    if (event.type == KeyPress)
        m_input.Prepare(event.xkey);
    // An event that the method takes is used up, so a key in the middle of a composed sequence
    // reaches the sink neither as key nor as text.
    if (m_input.Filter(event))
        return;
    switch (event.type) {
    case KeyPress:
        HandleKey(event.xkey, sink);
        break;
    case ButtonPress:
    case ButtonRelease:
        // X reports a wheel step as a press and a release of button 4 (up) or 5 (down). Counting
        // the press alone gives one step, not two.
        if (event.xbutton.button == Button1)
            sink.OnButton(event.type == ButtonPress, event.xbutton.x, event.xbutton.y);
        else if (event.type == ButtonPress &&
                 (event.xbutton.button == Button4 || event.xbutton.button == Button5))
            sink.OnWheel(event.xbutton.button == Button4 ? 1 : -1, event.xbutton.x, event.xbutton.y);
        break;
    case MotionNotify:
        // Only where the pointer is now.
        while (XCheckTypedWindowEvent(m_x, m_window, MotionNotify, &event)) {
        }
        // Each successful check above overwrote the event with a later motion, and the failing one
        // left it alone, so this is the newest position.
        sink.OnMotion(event.xmotion.x, event.xmotion.y);
        break;
    case FocusIn:
    case FocusOut:
        // A keyboard grab, as for a window manager's shortcut, reports focus out and in although
        // the focus stays. The two details concern a child window and the pointer, not this
        // window's own focus.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer)
            break;
        m_input.Focus(event.type == FocusIn);
        sink.OnFocus(event.type == FocusIn);
        break;
    case Expose:
        // count tells how many expose events of the same series still follow, so the window is
        // redrawn once, at the last.
        if (event.xexpose.count == 0)
            sink.OnExposed();
        break;
    case ConfigureNotify:
        // A mere move ends here, as the size is the same; Place asks for the position when it is
        // needed.
        if (event.xconfigure.window == m_window &&
            (event.xconfigure.width != m_place.Width() || event.xconfigure.height != m_place.Height())) {
            // Stored before OnResized, so that RealSize and BeginDraw already see the new size if
            // the sink calls them.
            m_place.right = m_place.left + event.xconfigure.width;
            m_place.bottom = m_place.top + event.xconfigure.height;
            sink.OnResized(event.xconfigure.width, event.xconfigure.height, m_fullScreen);
        }
        break;
    case ClientMessage:
        HandleMessage(event.xclient, sink);
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == m_window && !m_gone) {
            Trace(u"Warning: The window was destroyed by another client\n");
            // Set before OnClose, so that drawing or Destroy in answer to it sends nothing to the
            // window that is gone.
            m_gone = true;
            sink.OnClose();
        }
        break;
    case MappingNotify:
        // Xlib keeps a copy of the keyboard layout; without this, the lookups would go on using
        // the old one after a change.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    default:
        break;
    }
}
