#pragma once

#include "platform/Rect.h"

#include <cstdint>

// The geometry of the desktop window: how large it opens, where it lies on the
// desktop and where the device screen's picture lies inside it.

// The window of a screen shown as width x height (the device screen, turned
// when it shows turned) at a zoom (0: the largest that fits the usable area).
// A zoom that does not fit is lowered (lowered set), and when not even zoom 1
// fits the window is smaller than the screen (zoom 0).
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
// outputWidth x outputHeight: as large as fits with its shape kept, centred,
// so that bars remain only on the side where the shapes differ.
Rect PlacePicture(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                  std::int32_t outputHeight);
