#pragma once

#include "platform/CWindowScreen.h"

#include <cstdint>

class CX11Display;

// The desktop window on X11 through Xlib, on the program's connection.
class CX11Screen : public CWindowScreen {
public:
    // zoom 0 picks the largest that fits the desktop.
    CX11Screen(CX11Display& display, std::int32_t zoom = 0);
};
