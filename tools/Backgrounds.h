#pragma once

#include "tools/CCanvas.h"
#include "tools/CFontLibrary.h"

#include <memory>

// The six full-screen backgrounds (picture ids 256 to 261), one visual family:
// dark jade lacquer with gold trim. Sizes are 240 x 320 units upright and
// 320 x 240 lying, times the scale.
enum class Screen { Intro, Menu, Game, Options, Scores, Help };

std::unique_ptr<CCanvas> DrawBackground(const CFontLibrary& fonts, Screen screen, bool portrait, int scale);

// A decorative tile (body and classic face) with its top-left corner at (x, y),
// k times the game's size; shared with the other pictures.
void DrawDecorTile(cairo_t* cr, const CFontLibrary& fonts, int kind, double x, double y, double k);
