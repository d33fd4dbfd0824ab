#pragma once

#include "platform/CString.h"
#include "platform/Rect.h"

#include <cstdint>
#include <vector>

// What a window system tells the desktop window, in window coordinates.
class IWindowEvents {
public:
    virtual ~IWindowEvents() = default;
    // The player (or the session) closes the window; the window went away.
    virtual void OnClose() = 0;
    // The window's size changed; fullScreen tells whether it now is.
    virtual void OnResized(std::int32_t width, std::int32_t height, bool fullScreen) = 0;
    // A part of the window needs its picture again.
    virtual void OnExposed() = 0;
    virtual void OnFocus(bool gained) = 0;
    // The left button.
    virtual void OnButton(bool down, std::int32_t x, std::int32_t y) = 0;
    virtual void OnMotion(std::int32_t x, std::int32_t y) = 0;
    // Vertical wheel notches, away from the player positive.
    virtual void OnWheel(std::int32_t notches, std::int32_t x, std::int32_t y) = 0;
    // A key as WM_KEYDOWN carries it (platform/Keys.h).
    virtual void OnKey(std::uint32_t key) = 0;
    // Typed text, UTF-8, without control characters.
    virtual void OnText(const char* utf8) = 0;
};

// The pixels of a window: 0x00RRGGBB, pitch in bytes, the whole window.
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One window system's side of the desktop window: a small table of
// operations, as a video driver has. The desktop window (CWindowScreen) keeps
// the geometry and maps the input; a driver only does what its system is asked.
class IWindowDriver {
public:
    virtual ~IWindowDriver() = default;
    // The window, hidden, at place; its smallest side minSide.
    virtual bool Create(const CString& title, const Rect& place, std::int32_t minSide) = 0;
    virtual void Destroy() = 0;
    // The connection to the window system broke: nothing may be asked any more.
    virtual bool IsLost() const = 0;
    // The part of the window's display that windows may use; the display's bounds.
    virtual Rect UsableDesktop() const = 0;
    virtual Rect DisplayBounds() const = 0;
    // RGBA rows of width x height.
    virtual void SetIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) = 0;
    // Maps and raises the window, and ends the desktop's launch.
    virtual void Map() = 0;
    // Brings the window forward, out of the task bar too.
    virtual void Raise() = 0;
    // The window's place on the desktop as the driver has it, and a new one.
    virtual Rect Place() const = 0;
    virtual void SetPlace(const Rect& place) = 0;
    virtual void SetFullScreen(bool on) = 0;
    // The window's size as the window system has it now.
    virtual void RealSize(std::int32_t& width, std::int32_t& height) const = 0;
    // Window pixels per window coordinate.
    virtual double PixelRatio() const = 0;
    // The pixels to draw into, as large as the window now is; fresh tells
    // that they are new (the window's size changed): everything must be drawn.
    virtual bool BeginDraw(WindowPixels& target, bool& fresh) = 0;
    // Sends the drawn rectangles (window pixels) to the window system; all: the whole window.
    virtual void Present(const std::vector<Rect>& rects, bool all) = 0;
    // The pixels as last sent; false when there are none.
    virtual bool ShownPixels(WindowPixels& shown) const = 0;
    // Waits up to timeoutMs (-1: no limit) for events and hands them all to the sink.
    virtual void WaitEvents(std::int64_t timeoutMs, IWindowEvents& sink) = 0;
    // Ends a wait from any thread.
    virtual void Wake() = 0;
};
