#pragma once

#include "platform/CMessageQueue.h"
#include "platform/CPictureScaler.h"
#include "platform/IScreen.h"
#include "platform/IWindowDriver.h"
#include "platform/WindowFit.h"

#include <cstdint>
#include <memory>
#include <vector>

// The device screen in a desktop window: the output image drawn upright into
// the window's own pixels, as large as fits with its shape kept (pixel-exact
// at whole multiples, sharp between them) and black bars beside it; only the
// window pixels that show a changed rectangle are drawn and sent to the
// window system. The window opens, once the first picture is ready, at the
// largest whole zoom of the shape shown that fits the desktop; it can be
// resized and maximised, and F11 toggles desktop full screen. Input becomes
// window messages: the left button is the stylus (a press on the bars reaches
// nothing), moves count only while it is held, typed text arrives as WM_CHAR.
// The window system's side is a driver's (SDL, or Xlib on X11).
class CWindowScreen : public IScreen, public IEventPump, private IWindowEvents {
public:
    // zoom 0 picks the largest that fits the desktop.
    CWindowScreen(std::unique_ptr<IWindowDriver> driver, std::int32_t zoom);
    ~CWindowScreen() override;
    CWindowScreen(const CWindowScreen&) = delete;
    CWindowScreen& operator=(const CWindowScreen&) = delete;

    HRESULT Open(const CString& title, std::int32_t width, std::int32_t height) override;
    void Show() override;
    void Close() override;
    void SetRotation(std::int32_t effectiveRotation) override;
    bool CopyRect(const OutputImage& image, const Rect& rect) override;
    void Flip() override;
    void Raise() override;
    IEventPump* GetEventPump() override { return this; }
    // The desktop's shape: wider than tall answers a quarter turn.
    std::int32_t QuerySystemRotation() const override;
    bool GetPlayerWindowSize(std::int32_t& width, std::int32_t& height) const override;
    void RestorePlayerWindowSize(std::int32_t width, std::int32_t height) override;

    void WaitEvents(std::int64_t timeoutMs) override;
    void Wake() override;

    // The window's picture as it was last shown, 0xRRGGBB per pixel.
    bool ReadShownPixels(std::vector<std::uint32_t>& out, std::int32_t& width, std::int32_t& height) const;
    // The window's size in pixels, as the window system has it.
    void GetWindowPixelSize(std::int32_t& width, std::int32_t& height) const;

private:
    void OnClose() override;
    void OnResized(std::int32_t width, std::int32_t height, bool fullScreen) override;
    void OnExposed() override;
    void OnFocus(bool gained) override;
    void OnButton(bool down, std::int32_t x, std::int32_t y) override;
    void OnMotion(std::int32_t x, std::int32_t y) override;
    void OnWheel(std::int32_t notches, std::int32_t x, std::int32_t y) override;
    void OnKey(std::uint32_t key) override;
    void OnText(const char* utf8) override;

    // Posts a stylus message (or the wheel's) for a window point; false when
    // the point lies beside the picture (a press there reaches nothing).
    bool PostStylus(std::uint32_t message, std::int32_t wx, std::int32_t wy, bool clampToPicture,
                    std::uintptr_t wParam = 0);
    // Gives the window the windowed size in the shape of the current rotation,
    // fully on the desktop, about the centre of the given place (null: where it is).
    void ApplyWindowedShape(const Rect* around = nullptr);
    // An event that cannot be posted is lost; the trace says so.
    static void Post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    void ToggleFullScreen();
    void FirstPress();
    void LoadIcon();
    bool Usable() const { return m_created && !m_driver->IsLost(); }
    // The upright picture's place in the window, in pixels, within a surface of the limits.
    Rect Picture(std::int32_t limitWidth = INT32_MAX, std::int32_t limitHeight = INT32_MAX) const;
    // Sizes, places and maps the window, in the shape it shows now.
    void ShowNow();
    // The window's pixels to draw into; a new window size repaints it all.
    std::uint32_t* Target(const OutputImage& image, std::int32_t& pitch);
    bool IsQuarter() const;

    std::unique_ptr<IWindowDriver> m_driver;
    std::int32_t m_requestedZoom;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rotation = 0;
    bool m_created = false;
    bool m_fullScreen = false;
    bool m_stylusDown = false;
    bool m_pressed = false;
    // Windowed sizes in the device's own shape: now, and as the window opened.
    std::int32_t m_windowedWidth = 0;
    std::int32_t m_windowedHeight = 0;
    std::int32_t m_openedWidth = 0;
    std::int32_t m_openedHeight = 0;
    // Where the window was before full screen, to come back there.
    Rect m_beforeFullScreen;
    // The window is mapped with its first picture, in its final shape.
    bool m_showPending = false;
    bool m_mapped = false;
    bool m_restored = false;
    // The window's pixels have been drawn, and the picture's place in them holds.
    bool m_drawn = false;
    bool m_placeStale = true;
    CPictureScaler m_scaler;
    std::vector<Rect> m_updates;
    bool m_updateAll = false;
};
