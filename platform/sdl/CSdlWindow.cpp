/*
 * Runs one desktop window through SDL: it creates and places the window, lends its pixels for
 * drawing, and turns SDL events into calls on an IWindowEvents sink. A frame goes from BeginDraw,
 * which caches the window surface and may put a staging surface in front of it, to Present, which
 * copies and sends the changed parts. WaitEvents sleeps until an event, a Wake or the timeout,
 * then drains the queue. Create must come before drawing or waiting. After a lost X connection
 * Destroy drops its SDL pointers without freeing them.
 */
#include "platform/sdl/CSdlWindow.h"

#include "platform/CMessageQueue.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/sdl/X11Connection.h"
#include "platform/sdl/X11Startup.h"

#include <SDL.h>

#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The part of the desktop that windows may use (without panels and docks).
Rect UsableDesktopOf(SDL_Window* window) {
    // SDL answers -1 when it cannot tell the display; max turns that into display 0, which also
    // serves before a window exists.
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        SDL_GetDisplayBounds(display, &usable);
    // Rect holds edges, not sizes: a usable area at x 1920 that is 1280 wide gets right = 3200.
    return {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
}

// The window went away under us: the program closes through its exit path.
void OnWindowGone() {
    (void)CMessageQueue::Instance().Post(MAIN_WINDOW, WM_CLOSE);
}

// The key as WM_KEYDOWN carries it, or 0 for a key the program has no number for.
std::uint32_t KeyOf(const SDL_Keysym& keysym) {
    const SDL_Keycode sym = keysym.sym;
    std::uint32_t code = 0;
    // SDL gives a letter key its lower-case code whatever Shift does, so C becomes 'A' + 2 = 67
    // either way and only the modifier bits tell the two apart.
    if (sym >= SDLK_a && sym <= SDLK_z)
        code = static_cast<std::uint32_t>('A' + (sym - SDLK_a));
    else if (sym >= SDLK_0 && sym <= SDLK_9)
        code = static_cast<std::uint32_t>('0' + (sym - SDLK_0));
    else if (sym >= SDLK_F1 && sym <= SDLK_F12)
        code = VK_F1 + static_cast<std::uint32_t>(sym - SDLK_F1);
    else {
        static constexpr std::pair<SDL_Keycode, std::uint32_t> NAMED[] = {
            {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN},
            {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
            {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},
            {SDLK_HOME, VK_HOME},       {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},
            {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},     {SDLK_DELETE, VK_DELETE},
        };
        for (const auto& [from, to] : NAMED) {
            if (from == sym)
                code = to;
        }
    }
    // Leaves before the modifiers are added, or an unknown key held with Ctrl would give a nonzero
    // value and reach OnKey.
    if (code == 0)
        return 0;
    const std::uint16_t mod = keysym.mod;
    return code | (mod & KMOD_SHIFT ? KEYMOD_SHIFT : 0) | (mod & KMOD_CTRL ? KEYMOD_CTRL : 0) |
           (mod & KMOD_ALT ? KEYMOD_ALT : 0);
}

} // namespace

CSdlWindow::CSdlWindow() = default;

// Destroy resets the fields it frees, so running it again here after an explicit call frees
// nothing twice.
CSdlWindow::~CSdlWindow() {
    Destroy();
}

void CSdlWindow::SurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

bool CSdlWindow::Create(const CString& title, const Rect& place, std::int32_t minSide) {
    m_wakeEvent = SDL_RegisterEvents(1);
    // The window stays hidden until Map, so the minimum size and an icon can be set before it
    // shows.
    m_window = SDL_CreateWindow(title.ToUtf8().c_str(), place.left, place.top, place.Width(), place.Height(),
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        Trace(u"Error: SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, minSide, minSide);
    x11::AdoptStartupId(m_window);
    SDL_StartTextInput();
    // The watch reads the display and window id out of the SDL window, so it has to follow the
    // creation. Outside X11 it returns false and m_wakeFd stays -1, which sends Wake and
    // WaitEvents through SDL's own queue.
    if (x11::WatchConnection(m_window, OnWindowGone)) {
        Trace(u"Info: Watching the X connection\n");
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    return true;
}

void CSdlWindow::Destroy() {
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    if (IsLost()) {
        // What SDL holds of the dead connection goes with the process.
        (void)m_staging.release();
        m_surface = nullptr;
        m_window = nullptr;
        return;
    }
    m_staging.reset();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        x11::Sync();
    }
    m_window = nullptr;
    // SDL freed this surface together with the window.
    m_surface = nullptr;
}

// Once the X connection broke, nothing may call SDL's video again: the calls
// would hang on the dead connection.
bool CSdlWindow::IsLost() const {
    return x11::IsConnectionLost();
}

Rect CSdlWindow::UsableDesktop() const {
    return UsableDesktopOf(m_window);
}

Rect CSdlWindow::DisplayBounds() const {
    const int display = m_window ? std::max(0, SDL_GetWindowDisplayIndex(m_window)) : 0;
    SDL_Rect bounds{0, 0, 0, 0};
    // Unlike UsableDesktop this has no fallback size: a failure gives a default Rect.
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        return {};
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

void CSdlWindow::SetIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) {
    // The surface only wraps the caller's bytes, and freeing it leaves them alone. A row is width
    // * 4 bytes, so 128 for an icon 32 wide.
    const std::unique_ptr<SDL_Surface, SurfaceFree> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
    if (icon)
        SDL_SetWindowIcon(m_window, icon.get());
}

void CSdlWindow::Map() {
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    x11::CompleteStartup(m_window);
}

void CSdlWindow::Raise() {
    // Raising alone would leave a minimized window minimized. Restoring also takes a maximized
    // window back to its normal size.
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

Rect CSdlWindow::Place() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    return {x, y, x + w, y + h};
}

void CSdlWindow::SetPlace(const Rect& place) {
    SDL_SetWindowSize(m_window, place.Width(), place.Height());
    SDL_SetWindowPosition(m_window, place.left, place.top);
}

void CSdlWindow::SetFullScreen(bool on) {
    // The desktop variant keeps the display's current mode and stretches the window over it.
    SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Under X the window system is asked, since SDL reports full screen as done
// even when no window manager carried it out.
void CSdlWindow::RealSize(std::int32_t& width, std::int32_t& height) const {
    // Zeroed first, so without a window or after a lost connection the caller gets 0 x 0.
    width = height = 0;
    if (!m_window || IsLost())
        return;
    if (!x11::WindowSize(width, height))
        SDL_GetWindowSize(m_window, &width, &height);
}

double CSdlWindow::PixelRatio() const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    if (!m_window || IsLost())
        return 1.0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
    // Window units can be larger than pixels on a high-DPI display: 1600 pixels across 800 units
    // give 2.0. Only the widths are compared.
    return ww > 0 && pw > 0 ? static_cast<double>(pw) / ww : 1.0;
}

bool CSdlWindow::BeginDraw(WindowPixels& target, bool& fresh) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        Trace(u"Error: SDL_GetWindowSurface: %s\n", SDL_GetError());
        return false;
    }
    // The size is compared too, since a new surface may be allocated at the address of the old
    // one. When fresh is set, nothing drawn earlier can be counted on.
    fresh = surface != m_surface || surface->w != m_surfaceWidth || surface->h != m_surfaceHeight;
    if (fresh) {
        m_surface = surface;
        m_surfaceWidth = surface->w;
        m_surfaceHeight = surface->h;
        m_staging.reset();
        // Both formats keep red, green and blue in the same bits of a 32-bit pixel and differ only
        // in the top byte, so either can be drawn into directly.
        if (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
            surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            m_staging.reset(
                SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888));
            if (!m_staging)
                return false;
        }
    }
    return ShownPixels(target);
}

void CSdlWindow::Present(const std::vector<Rect>& rects, bool all) {
    // After a resize SDL makes a new surface and the cached pointer is stale; it is only compared
    // here, not followed.
    if (!m_surface || SDL_GetWindowSurface(m_window) != m_surface)
        return; // resized meanwhile: the paint that follows brings it all
    if (m_staging) {
        // Converted to the window's format, only where drawn.
        if (all) {
            SDL_BlitSurface(m_staging.get(), nullptr, m_surface, nullptr);
        } else {
            for (const Rect& r : rects) {
                // SDL writes the clipped result back into the destination rectangle, so each blit
                // gets its own copy.
                SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
                SDL_BlitSurface(m_staging.get(), &area, m_surface, &area);
            }
        }
    }
    if (all) {
        SDL_UpdateWindowSurface(m_window);
        return;
    }
    std::vector<SDL_Rect> sdlRects;
    sdlRects.reserve(rects.size());
    for (const Rect& r : rects)
        sdlRects.push_back(SDL_Rect{r.left, r.top, r.Width(), r.Height()});
    SDL_UpdateWindowSurfaceRects(m_window, sdlRects.data(), static_cast<int>(sdlRects.size()));
}

bool CSdlWindow::ShownPixels(WindowPixels& shown) const {
    // Staging wins where it exists, since the window's surface then has another pixel format.
    SDL_Surface* surface = m_staging ? m_staging.get() : m_surface;
    if (!m_window || !surface)
        return false;
    shown.pixels = static_cast<std::uint32_t*>(surface->pixels);
    // The pitch counts bytes while pixels points to 32-bit values: a row 100 pixels wide takes at
    // least 400.
    shown.pitch = surface->pitch;
    shown.width = surface->w;
    shown.height = surface->h;
    return true;
}

void CSdlWindow::Wake() {
    if (m_wakeFd >= 0) {
        // An eventfd takes exactly eight bytes and adds them to its counter. If the counter is
        // full the write fails, but the descriptor is readable then anyway, so the wake is not
        // lost.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof(one));
        return;
    }
    if (IsLost())
        return;
    SDL_Event e{};
    e.type = m_wakeEvent;
    SDL_PushEvent(&e);
}

void CSdlWindow::WaitEvents(std::int64_t timeoutMs, IWindowEvents& sink) {
    // The pause is capped at 10 ms to keep the caller's loop from spinning: -1 and 500 both wait
    // 10, while 3 waits 3.
    if (IsLost()) {
        // The close is posted; until the window is gone there is nothing to wait for here.
        SDL_Delay(static_cast<std::uint32_t>(timeoutMs < 0 ? 10 : std::min<std::int64_t>(timeoutMs, 10)));
        return;
    }
    SDL_Event e;
    // A negative timeout means no limit; longer ones are cut to what an int holds.
    const int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeoutMs, 0x7FFFFFFF));
    if (m_wakeFd < 0) {
        if (SDL_WaitEventTimeout(&e, timeout) == 0)
            return;
        HandleEvent(e, sink);
    } else {
        // On X11 the wait is ours, on the connection and the wake descriptor:
        // SDL's own wait wakes itself through a second connection that no
        // handler of ours watches, and that ends the process when it breaks.
        SDL_PumpEvents();
        // Pumping may already have moved events from the socket into SDL's queue, where poll would
        // not see them, so it sleeps only if that queue is empty.
        if (!IsLost() && SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
            // Requests still buffered in Xlib would get no answer from the server during the
            // sleep.
            x11::Flush();
            pollfd p[2] = {{x11::ConnectionFd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            // Reading sets the counter back to zero, or the next poll would return at once. Three
            // wakes before it add up to 3 and are cleared by one read.
            if (poll(p, 2, timeout) > 0 && (p[1].revents & POLLIN)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(m_wakeFd, &count, sizeof(count));
            }
        }
    }
    // Checked before every poll, since handling one event can reveal the loss.
    while (!IsLost() && SDL_PollEvent(&e))
        HandleEvent(e, sink);
}

void CSdlWindow::HandleWindowEvent(const SDL_Event& e, IWindowEvents& sink) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        sink.OnClose();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // This event follows resizes by the program as well as by the user. The full screen
        // constant spans two bits, and either one counts.
        sink.OnResized(e.window.data1, e.window.data2,
                       (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        sink.OnExposed();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sink.OnFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sink.OnFocus(false);
        break;
    default:
        break;
    }
}

void CSdlWindow::HandleEvent(const SDL_Event& e, IWindowEvents& sink) {
    if (IsLost())
        return;
    switch (e.type) {
    case SDL_SYSWMEVENT:
        x11::OnSystemEvent(e);
        break;
    case SDL_QUIT:
        // SDL by default also sends a quit after the last window's close event, so the sink can
        // hear OnClose twice for one click.
        sink.OnClose();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e, sink);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            sink.OnButton(e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        sink.OnMotion(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEWHEEL:
        // With flipped scrolling SDL reports the opposite sign, so -1 is turned back into 1.
        sink.OnWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y, e.wheel.mouseX,
                     e.wheel.mouseY);
        break;
    case SDL_TEXTINPUT:
        sink.OnText(e.text.text);
        break;
    case SDL_KEYDOWN:
        if (const std::uint32_t key = KeyOf(e.key.keysym))
            sink.OnKey(key);
        break;
    default:
        break;
    }
}
