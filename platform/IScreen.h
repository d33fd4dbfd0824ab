#pragma once

#include "platform/CString.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>

class IEventPump;

// How the display writes a back-buffer pixel to the output image.
enum OutputFormat : std::int32_t {
    FORMAT_NONE = -1,
    FORMAT_ZERO8 = 1,  // one byte 0 (screens of 8 bits or fewer)
    FORMAT_RGB565 = 2, // not chosen for any depth
    FORMAT_RGB555 = 3, // 16 bits, unchanged
    FORMAT_BGR24 = 4,  // three bytes blue, green, red
    FORMAT_XRGB32 = 5, // 0x00RRGGBB
};

// The output image as the display holds it: the physical screen's pixels in
// one of the output formats, rows top to bottom without padding.
struct OutputImage {
    const std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::int32_t format = FORMAT_NONE;
};

// Bytes of one pixel in an output format; 0 for none.
constexpr std::int32_t OutputBytesPerPixel(std::int32_t format) {
    switch (format) {
    case FORMAT_ZERO8:
        return 1;
    case FORMAT_RGB565:
    case FORMAT_RGB555:
        return 2;
    case FORMAT_BGR24:
        return 3;
    case FORMAT_XRGB32:
        return 4;
    default:
        return 0;
    }
}

// A window backend: the device screen on the desktop (SDL) or in memory (headless).
class IScreen {
public:
    virtual ~IScreen() = default;
    // Creates the window for a device screen of width x height, not shown yet.
    virtual HRESULT Open(const CString& title, std::int32_t width, std::int32_t height) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    // The display's effective rotation, so that the window can show the picture upright.
    virtual void SetRotation(std::int32_t effectiveRotation) = 0;
    // Copies one physical rectangle of the image; false when it could not.
    virtual bool CopyRect(const OutputImage& image, const Rect& rect) = 0;
    // Shows what the copies since the last call brought.
    virtual void Flip() = 0;
    // Brings the window to the front.
    virtual void Raise() = 0;
    // The backend's events, for the message queue's wait; none for the headless screen.
    virtual IEventPump* GetEventPump() = 0;
    // The system's orientation query: 0, 90, 180 or 270.
    virtual std::int32_t QuerySystemRotation() const { return 0; }
    // The window's size as the player left it, in the device screen's own
    // (unturned) shape; false while it is the size the window opened with.
    virtual bool GetPlayerWindowSize(std::int32_t& width, std::int32_t& height) const {
        (void)width;
        (void)height;
        return false;
    }
    // Opens the window at a size the player chose in an earlier run (the shape
    // of GetPlayerWindowSize), fitted to the desktop.
    virtual void RestorePlayerWindowSize(std::int32_t width, std::int32_t height) {
        (void)width;
        (void)height;
    }
};
