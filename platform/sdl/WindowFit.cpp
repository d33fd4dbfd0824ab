/*
 * Plain integer arithmetic that turns sizes and rectangles into window and picture placements; it
 * keeps no state and never calls the window system. The three functions stand alone, and each
 * answers unusable sizes early, with an empty result or the window unchanged. Products that could
 * pass 32 bits are taken in 64, and divisions round down, so scaled sides err on the small side.
 */
#include "platform/sdl/WindowFit.h"

#include <algorithm>

WindowSize FitDeviceWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, std::int32_t zoom,
                           std::int32_t usableWidth, std::int32_t usableHeight) {
    WindowSize out;
    if (deviceWidth <= 0 || deviceHeight <= 0)
        return out;
    const std::int64_t longest = std::max(deviceWidth, deviceHeight);
    // The longest device side is held against the shortest usable side, so the result fits either
    // way up: 240 x 320 on 1920 x 1040 gives 1040 / 320 = zoom 3, a window of 720 x 960.
    const std::int64_t room = std::max<std::int32_t>(1, std::min(usableWidth, usableHeight));
    const auto fitting = static_cast<std::int32_t>(room / longest);
    out.zoom = zoom > 0 ? zoom : std::max(1, fitting);
    if (out.zoom > fitting) {
        // Only a zoom the caller asked for counts as lowered; the automatic one starts at 1 or
        // more and can drop to 0 without setting the flag.
        out.lowered = zoom > 0;
        out.zoom = fitting;
    }
    if (out.zoom > 0) {
        // The zoom times the longest side is at most room here, so these 32-bit products cannot
        // overflow.
        out.width = deviceWidth * out.zoom;
        out.height = deviceHeight * out.zoom;
        return out;
    }
    // Not even the device's own size fits: as large as fits, in its shape.
    out.width = std::max<std::int32_t>(1, static_cast<std::int32_t>(deviceWidth * room / longest));
    // With 300 of room, 240 x 320 becomes 225 x 300; the minimum of 1 keeps a very thin shape from
    // losing a side.
    out.height = std::max<std::int32_t>(1, static_cast<std::int32_t>(deviceHeight * room / longest));
    return out;
}

Rect PlaceOnDesktop(const Rect& window, const Rect& usable) {
    std::int64_t w = window.Width(), h = window.Height();
    if (w <= 0 || h <= 0 || usable.IsEmpty())
        return window;
    if (w > usable.Width() || h > usable.Height()) {
        // Shrunk by the larger of the two overflows, so that the shape stays.
        if (w * usable.Height() > h * usable.Width()) {
            h = std::max<std::int64_t>(1, h * usable.Width() / w);
            w = usable.Width();
        } else {
            // Example: 1000 x 800 on 800 x 600 compares 600000 with 640000, so the height decides
            // and the window becomes 750 x 600.
            w = std::max<std::int64_t>(1, w * usable.Height() / h);
            h = usable.Height();
        }
    }
    const std::int64_t cx = (std::int64_t(window.left) + window.right) / 2;
    const std::int64_t cy = (std::int64_t(window.top) + window.bottom) / 2;
    // By now w and h are no larger than the usable area, which clamp needs: its lower bound must
    // not exceed its upper one.
    const std::int64_t left = std::clamp<std::int64_t>(cx - w / 2, usable.left, usable.right - w);
    const std::int64_t top = std::clamp<std::int64_t>(cy - h / 2, usable.top, usable.bottom - h);
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(left + w), static_cast<std::int32_t>(top + h)};
}

PicturePlace PlacePicture(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                          std::int32_t outputHeight) {
    PicturePlace out;
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return out;
    // The tighter side sets the zoom: 240 x 320 in 800 x 700 gives min(3, 2) = 2, so 480 x 640 at
    // (160, 30).
    const std::int32_t whole = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    std::int32_t w = 0, h = 0;
    if (whole >= 1) {
        w = pictureWidth * whole;
        h = pictureHeight * whole;
    } else {
        out.smooth = true;
        // The side that overflows more decides; the other follows the shape.
        if (std::int64_t(outputWidth) * pictureHeight < std::int64_t(outputHeight) * pictureWidth) {
            w = outputWidth;
            h = static_cast<std::int32_t>(std::int64_t(pictureHeight) * outputWidth / pictureWidth);
        } else {
            h = outputHeight;
            w = static_cast<std::int32_t>(std::int64_t(pictureWidth) * outputHeight / pictureHeight);
        }
        w = std::max(1, w);
        h = std::max(1, h);
    }
    const std::int32_t left = (outputWidth - w) / 2, top = (outputHeight - h) / 2;
    out.rect = {left, top, left + w, top + h};
    return out;
}
