#pragma once

#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"

#include <cairo.h>

#include <string>

// The game's icon: a red-dragon tile lying on a second tile, as the game stacks
// its layers, drawn in a box of 32 x 32 units.
void DrawIcon(cairo_t* cr, const CFontLibrary& fonts);

// Writes the icon named NAME into THEME, laid out as the hicolor theme wants
// it: NxN/apps/NAME.png for N = 48, 64, 128 and 256, scalable/apps/NAME.svg,
// and the one-colour symbolic/apps/NAME-symbolic.svg.
HRESULT WriteIcons(const std::string& themeDir, const std::string& name, const CFontLibrary& fonts,
                   CPictureSink& sink);

constexpr int ICON_SIZES[] = {48, 64, 128, 256};
