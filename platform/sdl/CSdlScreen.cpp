#include "platform/sdl/CSdlScreen.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Rotation.h"
#include "platform/Trace.h"
#include "platform/Utf.h"
#include "platform/sdl/X11Connection.h"
#include "platform/sdl/X11InputMethod.h"
#include "platform/sdl/X11Startup.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The window icon in the icon theme, from the program folder: installed, or
// built beside it. A window without it shows the desktop's default.
#ifndef JW_INSTALLED_ICON
#define JW_INSTALLED_ICON "../icons/hicolor/128x128/apps/org.jadewick.jadewick.png"
#endif
#ifndef JW_BUILT_ICON
#define JW_BUILT_ICON JW_INSTALLED_ICON
#endif
constexpr const char* ICON_FILES[] = {JW_INSTALLED_ICON, JW_BUILT_ICON};

// The part of the desktop that windows may use (without panels and docks).
Rect UsableDesktop(SDL_Window* window) {
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        SDL_GetDisplayBounds(display, &usable);
    return {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
}

Rect Centred(std::int32_t width, std::int32_t height, const Rect& usable) {
    const std::int32_t left = usable.left + (usable.Width() - width) / 2;
    const std::int32_t top = usable.top + (usable.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The desktop file's id: the compositor and the window manager find the
// launcher's icon and name by it.
#ifndef JW_APP_ID
#define JW_APP_ID "org.jadewick.jadewick"
#endif
constexpr char APP_ID[] = JW_APP_ID;

// Once the X connection broke, nothing may call SDL's video again: the calls
// would hang on the dead connection.
bool DisplayLost() {
    return x11::IsConnectionLost();
}

// The window went away under us: the program closes through its exit path.
void OnWindowGone() {
    (void)CMessageQueue::Instance().Post(MAIN_WINDOW, WM_CLOSE);
}

// What SDL's X11 start costs the game without need, set before it starts:
// - with no session bus announced, libdbus would launch one (dbus-launch
//   --autolaunch) for the screensaver and input-method calls, which the game
//   does not need: those only matter where a desktop runs a bus, and then the
//   address is set;
// - the input method that reads the locale's compose table (from the first
//   dead key on, X11InputMethod.h) parses a text file of some 6000 lines;
//   libX11 keeps a parsed copy in XCOMPOSECACHE, which is ours unless the
//   user named one (libX11 uses no cache for root).
void PrepareVideoEnvironment() {
    const auto isSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    for (const char* name : {"SDL_VIDEO_WAYLAND_WMCLASS", "SDL_VIDEO_X11_WMCLASS"}) {
        if (!isSet(name))
            ::setenv(name, APP_ID, 1);
    }
    if (!isSet("DBUS_SESSION_BUS_ADDRESS"))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (!isSet("XCOMPOSECACHE")) {
        const CString cache = GetUserCacheDirectory() + u"compose";
        if (Succeeded(CreateFolders(cache)))
            ::setenv("XCOMPOSECACHE", cache.ToUtf8().c_str(), 1);
    }
}

// The key as WM_KEYDOWN carries it, or 0 for a key the program has no number for.
std::uint32_t KeyOf(const SDL_Keysym& keysym) {
    const SDL_Keycode sym = keysym.sym;
    std::uint32_t code = 0;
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
    if (code == 0)
        return 0;
    const std::uint16_t mod = keysym.mod;
    return code | (mod & KMOD_SHIFT ? KEYMOD_SHIFT : 0) | (mod & KMOD_CTRL ? KEYMOD_CTRL : 0) |
           (mod & KMOD_ALT ? KEYMOD_ALT : 0);
}

} // namespace

CSdlScreen::CSdlScreen(std::int32_t zoom) : m_requestedZoom(zoom) {}

CSdlScreen::~CSdlScreen() {
    Close();
}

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
    if (x11::DeferComposeTable())
        Trace(u"Info: The compose table waits for the first dead key\n");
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
    if (DisplayLost())
        return;
    SDL_Quit();
}

HRESULT CSdlScreen::Open(const CString& title, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    m_width = width;
    m_height = height;
    // Sized and placed when it shows (ShowNow), in the shape it shows then.
    m_windowedWidth = m_openedWidth = width;
    m_windowedHeight = m_openedHeight = height;
    const Rect place = Centred(width, height, UsableDesktop(nullptr));
    m_wakeEvent = SDL_RegisterEvents(1);
    m_window = SDL_CreateWindow(title.ToUtf8().c_str(), place.left, place.top, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        Trace(u"Error: SDL_CreateWindow: %s\n", SDL_GetError());
        return E_FAIL;
    }
    const int smallest = std::max(32, std::min(width, height) / 4);
    SDL_SetWindowMinimumSize(m_window, smallest, smallest);
    LoadIcon();
    x11::AdoptStartupId(m_window);
    SDL_StartTextInput();
    if (x11::WatchConnection(m_window, OnWindowGone)) {
        Trace(u"Info: Watching the X connection\n");
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    return S_OK;
}

void CSdlScreen::LoadIcon() {
    const std::string folder = GetAppDirectory().ToUtf8();
    std::string path;
    png_image image{};
    const bool found = std::any_of(std::begin(ICON_FILES), std::end(ICON_FILES), [&](const char* file) {
        path = folder + file;
        image = png_image{};
        image.version = PNG_IMAGE_VERSION;
        return png_image_begin_read_from_file(&image, path.c_str()) != 0;
    });
    if (!found)
        return; // no icon (or not a PNG): the desktop's default
    image.format = PNG_FORMAT_RGBA;
    const int side = 1024;
    if (image.width == 0 || image.height == 0 || image.width > side || image.height > side) {
        png_image_free(&image);
        return;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        Trace(u"Warning: the window icon %s could not be read\n", path);
        return;
    }
    const std::unique_ptr<SDL_Surface, SurfaceFree> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
        static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32));
    if (icon)
        SDL_SetWindowIcon(m_window, icon.get());
}

void CSdlScreen::Show() {
    // The first picture maps it: by then the saved orientation has given the window its shape.
    m_showPending = m_window != nullptr;
}

void CSdlScreen::ShowNow() {
    m_showPending = false;
    if (!m_window || DisplayLost())
        return;
    const Rect usable = UsableDesktop(m_window);
    const bool quarter = IsQuarter();
    if (!m_restored) {
        const std::int32_t shownW = quarter ? m_height : m_width, shownH = quarter ? m_width : m_height;
        const WindowSize fit =
            FitDeviceWindow(shownW, shownH, m_requestedZoom, usable.Width(), usable.Height());
        if (fit.lowered) {
            // One line, so that a player who asked for a zoom learns why the window is smaller.
            if (fit.zoom > 0)
                std::fprintf(stderr,
                             "jadewick: --zoom %d does not fit the desktop (%dx%d); using --zoom %d\n",
                             m_requestedZoom, usable.Width(), usable.Height(), fit.zoom);
            else
                std::fprintf(stderr,
                             "jadewick: --zoom %d does not fit the desktop (%dx%d); the window is %dx%d\n",
                             m_requestedZoom, usable.Width(), usable.Height(), fit.width, fit.height);
        }
        m_windowedWidth = m_openedWidth = quarter ? fit.height : fit.width;
        m_windowedHeight = m_openedHeight = quarter ? fit.width : fit.height;
    }
    const std::int32_t w = quarter ? m_windowedHeight : m_windowedWidth;
    const std::int32_t h = quarter ? m_windowedWidth : m_windowedHeight;
    m_mapped = true;
    const Rect centred = Centred(w, h, usable);
    ApplyWindowedShape(&centred);
    if (m_restored) {
        m_openedWidth = m_windowedWidth;
        m_openedHeight = m_windowedHeight;
    }
    m_placeStale = true;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    x11::CompleteStartup(m_window);
}

void CSdlScreen::Close() {
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    if (DisplayLost()) {
        // What SDL holds of the dead connection goes with the process.
        (void)m_staging.release();
        m_surface = nullptr;
        m_window = nullptr;
        return;
    }
    m_staging.reset();
    x11::CloseInputMethod();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        x11::Sync();
    }
    m_window = nullptr;
    m_surface = nullptr;
    m_mapped = m_showPending = false;
}

void CSdlScreen::SurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

bool CSdlScreen::IsQuarter() const {
    return IsQuarterTurn(m_rotation);
}

void CSdlScreen::SetRotation(std::int32_t effectiveRotation) {
    if (effectiveRotation == m_rotation)
        return;
    const bool turned = IsQuarterTurn(effectiveRotation) != IsQuarter();
    m_rotation = effectiveRotation;
    m_placeStale = true;
    if (turned)
        ApplyWindowedShape();
}

std::int32_t CSdlScreen::QuerySystemRotation() const {
    if (DisplayLost())
        return 0;
    const int display = m_window ? std::max(0, SDL_GetWindowDisplayIndex(m_window)) : 0;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        return 0;
    return bounds.w > bounds.h ? 90 : 0;
}

bool CSdlScreen::GetPlayerWindowSize(std::int32_t& width, std::int32_t& height) const {
    if (m_windowedWidth == m_openedWidth && m_windowedHeight == m_openedHeight)
        return false;
    width = m_windowedWidth;
    height = m_windowedHeight;
    return true;
}

void CSdlScreen::RestorePlayerWindowSize(std::int32_t width, std::int32_t height) {
    // A zoom given on the command line is the player's latest word.
    if (!m_window || m_requestedZoom > 0 || width <= 0 || height <= 0)
        return;
    m_windowedWidth = m_openedWidth = width;
    m_windowedHeight = m_openedHeight = height;
    m_restored = true;
    if (m_mapped) {
        ApplyWindowedShape();
        m_openedWidth = m_windowedWidth;
        m_openedHeight = m_windowedHeight;
    }
}

Rect CSdlScreen::WindowPlace() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    return {x, y, x + w, y + h};
}

void CSdlScreen::ApplyWindowedShape(const Rect* around) {
    if (!m_window || !m_mapped || m_fullScreen || DisplayLost())
        return;
    const int w = IsQuarter() ? m_windowedHeight : m_windowedWidth;
    const int h = IsQuarter() ? m_windowedWidth : m_windowedHeight;
    // Turned about its centre, and kept on the desktop.
    const Rect old = around ? *around : WindowPlace();
    const int cx = (old.left + old.right) / 2, cy = (old.top + old.bottom) / 2;
    const Rect place =
        PlaceOnDesktop({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h}, UsableDesktop(m_window));
    SDL_SetWindowSize(m_window, place.Width(), place.Height());
    SDL_SetWindowPosition(m_window, place.left, place.top);
    m_windowedWidth = IsQuarter() ? place.Height() : place.Width();
    m_windowedHeight = IsQuarter() ? place.Width() : place.Height();
}

void CSdlScreen::ToggleFullScreen() {
    if (!m_window || DisplayLost())
        return;
    if (!m_fullScreen)
        m_beforeFullScreen = WindowPlace();
    m_fullScreen = !m_fullScreen;
    SDL_SetWindowFullscreen(m_window, m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in a window: the place, size and shape it had (the screen may have
    // turned meanwhile).
    if (!m_fullScreen)
        ApplyWindowedShape(&m_beforeFullScreen);
    m_placeStale = true;
    Post(WM_PAINT);
}

void CSdlScreen::RealWindowSize(int& width, int& height) const {
    width = height = 0;
    if (!m_window || DisplayLost())
        return;
    if (!x11::WindowSize(width, height))
        SDL_GetWindowSize(m_window, &width, &height);
}

double CSdlScreen::PixelRatio() const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
    return ww > 0 && pw > 0 ? static_cast<double>(pw) / ww : 1.0;
}

Rect CSdlScreen::Picture(std::int32_t limitWidth, std::int32_t limitHeight) const {
    const int uw = IsQuarter() ? m_height : m_width;
    const int uh = IsQuarter() ? m_width : m_height;
    if (!m_window)
        return PlacePicture(uw, uh, uw, uh);
    // The part of the window's pixels that the window shows.
    int rw = 0, rh = 0;
    RealWindowSize(rw, rh);
    const double ratio = PixelRatio();
    const int shownW = std::min(limitWidth, static_cast<int>(rw * ratio + 0.5));
    const int shownH = std::min(limitHeight, static_cast<int>(rh * ratio + 0.5));
    return PlacePicture(uw, uh, shownW, shownH);
}

std::uint32_t* CSdlScreen::Target(const OutputImage& image, std::int32_t& pitch) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        Trace(u"Error: SDL_GetWindowSurface: %s\n", SDL_GetError());
        return nullptr;
    }
    const bool resized =
        surface != m_surface || surface->w != m_surfaceWidth || surface->h != m_surfaceHeight;
    if (resized) {
        m_surface = surface;
        m_surfaceWidth = surface->w;
        m_surfaceHeight = surface->h;
        m_staging.reset();
        if (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
            surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            m_staging.reset(
                SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888));
            if (!m_staging)
                return nullptr;
        }
    }
    SDL_Surface* target = m_staging ? m_staging.get() : surface;
    if (resized || m_placeStale) {
        // A new size, shape or place: the bars black, the whole picture drawn and sent.
        m_placeStale = false;
        m_scaler.SetPlace(image.width, image.height, m_rotation, Picture(m_surfaceWidth, m_surfaceHeight));
        SDL_FillRect(target, nullptr, 0);
        (void)m_scaler.Draw(image, Rect{0, 0, image.width, image.height},
                            static_cast<std::uint32_t*>(target->pixels), target->pitch);
        m_updateAll = true;
    }
    pitch = target->pitch;
    return static_cast<std::uint32_t*>(target->pixels);
}

bool CSdlScreen::CopyRect(const OutputImage& image, const Rect& rect) {
    if (!m_window || !image.bits || image.width != m_width || image.height != m_height || DisplayLost())
        return false;
    if (m_showPending)
        ShowNow();
    std::int32_t pitch = 0;
    std::uint32_t* target = Target(image, pitch);
    if (!target)
        return false;
    if (m_updateAll)
        return true;
    const Rect drawn = m_scaler.Draw(image, rect, target, pitch);
    if (!drawn.IsEmpty())
        m_updates.push_back(drawn);
    return true;
}

void CSdlScreen::Flip() {
    const bool all = m_updateAll;
    m_updateAll = false;
    std::vector<Rect> updates;
    updates.swap(m_updates);
    if (!m_window || DisplayLost() || !m_surface || SDL_GetWindowSurface(m_window) != m_surface)
        return; // resized meanwhile: the paint that follows brings it all
    if (m_staging) {
        // Converted to the window's format, only where drawn.
        if (all) {
            SDL_BlitSurface(m_staging.get(), nullptr, m_surface, nullptr);
        } else {
            for (const Rect& r : updates) {
                SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
                SDL_BlitSurface(m_staging.get(), &area, m_surface, &area);
            }
        }
    }
    if (all) {
        SDL_UpdateWindowSurface(m_window);
        return;
    }
    if (updates.empty())
        return;
    std::vector<SDL_Rect> rects;
    rects.reserve(updates.size());
    for (const Rect& r : updates)
        rects.push_back(SDL_Rect{r.left, r.top, r.Width(), r.Height()});
    SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
}

bool CSdlScreen::ReadShownPixels(std::vector<std::uint32_t>& out, std::int32_t& width,
                                 std::int32_t& height) const {
    SDL_Surface* shown = m_staging ? m_staging.get() : m_surface;
    if (!m_window || !shown || DisplayLost())
        return false;
    width = shown->w;
    height = shown->h;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(shown->pixels) + std::ptrdiff_t(y) * shown->pitch);
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                row[x] & 0xFFFFFFu;
    }
    return true;
}

void CSdlScreen::GetWindowPixelSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0, h = 0;
    if (!DisplayLost())
        RealWindowSize(w, h);
    const double ratio = m_window && !DisplayLost() ? PixelRatio() : 1.0;
    width = static_cast<std::int32_t>(w * ratio + 0.5);
    height = static_cast<std::int32_t>(h * ratio + 0.5);
}

void CSdlScreen::Raise() {
    if (!m_window || DisplayLost())
        return;
    if (m_showPending)
        ShowNow();
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void CSdlScreen::Wake() {
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof(one));
        return;
    }
    if (DisplayLost())
        return;
    SDL_Event e{};
    e.type = m_wakeEvent;
    SDL_PushEvent(&e);
}

void CSdlScreen::WaitEvents(std::int64_t timeoutMs) {
    if (DisplayLost()) {
        // The close is posted; until the window is gone there is nothing to wait for here.
        SDL_Delay(static_cast<std::uint32_t>(timeoutMs < 0 ? 10 : std::min<std::int64_t>(timeoutMs, 10)));
        return;
    }
    SDL_Event e;
    const int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeoutMs, 0x7FFFFFFF));
    if (m_wakeFd < 0) {
        if (SDL_WaitEventTimeout(&e, timeout) == 0)
            return;
        HandleEvent(e);
    } else {
        // On X11 the wait is ours, on the connection and the wake descriptor:
        // SDL's own wait wakes itself through a second connection that no
        // handler of ours watches, and that ends the process when it breaks.
        SDL_PumpEvents();
        if (!DisplayLost() && SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
            x11::Flush();
            pollfd p[2] = {{x11::ConnectionFd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            if (poll(p, 2, timeout) > 0 && (p[1].revents & POLLIN)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(m_wakeFd, &count, sizeof(count));
            }
        }
    }
    while (!DisplayLost() && SDL_PollEvent(&e))
        HandleEvent(e);
}

bool CSdlScreen::PostStylus(std::uint32_t message, std::int32_t wx, std::int32_t wy, bool clampToPicture,
                            std::uintptr_t wParam) {
    if (!m_window)
        return false;
    // The window shows the logical picture upright; turn the point into the
    // physical pixel that the device's stylus would have touched.
    const Rect picture = m_surface && !m_placeStale ? m_scaler.Place() : Picture();
    if (picture.IsEmpty())
        return false;
    const double ratio = PixelRatio();
    const double px = wx * ratio, py = wy * ratio;
    const bool inside = px >= picture.left && px < picture.right && py >= picture.top && py < picture.bottom;
    if (!inside && !clampToPicture)
        return false;
    const int lw = IsQuarter() ? m_height : m_width;
    const int lh = IsQuarter() ? m_width : m_height;
    Point logical{static_cast<int>((px - picture.left) * lw / picture.Width()),
                  static_cast<int>((py - picture.top) * lh / picture.Height())};
    // A held stylus dragged onto the bars stays at the screen's edge.
    logical.x = std::clamp(logical.x, 0, lw - 1);
    logical.y = std::clamp(logical.y, 0, lh - 1);
    const Point physical = LogicalToPhysical(m_rotation, lw, lh, logical);
    Post(message, wParam, MakePointParam(physical.x, physical.y));
    return true;
}

void CSdlScreen::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (Failed(CMessageQueue::Instance().Post(MAIN_WINDOW, message, wParam, lParam)))
        Trace(u"Error: CSdlScreen: message 0x%04X lost\n", message);
}

void CSdlScreen::HandleEvent(const SDL_Event& e) {
    if (DisplayLost())
        return;
    switch (e.type) {
    case SDL_SYSWMEVENT:
        x11::OnSystemEvent(e);
        break;
    case SDL_QUIT:
        Post(WM_CLOSE);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Post(WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The player's size, kept for turning the screen, for leaving full
            // screen and for the next start.
            if (m_mapped && !m_fullScreen &&
                !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) && e.window.data1 > 0 &&
                e.window.data2 > 0) {
                m_windowedWidth = IsQuarter() ? e.window.data2 : e.window.data1;
                m_windowedHeight = IsQuarter() ? e.window.data1 : e.window.data2;
            }
            m_placeStale = true;
            Post(WM_PAINT);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Post(WM_PAINT);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(WM_ACTIVATE, WA_ACTIVE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(WM_ACTIVATE, WA_INACTIVE);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A press on the bars beside the picture reaches nothing.
        if (e.button.button == SDL_BUTTON_LEFT && !m_stylusDown)
            m_stylusDown = PostStylus(WM_LBUTTONDOWN, e.button.x, e.button.y, false);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_stylusDown) {
            m_stylusDown = false;
            PostStylus(WM_LBUTTONUP, e.button.x, e.button.y, true);
        }
        break;
    case SDL_MOUSEMOTION:
        // A stylus does not hover.
        if (m_stylusDown)
            PostStylus(WM_MOUSEMOVE, e.motion.x, e.motion.y, true);
        break;
    case SDL_MOUSEWHEEL: {
        // The vertical wheel only, at the pointer, as the stylus maps; over the
        // bars beside the picture it reaches nothing.
        const std::int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches != 0)
            PostStylus(WM_MOUSEWHEEL, e.wheel.mouseX, e.wheel.mouseY, false, MakeWheelParam(notches));
        break;
    }
    case SDL_TEXTINPUT:
        Trace(u"Info: Typed text: %s\n", e.text.text);
        for (char16_t unit : Utf8ToUtf16(e.text.text))
            Post(WM_CHAR, unit);
        break;
    case SDL_KEYDOWN: {
        // F11 is the window's own; the others reach the program, and the keys
        // that type no text input give their characters here.
        if (e.key.keysym.sym == SDLK_F11) {
            ToggleFullScreen();
            break;
        }
        const std::uint32_t key = KeyOf(e.key.keysym);
        if (key == 0)
            break;
        Post(WM_KEYDOWN, key);
        if (KeyCode(key) == VK_BACK || KeyCode(key) == VK_RETURN)
            Post(WM_CHAR, KeyCharacter(key));
        break;
    }
    default:
        break;
    }
}

void CSdlScreen::ShowBox(const CString& text, const CString& caption, std::uint32_t flags) {
    // Standard error has the text; a dead display shows nothing more.
    if (DisplayLost())
        return;
    const std::uint32_t icon = flags & MB_ICONMASK;
    const std::uint32_t kind = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                               : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(kind, caption.ToUtf8().c_str(), text.ToUtf8().c_str(), nullptr);
}
