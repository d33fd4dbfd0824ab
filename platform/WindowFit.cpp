/*
 * Integer geometry that fits a window or picture into an area while keeping its shape.
 * FitDeviceWindow prefers whole zoom steps and falls back on PlacePicture when not even one fits.
 * PlacePicture scales freely and centres the result, while PlaceOnDesktop leaves the size alone
 * unless it is too large, and then shifts the window into the area.
 */
#include "platform/WindowFit.h"

#include <algorithm>

WindowSize FitDeviceWindow(std::int32_t width, std::int32_t height, std::int32_t zoom,
                           std::int32_t usableWidth, std::int32_t usableHeight) {
    WindowSize out;
    if (width <= 0 || height <= 0)
        return out;
    const std::int32_t roomW = std::max(1, usableWidth), roomH = std::max(1, usableHeight);
    // The largest whole zoom that fits both ways: 240 x 320 in 1000 x 700 gives min(4, 2) = 2. It
    // is 0 when even the screen's own size is too large.
    const std::int32_t fitting = std::min(roomW / width, roomH / height);
    out.zoom = zoom > 0 ? zoom : std::max(1, fitting);
    if (out.zoom > fitting) {
        // Only a requested zoom counts as lowered; the automatic one gets here just as 1 against a
        // fitting 0.
        out.lowered = zoom > 0;
        out.zoom = fitting;
    }
    if (out.zoom > 0) {
        out.width = width * out.zoom;
        out.height = height * out.zoom;
        return out;
    }
    // Not even the screen's own size fits: as large as fits, in its shape.
    const Rect place = PlacePicture(width, height, roomW, roomH);
    out.width = place.Width();
    out.height = place.Height();
    return out;
}

Rect PlaceOnDesktop(const Rect& window, const Rect& usable) {
    std::int64_t w = window.Width(), h = window.Height();
    if (w <= 0 || h <= 0 || usable.IsEmpty())
        return window;
    if (w > usable.Width() || h > usable.Height()) {
        // Shrunk by the larger of the two overflows, so that the shape stays.
        if (w * usable.Height() > h * usable.Width()) {
            // Comparing cross products avoids fractions. For 800 x 600 in 400 x 500, 400000 >
            // 240000, so the width decides: h = 600 * 400 / 800 = 300 and w = 400.
            h = std::max<std::int64_t>(1, h * usable.Width() / w);
            w = usable.Width();
        } else {
            w = std::max<std::int64_t>(1, w * usable.Height() / h);
            h = usable.Height();
        }
    }
    const std::int64_t cx = (std::int64_t(window.left) + window.right) / 2;
    const std::int64_t cy = (std::int64_t(window.top) + window.bottom) / 2;
    // The size is at most the usable one by now, so the lower bound does not exceed the upper, as
    // std::clamp requires.
    const std::int64_t left = std::clamp<std::int64_t>(cx - w / 2, usable.left, usable.right - w);
    const std::int64_t top = std::clamp<std::int64_t>(cy - h / 2, usable.top, usable.bottom - h);
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(left + w), static_cast<std::int32_t>(top + h)};
}

Rect PlacePicture(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                  std::int32_t outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {};
    // Held in 64 bits so that the products of two sides do not overflow. For 240 x 320 in 500 x
    // 400, 160000 > 96000, so the height decides: w = (192000 + 320) / 640 = 300, and left becomes
    // 100.
    std::int64_t w = outputWidth, h = outputHeight;
    // The side that is shorter for the shape decides; the other follows it, rounded.
    if (w * pictureHeight <= h * pictureWidth)
        h = (std::int64_t(pictureHeight) * 2 * w + pictureWidth) / (2 * std::int64_t(pictureWidth));
    else
        w = (std::int64_t(pictureWidth) * 2 * h + pictureHeight) / (2 * std::int64_t(pictureHeight));
    // A very flat or narrow picture can round to 0 and is kept one pixel thick: 1000 x 1 in 100 x
    // 100 gives h = 1200 / 2000 = 0, raised to 1.
    w = std::clamp<std::int64_t>(w, 1, outputWidth);
    h = std::clamp<std::int64_t>(h, 1, outputHeight);
    const auto left = static_cast<std::int32_t>((outputWidth - w) / 2);
    const auto top = static_cast<std::int32_t>((outputHeight - h) / 2);
    return {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)};
}
