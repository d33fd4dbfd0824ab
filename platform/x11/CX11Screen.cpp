/*
 * Builds a CWindowScreen on a new CX11Window over the given connection.
 */
#include "platform/x11/CX11Screen.h"

#include "platform/x11/CX11Window.h"

CX11Screen::CX11Screen(CX11Display& display, std::int32_t zoom)
    : CWindowScreen(std::make_unique<CX11Window>(display), zoom) {}
