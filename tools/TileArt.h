#pragma once

#include "tools/CFontLibrary.h"
#include "tools/DrawKit.h"

#include <cairo.h>

// The tile pictures of the three tile sets. Every function draws in design
// units (a face is 18 x 24 upright, 24 x 18 lying) with its top-left corner at
// the current origin; the caller chooses the pixel scale.
enum class TileStyle {
    Classic,   // traditional faces, ivory on jade
    Teahouse,  // traditional faces with corner indices, cream on lacquer red
    ClearView, // large high-contrast symbols, shapes that differ without colour
};

constexpr double FACE_W = 18; // upright face, design units
constexpr double FACE_H = 24;
constexpr double EDGE = 4; // visible tile edge left of and below the face

// The face of kind 1..42; lying faces have their artwork turned a quarter
// turn clockwise.
void DrawTileFace(cairo_t* cr, const CFontLibrary& fonts, TileStyle style, int kind, bool lying);
// The back of the tile, shown for blocked tiles when faces are hidden.
void DrawClosedFace(cairo_t* cr, TileStyle style, bool lying);
// The tile body: the face area plus the edge to its left and below.
void DrawTileBody(cairo_t* cr, TileStyle style, bool lying);
// The soft shadow, face-sized.
void DrawTileShadow(cairo_t* cr, bool lying);
// The small tile of the layout preview: a 12 x 12 face with a 2-unit edge.
void DrawSmallTile(cairo_t* cr, bool lying);
