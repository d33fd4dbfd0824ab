#pragma once

#include "platform/CWindowScreen.h"

#include <cstdint>

class CX11Display;

// The desktop window on X11 through Xlib, on the program's connection.
class CX11Screen : public CWindowScreen {
public:
    CX11Screen(CX11Display& display, const Setup& setup);
};
