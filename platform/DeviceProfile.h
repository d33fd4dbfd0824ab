#pragma once

#include <cstdint>

// The handheld screen that the game draws for (--device, --depth,
// --system-rotation): what its screen DC and display settings would answer.
// A system rotation below 0 leaves the answer to the window backend (the
// desktop's shape; 0 without a window).
constexpr std::int32_t SYSTEM_ROTATION_OF_SCREEN = -1;

// A design length in 1/96 inch in pixels of a screen of dpi dots per inch,
// rounded half up: (L * dpi + 48) / 96.
constexpr std::int32_t ScaleLength(std::int32_t length, std::int32_t dpi) {
    return static_cast<std::int32_t>((std::int64_t(length) * dpi + 48) / 96);
}

struct DeviceProfile {
    std::int32_t width = 480;
    std::int32_t height = 640;
    std::int32_t dpiX = 192;
    std::int32_t dpiY = 192;
    std::int32_t depth = 32;
    std::int32_t systemRotation = SYSTEM_ROTATION_OF_SCREEN;

    // Horizontal dpi for x and widths, vertical dpi for y and heights.
    constexpr std::int32_t ScaleX(std::int32_t length) const { return ScaleLength(length, dpiX); }
    constexpr std::int32_t ScaleY(std::int32_t length) const { return ScaleLength(length, dpiY); }
};
