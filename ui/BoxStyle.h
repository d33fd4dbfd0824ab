#pragma once

#include "gfx/CSurface.h"
#include "platform/Rect.h"

#include <cstdint>

// The background of a box-like widget (message box, edit field): a fill
// blended at its alpha and, unless its colour is 0, a one-pixel frame.
struct BoxStyle {
    std::uint16_t fillColour = 0;
    std::uint8_t fillAlpha = 0;
    std::uint16_t borderColour = 0;
    std::uint8_t borderAlpha = 0; // kept as given; the frame is drawn opaque

    // Clears the area, then paints the fill and the frame.
    void Paint(CSurface& surface, const Rect& area) const;
};
