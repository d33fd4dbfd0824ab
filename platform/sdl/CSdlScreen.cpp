#include "platform/sdl/CSdlScreen.h"

#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Rotation.h"
#include "platform/Trace.h"
#include "platform/Utf.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::uint32_t TextureFormatFor(std::int32_t outputFormat) {
    switch (outputFormat) {
    case 2:
        return SDL_PIXELFORMAT_RGB565;
    case 3:
        return SDL_PIXELFORMAT_RGB555;
    case 4:
        return SDL_PIXELFORMAT_BGR24;
    case 5:
        return SDL_PIXELFORMAT_RGB888;
    default:
        return SDL_PIXELFORMAT_RGB332; // the zero bytes of small depths show black
    }
}

// Once the X connection broke, nothing may call SDL's video again: the calls
// would hang on the dead connection.
bool DisplayLost() {
    return x11::IsConnectionLost();
}

// The window went away under us: the program closes through its exit path.
void OnWindowGone() {
    (void)CMessageQueue::Instance().Post(MAIN_WINDOW, WM_CLOSE);
}

} // namespace

CSdlScreen::CSdlScreen(std::int32_t zoom) : m_requestedZoom(zoom) {}

CSdlScreen::~CSdlScreen() {
    Close();
}

bool CSdlScreen::InitVideo(CString& reason) {
    // The software renderer starts in well under a millisecond; OpenGL's takes a
    // noticeable part of a second on machines without a GPU.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Behind the window surface SDL would put a GPU renderer again; the
    // driver's own framebuffer (shared memory on X11) is what we want.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = CString::FromUtf8(SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    Trace(u"Info: Video driver: %s\n", driver ? driver : "none");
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
    m_zoom = m_requestedZoom;
    if (m_zoom <= 0) {
        // The largest zoom at which the screen fits the desktop either way up.
        SDL_Rect usable{0, 0, 1024, 768};
        SDL_GetDisplayUsableBounds(0, &usable);
        const std::int32_t longest = std::max(width, height);
        m_zoom = std::max(1, std::min(usable.w, usable.h) / longest);
    }
    m_wakeEvent = SDL_RegisterEvents(1);
    m_window =
        SDL_CreateWindow(title.ToUtf8().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width * m_zoom, height * m_zoom, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Trace(u"Error: SDL_CreateWindow: %s\n", SDL_GetError());
        return E_FAIL;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        Trace(u"Error: SDL_CreateRenderer: %s\n", SDL_GetError());
        Close();
        return E_FAIL;
    }
    SDL_StartTextInput();
    if (x11::WatchConnection(m_window, OnWindowGone)) {
        Trace(u"Info: Watching the X connection\n");
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    return S_OK;
}

void CSdlScreen::Show() {
    if (!m_window || DisplayLost())
        return;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void CSdlScreen::Close() {
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    if (DisplayLost()) {
        // What SDL holds of the dead connection goes with the process.
        m_texture = nullptr;
        m_renderer = nullptr;
        m_window = nullptr;
        return;
    }
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_textureFormat = -1;
}

void CSdlScreen::SetRotation(std::int32_t effectiveRotation) {
    if (effectiveRotation == m_rotation)
        return;
    m_rotation = effectiveRotation;
    UpdateWindowShape();
}

void CSdlScreen::UpdateWindowShape() {
    if (!m_window || m_fullScreen || DisplayLost())
        return;
    const bool quarter = IsQuarterTurn(m_rotation);
    SDL_SetWindowSize(m_window, (quarter ? m_height : m_width) * m_zoom,
                      (quarter ? m_width : m_height) * m_zoom);
}

void CSdlScreen::ToggleFullScreen() {
    if (!m_window || DisplayLost())
        return;
    m_fullScreen = !m_fullScreen;
    SDL_SetWindowFullscreen(m_window, m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!m_fullScreen)
        UpdateWindowShape();
    Post(WM_PAINT);
}

bool CSdlScreen::EnsureTexture(const OutputImage& image) {
    if (m_texture && m_textureFormat == image.format)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, TextureFormatFor(image.format), SDL_TEXTUREACCESS_STREAMING,
                                  m_width, m_height);
    m_textureFormat = m_texture ? image.format : -1;
    return m_texture != nullptr;
}

bool CSdlScreen::CopyRect(const OutputImage& image, const Rect& rect) {
    if (!m_renderer || !image.bits || image.width != m_width || image.height != m_height || DisplayLost())
        return false;
    if (!EnsureTexture(image))
        return false;
    const Rect r = Intersect(rect, Rect{0, 0, m_width, m_height});
    if (r.IsEmpty())
        return true;
    const SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
    const std::uint8_t* first = image.bits + static_cast<std::ptrdiff_t>(r.top) * image.pitch +
                                static_cast<std::ptrdiff_t>(r.left) * OutputBytesPerPixel(image.format);
    return SDL_UpdateTexture(m_texture, &area, first, image.pitch) == 0;
}

SDL_Rect CSdlScreen::PictureRect() const {
    const bool quarter = IsQuarterTurn(m_rotation);
    const int uw = quarter ? m_height : m_width;
    const int uh = quarter ? m_width : m_height;
    int ow = uw * m_zoom, oh = uh * m_zoom;
    if (m_renderer)
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    // Whole-number zoom when it fits, else the largest picture that does.
    double scale = std::min(static_cast<double>(ow) / uw, static_cast<double>(oh) / uh);
    if (scale >= 1.0)
        scale = static_cast<int>(scale);
    const int w = std::max(1, static_cast<int>(uw * scale));
    const int h = std::max(1, static_cast<int>(uh * scale));
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

void CSdlScreen::Flip() {
    if (!m_renderer || !m_texture || DisplayLost())
        return;
    const SDL_Rect picture = PictureRect();
    SDL_Rect dst = picture;
    if (IsQuarterTurn(m_rotation)) {
        // The texture keeps the physical shape; turned about its centre it fills the picture.
        dst.w = picture.h;
        dst.h = picture.w;
        dst.x = picture.x + (picture.w - dst.w) / 2;
        dst.y = picture.y + (picture.h - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopyEx(m_renderer, m_texture, nullptr, &dst, static_cast<double>((360 - m_rotation) % 360),
                     nullptr, SDL_FLIP_NONE);
    SDL_RenderPresent(m_renderer);
}

bool CSdlScreen::ReadShownPixels(std::vector<std::uint32_t>& out, std::int32_t& width,
                                 std::int32_t& height) const {
    if (!m_renderer || DisplayLost())
        return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) != 0)
        return false;
    for (std::uint32_t& p : out)
        p &= 0xFFFFFFu;
    width = w;
    height = h;
    return true;
}

void CSdlScreen::GetWindowPixelSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0, h = 0;
    if (m_renderer && !DisplayLost())
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
    width = w;
    height = h;
}

void CSdlScreen::Raise() {
    if (!m_window || DisplayLost())
        return;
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

void CSdlScreen::PostStylus(std::uint32_t message, std::int32_t wx, std::int32_t wy) {
    // The window shows the logical picture upright; turn the point into the
    // physical pixel that the device's stylus would have touched.
    const SDL_Rect picture = PictureRect();
    const bool quarter = IsQuarterTurn(m_rotation);
    const int lw = quarter ? m_height : m_width;
    const int lh = quarter ? m_width : m_height;
    // Window coordinates may be in points while the renderer counts pixels.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    const double px = static_cast<double>(wx) * ow / std::max(1, ww);
    const double py = static_cast<double>(wy) * oh / std::max(1, wh);
    Point logical{static_cast<int>((px - picture.x) * lw / picture.w),
                  static_cast<int>((py - picture.y) * lh / picture.h)};
    logical.x = std::clamp(logical.x, 0, lw - 1);
    logical.y = std::clamp(logical.y, 0, lh - 1);
    const Point physical = LogicalToPhysical(m_rotation, lw, lh, logical);
    Post(message, 0, MakePointParam(physical.x, physical.y));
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
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
        if (e.button.button == SDL_BUTTON_LEFT) {
            m_stylusDown = true;
            PostStylus(WM_LBUTTONDOWN, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_stylusDown) {
            m_stylusDown = false;
            PostStylus(WM_LBUTTONUP, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        // A stylus does not hover.
        if (m_stylusDown)
            PostStylus(WM_MOUSEMOVE, e.motion.x, e.motion.y);
        break;
    case SDL_TEXTINPUT:
        for (char16_t unit : Utf8ToUtf16(e.text.text))
            Post(WM_CHAR, unit);
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_F11:
            ToggleFullScreen();
            break;
        case SDLK_BACKSPACE:
            Post(WM_CHAR, 8);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Post(WM_CHAR, 13);
            break;
        default:
            break;
        }
        break;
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
