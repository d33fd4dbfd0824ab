#include "platform/CWindowScreen.h"

#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Rotation.h"
#include "platform/Trace.h"
#include "platform/Utf.h"
#include "platform/WavePlayer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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

Rect Centred(std::int32_t width, std::int32_t height, const Rect& usable) {
    const std::int32_t left = usable.left + (usable.Width() - width) / 2;
    const std::int32_t top = usable.top + (usable.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace

CWindowScreen::CWindowScreen(std::unique_ptr<IWindowDriver> driver, std::int32_t zoom)
    : m_driver(std::move(driver)), m_requestedZoom(zoom) {}

CWindowScreen::~CWindowScreen() {
    Close();
}

HRESULT CWindowScreen::Open(const CString& title, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    m_width = width;
    m_height = height;
    // Sized and placed when it shows (ShowNow), in the shape it shows then.
    m_windowedWidth = m_openedWidth = width;
    m_windowedHeight = m_openedHeight = height;
    const Rect place = Centred(width, height, m_driver->UsableDesktop());
    if (!m_driver->Create(title, place, std::max(32, std::min(width, height) / 4)))
        return E_FAIL;
    m_created = true;
    LoadIcon();
    return S_OK;
}

void CWindowScreen::LoadIcon() {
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
    m_driver->SetIcon(pixels.data(), static_cast<std::int32_t>(image.width),
                      static_cast<std::int32_t>(image.height));
}

void CWindowScreen::Show() {
    // The first picture maps it: by then the saved orientation has given the window its shape.
    m_showPending = m_created;
}

void CWindowScreen::ShowNow() {
    m_showPending = false;
    if (!Usable())
        return;
    const Rect usable = m_driver->UsableDesktop();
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
    m_driver->Map();
}

void CWindowScreen::Close() {
    if (m_created)
        m_driver->Destroy();
    m_created = false;
    m_drawn = false;
    m_mapped = m_showPending = false;
}

bool CWindowScreen::IsQuarter() const {
    return IsQuarterTurn(m_rotation);
}

void CWindowScreen::SetRotation(std::int32_t effectiveRotation) {
    if (effectiveRotation == m_rotation)
        return;
    const bool turned = IsQuarterTurn(effectiveRotation) != IsQuarter();
    m_rotation = effectiveRotation;
    m_placeStale = true;
    if (turned)
        ApplyWindowedShape();
}

std::int32_t CWindowScreen::QuerySystemRotation() const {
    if (m_driver->IsLost())
        return 0;
    const Rect bounds = m_driver->DisplayBounds();
    return bounds.Width() > bounds.Height() ? 90 : 0;
}

bool CWindowScreen::GetPlayerWindowSize(std::int32_t& width, std::int32_t& height) const {
    if (m_windowedWidth == m_openedWidth && m_windowedHeight == m_openedHeight)
        return false;
    width = m_windowedWidth;
    height = m_windowedHeight;
    return true;
}

void CWindowScreen::RestorePlayerWindowSize(std::int32_t width, std::int32_t height) {
    // A zoom given on the command line is the player's latest word.
    if (!m_created || m_requestedZoom > 0 || width <= 0 || height <= 0)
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

void CWindowScreen::ApplyWindowedShape(const Rect* around) {
    if (!Usable() || !m_mapped || m_fullScreen)
        return;
    const int w = IsQuarter() ? m_windowedHeight : m_windowedWidth;
    const int h = IsQuarter() ? m_windowedWidth : m_windowedHeight;
    // Turned about its centre, and kept on the desktop.
    const Rect old = around ? *around : m_driver->Place();
    const int cx = (old.left + old.right) / 2, cy = (old.top + old.bottom) / 2;
    const Rect place =
        PlaceOnDesktop({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h}, m_driver->UsableDesktop());
    m_driver->SetPlace(place);
    m_windowedWidth = IsQuarter() ? place.Height() : place.Width();
    m_windowedHeight = IsQuarter() ? place.Width() : place.Height();
}

void CWindowScreen::ToggleFullScreen() {
    if (!Usable())
        return;
    if (!m_fullScreen)
        m_beforeFullScreen = m_driver->Place();
    m_fullScreen = !m_fullScreen;
    m_driver->SetFullScreen(m_fullScreen);
    // Back in a window: the place, size and shape it had (the screen may have
    // turned meanwhile).
    if (!m_fullScreen)
        ApplyWindowedShape(&m_beforeFullScreen);
    m_placeStale = true;
    Post(WM_PAINT);
}

Rect CWindowScreen::Picture(std::int32_t limitWidth, std::int32_t limitHeight) const {
    const int uw = IsQuarter() ? m_height : m_width;
    const int uh = IsQuarter() ? m_width : m_height;
    if (!m_created)
        return PlacePicture(uw, uh, uw, uh);
    // The part of the window's pixels that the window shows.
    std::int32_t rw = 0, rh = 0;
    if (!m_driver->IsLost())
        m_driver->RealSize(rw, rh);
    const double ratio = m_driver->PixelRatio();
    const int shownW = std::min(limitWidth, static_cast<int>(rw * ratio + 0.5));
    const int shownH = std::min(limitHeight, static_cast<int>(rh * ratio + 0.5));
    return PlacePicture(uw, uh, shownW, shownH);
}

std::uint32_t* CWindowScreen::Target(const OutputImage& image, std::int32_t& pitch) {
    WindowPixels target;
    bool fresh = false;
    if (!m_driver->BeginDraw(target, fresh))
        return nullptr;
    if (fresh || m_placeStale || !m_drawn) {
        // A new size, shape or place: the bars black, the whole picture drawn and sent.
        m_placeStale = false;
        m_drawn = true;
        m_scaler.SetPlace(image.width, image.height, m_rotation, Picture(target.width, target.height));
        for (std::int32_t y = 0; y < target.height; ++y)
            std::memset(reinterpret_cast<std::uint8_t*>(target.pixels) + std::ptrdiff_t(y) * target.pitch, 0,
                        static_cast<std::size_t>(target.width) * 4);
        (void)m_scaler.Draw(image, Rect{0, 0, image.width, image.height}, target.pixels, target.pitch);
        m_updateAll = true;
    }
    pitch = target.pitch;
    return target.pixels;
}

bool CWindowScreen::CopyRect(const OutputImage& image, const Rect& rect) {
    if (!Usable() || !image.bits || image.width != m_width || image.height != m_height)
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

void CWindowScreen::Flip() {
    const bool all = m_updateAll;
    m_updateAll = false;
    std::vector<Rect> updates;
    updates.swap(m_updates);
    if (!Usable() || !m_drawn || (!all && updates.empty()))
        return;
    m_driver->Present(updates, all);
}

bool CWindowScreen::ReadShownPixels(std::vector<std::uint32_t>& out, std::int32_t& width,
                                    std::int32_t& height) const {
    WindowPixels shown;
    if (!Usable() || !m_driver->ShownPixels(shown))
        return false;
    width = shown.width;
    height = shown.height;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(shown.pixels) + std::ptrdiff_t(y) * shown.pitch);
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                row[x] & 0xFFFFFFu;
    }
    return true;
}

void CWindowScreen::GetWindowPixelSize(std::int32_t& width, std::int32_t& height) const {
    std::int32_t w = 0, h = 0;
    if (Usable())
        m_driver->RealSize(w, h);
    const double ratio = Usable() ? m_driver->PixelRatio() : 1.0;
    width = static_cast<std::int32_t>(w * ratio + 0.5);
    height = static_cast<std::int32_t>(h * ratio + 0.5);
}

void CWindowScreen::Raise() {
    if (!Usable())
        return;
    if (m_showPending)
        ShowNow();
    m_driver->Raise();
}

void CWindowScreen::Wake() {
    m_driver->Wake();
}

void CWindowScreen::WaitEvents(std::int64_t timeoutMs) {
    m_driver->WaitEvents(timeoutMs, *this);
}

bool CWindowScreen::PostStylus(std::uint32_t message, std::int32_t wx, std::int32_t wy, bool clampToPicture,
                               std::uintptr_t wParam) {
    if (!m_created)
        return false;
    // The window shows the logical picture upright; turn the point into the
    // physical pixel that the device's stylus would have touched.
    const Rect picture = m_drawn && !m_placeStale ? m_scaler.Place() : Picture();
    if (picture.IsEmpty())
        return false;
    const double ratio = m_driver->PixelRatio();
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

void CWindowScreen::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (Failed(CMessageQueue::Instance().Post(MAIN_WINDOW, message, wParam, lParam)))
        Trace(u"Error: CWindowScreen: message 0x%04X lost\n", message);
}

void CWindowScreen::OnClose() {
    Post(WM_CLOSE);
}

void CWindowScreen::OnResized(std::int32_t width, std::int32_t height, bool fullScreen) {
    // The player's size, kept for turning the screen, for leaving full screen
    // and for the next start.
    if (m_mapped && !m_fullScreen && !fullScreen && width > 0 && height > 0) {
        m_windowedWidth = IsQuarter() ? height : width;
        m_windowedHeight = IsQuarter() ? width : height;
    }
    m_placeStale = true;
    Post(WM_PAINT);
}

void CWindowScreen::OnExposed() {
    Post(WM_PAINT);
}

void CWindowScreen::OnFocus(bool gained) {
    Post(WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE);
}

// The first press gets the sound ready, off the UI thread: the sound of what
// it presses plays once the device is open.
void CWindowScreen::FirstPress() {
    if (m_pressed)
        return;
    m_pressed = true;
    PrepareWavePlayer();
}

void CWindowScreen::OnButton(bool down, std::int32_t x, std::int32_t y) {
    if (down)
        FirstPress();
    // A press on the bars beside the picture reaches nothing.
    if (down && !m_stylusDown) {
        m_stylusDown = PostStylus(WM_LBUTTONDOWN, x, y, false);
    } else if (!down && m_stylusDown) {
        m_stylusDown = false;
        PostStylus(WM_LBUTTONUP, x, y, true);
    }
}

void CWindowScreen::OnMotion(std::int32_t x, std::int32_t y) {
    // A stylus does not hover.
    if (m_stylusDown)
        PostStylus(WM_MOUSEMOVE, x, y, true);
}

void CWindowScreen::OnWheel(std::int32_t notches, std::int32_t x, std::int32_t y) {
    // The vertical wheel only, at the pointer, as the stylus maps; over the
    // bars beside the picture it reaches nothing.
    if (notches != 0)
        PostStylus(WM_MOUSEWHEEL, x, y, false, MakeWheelParam(notches));
}

void CWindowScreen::OnKey(std::uint32_t key) {
    // F11 is the window's own; the others reach the program, and the keys
    // that type no text input give their characters here.
    FirstPress();
    if (KeyCode(key) == VK_F1 + 10) {
        ToggleFullScreen();
        return;
    }
    Post(WM_KEYDOWN, key);
    if (KeyCode(key) == VK_BACK || KeyCode(key) == VK_RETURN)
        Post(WM_CHAR, KeyCharacter(key));
}

void CWindowScreen::OnText(const char* utf8) {
    Trace(u"Info: Typed text: %s\n", utf8);
    for (char16_t unit : Utf8ToUtf16(utf8))
        Post(WM_CHAR, unit);
}
