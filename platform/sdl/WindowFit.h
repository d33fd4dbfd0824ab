#pragma once

#include "platform/Rect.h"

#include <cstdint>

// The geometry of the desktop window: how large it opens, where it lies on the
// desktop and where the device screen's picture lies inside it.

// The window of a device screen of deviceWidth x deviceHeight at a zoom (0: the
// largest that fits). A zoom fits when the window fits the usable area either
// way up, so that turning the screen never pushes it off the desktop; a zoom
// that does not fit is lowered (lowered set), and when not even zoom 1 fits the
// window is smaller than the device screen (zoom 0).
struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t zoom = 0;
    bool lowered = false;
};
WindowSize FitDeviceWindow(std::int32_t deviceWidth, std::int32_t deviceHeight, std::int32_t zoom,
                           std::int32_t usableWidth, std::int32_t usableHeight);

// The window moved, and shrunk keeping its shape where it is too large, so that
// it lies fully on the usable area; its centre stays where it can.
Rect PlaceOnDesktop(const Rect& window, const Rect& usable);

// Where an upright picture of pictureWidth x pictureHeight lies in an output of
// outputWidth x outputHeight: centred, at the largest whole-number zoom that
// fits, or scaled down smoothly (smooth set) when not even zoom 1 fits.
struct PicturePlace {
    Rect rect;
    bool smooth = false;
};
PicturePlace PlacePicture(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                          std::int32_t outputHeight);
