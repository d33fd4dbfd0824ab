#pragma once

#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"

#include <cairo.h>

#include <string>

// The game's icon: a red-dragon tile lying on a second tile, as the game stacks
// its layers, drawn in a box of 32 x 32 units.
void DrawIcon(cairo_t* cr, const CFontLibrary& fonts);

// Writes the icon into OUT/icons/ laid out as the hicolor theme wants it:
// hicolor/NxN/apps/jadewick.png for N = 48, 64, 128 and 256, and
// hicolor/scalable/apps/jadewick.svg.
HRESULT WriteIcons(const std::string& outDir, const CFontLibrary& fonts, CPictureSink& sink);

constexpr int ICON_SIZES[] = {48, 64, 128, 256};
