#pragma once

#include "platform/IScreen.h"

#include <cstdint>
#include <vector>

// The device screen in memory, for headless runs and tests: it holds what a
// screen would show, which is what has been presented, not merely converted.
class CHeadlessScreen : public IScreen {
public:
    HRESULT Open(const CString& title, std::int32_t width, std::int32_t height) override;
    void Show() override;
    void Close() override;
    void SetRotation(std::int32_t effectiveRotation) override;
    bool CopyRect(const OutputImage& image, const Rect& rect) override;
    void Flip() override;
    void Raise() override;
    IEventPump* GetEventPump() override { return nullptr; }

    bool IsOpen() const { return m_open; }
    bool IsShown() const { return m_shown; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetRotation() const { return m_rotation; }
    int GetRaiseCount() const { return m_raised; }
    int GetFlipCount() const { return m_flips; }
    // The rectangles copied since the last call.
    std::vector<Rect> TakeCopiedRects();
    // The colour the screen shows at a physical pixel, as 0xRRGGBB.
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
    // Writes the screen as a PNG file: E_FAIL when it cannot be written (the old
    // file stays). With a zoom, the picture as the window shows it (below).
    HRESULT WritePng(const CString& path, std::int32_t zoom = 0) const;

private:
    bool m_open = false;
    bool m_shown = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rotation = 0;
    int m_raised = 0;
    int m_flips = 0;
    std::int32_t m_format = -1;
    std::int32_t m_pitch = 0;
    std::vector<std::uint8_t> m_pixels;
    std::vector<Rect> m_copied;
};

// Writes an output image as an RGB PNG file; E_FAIL when it cannot (the old file stays).
// A zoom of 0 writes the physical image; from 1 up, the picture as the window
// shows it: turned upright from the display's effective rotation, each pixel
// zoom x zoom.
HRESULT WriteOutputImagePng(const OutputImage& image, const CString& path, std::int32_t rotation = 0,
                            std::int32_t zoom = 0);

// The colour of one output-image pixel as 0xRRGGBB (black for formats without colour).
std::uint32_t OutputPixelToRgb(std::int32_t format, const std::uint8_t* pixel);
