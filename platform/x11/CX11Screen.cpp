#include "platform/x11/CX11Screen.h"

#include "platform/x11/CX11Window.h"

CX11Screen::CX11Screen(CX11Display& display, const Setup& setup)
    : CWindowScreen(std::make_unique<CX11Window>(display), setup) {}
