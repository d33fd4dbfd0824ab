/*
 * Draws mahjong tiles with cairo: faces, closed backs, the block a face sits on, its shadow and a
 * tiny tile symbol. DrawTileFace lays the ground, then picks one drawer by the number range its
 * kind falls in; the ClearView style branches off to its own set of plain shapes. The style's
 * Palette is looked up once at the top and passed down by reference. Face art is written in fixed
 * upright units centred on (9, 12), and a lying face is made by rotating the context, not by
 * separate artwork. The helpers change colour, line width, cap and join without putting them back,
 * so the save and restore pairs in DrawTileFace keep those settings from reaching the caller.
 */
#include "tools/TileArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The palettes below fill this struct by position, so the field order is part of the data: moving
// or inserting a field silently shifts every colour after it.
struct Palette {
    Rgb faceTop, faceBottom, faceBorder;
    Rgb edgeLight, edgeBack, edgeLine;
    Rgb blue, green, red, ink;
    Rgb backTop, backBottom, backPattern;
};

// The palettes are function-local statics, built on the first call and alive until the program
// ends, so callers may hold the returned reference. A style without its own case gets the classic
// colours.
const Palette& PaletteOf(TileStyle style) {
    static const Palette classic{Hex(0xFCF8EC), Hex(0xF0E6CC), Hex(0xA8976F), Hex(0xE9DFC4), Hex(0x1E6B4E),
                                 Hex(0x0C3325), Hex(0x1D4F9E), Hex(0x1C7A3A), Hex(0xC3262B), Hex(0x1A2240),
                                 Hex(0x2A8563), Hex(0x17583F), Hex(0x7CC4A2)};
    static const Palette teahouse{Hex(0xFBF1DC), Hex(0xEEDDB9), Hex(0x9C7A52), Hex(0xEAD8B4), Hex(0x8E2A22),
                                  Hex(0x3E0E0A), Hex(0x23509A), Hex(0x23793D), Hex(0xBF2A22), Hex(0x2A1A12),
                                  Hex(0xA8372C), Hex(0x6E1B15), Hex(0xE0A25A)};
    static const Palette clear{Hex(0xFFFFFF), Hex(0xFFFFF4), Hex(0x000000), Hex(0xD8D8D0), Hex(0x202020),
                               Hex(0x000000), Hex(0x0B2F8A), Hex(0x0B5A22), Hex(0xA5000E), Hex(0x000000),
                               Hex(0x2C3E66), Hex(0x1A2644), Hex(0x8FA6D9)};
    switch (style) {
    case TileStyle::Teahouse:
        return teahouse;
    case TileStyle::ClearView:
        return clear;
    default:
        return classic;
    }
}

// ---- suit elements --------------------------------------------------------

void Disc(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path, cairo_arc would join the current point to the start of the circle
    // with a straight line, which would show as soon as a circle is added to a path already begun.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// A dot: a filled circle with a ring, as on the circle suit.
void Dot(cairo_t* cr, const Palette& p, double x, double y, double r, Rgb c) {
    // Four discs are painted from the largest inwards, each hiding the middle of the one before.
    // For r = 3.7 the radii are 3.7, 3.18, 2.15 and 1.33, which leaves a thin dark rim, a coloured
    // ring, a pale ring and a coloured core.
    SetColour(cr, Darker(c, 0.25));
    Disc(cr, x, y, r);
    cairo_fill(cr);
    SetColour(cr, c);
    Disc(cr, x, y, r * 0.86);
    cairo_fill(cr);
    SetColour(cr, p.faceTop);
    Disc(cr, x, y, r * 0.58);
    cairo_fill(cr);
    SetColour(cr, c);
    Disc(cr, x, y, r * 0.36);
    cairo_fill(cr);
}

// Built like Dot, from the outside in, so the order of the fills matters: each disc would bury the
// smaller ones if it came later.
void BigDot(cairo_t* cr, const Palette& p) {
    const double x = FACE_W / 2, y = FACE_H / 2;
    SetColour(cr, Darker(p.green, 0.2));
    Disc(cr, x, y, 7.2);
    cairo_fill(cr);
    SetColour(cr, p.green);
    Disc(cr, x, y, 6.6);
    cairo_fill(cr);
    // a rosette of twelve petals in the green band
    SetColour(cr, p.faceTop);
    // The petals sit 30 degrees apart at radius 5.4 and reach from 4.65 to 6.15. That keeps them
    // inside the green disc of 6.6 and clear of the pale disc of 4.5 painted next.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        Disc(cr, x + 5.4 * std::cos(a), y + 5.4 * std::sin(a), 0.75);
        cairo_fill(cr);
    }
    SetColour(cr, p.faceTop);
    Disc(cr, x, y, 4.5);
    cairo_fill(cr);
    SetColour(cr, p.blue);
    Disc(cr, x, y, 4.0);
    cairo_fill(cr);
    SetColour(cr, p.faceTop);
    Disc(cr, x, y, 2.6);
    cairo_fill(cr);
    SetColour(cr, p.red);
    Disc(cr, x, y, 2.0);
    cairo_fill(cr);
    SetColour(cr, p.faceTop);
    Disc(cr, x, y, 0.7);
    cairo_fill(cr);
}

// Each count has a hand-placed layout, and the radius shrinks as the dots crowd. For nine, the
// columns are 4.8 apart and the dots 4.6 across, leaving a gap of 0.2, so a larger radius would
// make neighbours overlap. A count outside 1 to 9 draws nothing.
void DrawDots(cairo_t* cr, const Palette& p, int n) {
    const Rgb B = p.blue, G = p.green, R = p.red;
    struct D {
        double x, y;
        Rgb c;
    };
    // Typing the list as D lets the cases below write bare {x, y, colour} triples; all dots of one
    // call share a radius.
    auto put = [&](std::initializer_list<D> dots, double r) {
        for (const D& d : dots) {
            Dot(cr, p, d.x, d.y, r, d.c);
        }
    };
    switch (n) {
    case 1:
        BigDot(cr, p);
        break;
    case 2:
        put({{6.0, 7.2, G}, {12.0, 16.8, B}}, 3.7);
        break;
    case 3:
        put({{4.6, 5.6, B}, {9.0, 12.0, R}, {13.4, 18.4, G}}, 3.1);
        break;
    case 4:
        put({{5.3, 7.3, B}, {12.7, 7.3, G}, {5.3, 16.7, G}, {12.7, 16.7, B}}, 3.2);
        break;
    case 5:
        put({{4.8, 6.0, B}, {13.2, 6.0, G}, {9.0, 12.0, R}, {4.8, 18.0, G}, {13.2, 18.0, B}}, 2.9);
        break;
    case 6:
        put({{5.4, 5.2, G}, {12.6, 5.2, G}, {5.4, 12.2, R}, {12.6, 12.2, R}, {5.4, 19.0, R}, {12.6, 19.0, R}},
            2.75);
        break;
    case 7:
        // Seven needs two calls because its slanting row of three uses smaller dots than the block
        // of four beneath it.
        put({{4.2, 3.8, G}, {9.0, 5.8, G}, {13.8, 7.8, G}}, 2.25);
        put({{5.6, 14.0, R}, {12.4, 14.0, R}, {5.6, 19.6, R}, {12.4, 19.6, R}}, 2.5);
        break;
    case 8:
        put({{5.6, 4.0, B},
             {12.4, 4.0, B},
             {5.6, 9.3, B},
             {12.4, 9.3, B},
             {5.6, 14.7, B},
             {12.4, 14.7, B},
             {5.6, 20.0, B},
             {12.4, 20.0, B}},
            2.45);
        break;
    case 9:
        put({{4.2, 5.0, B},
             {9.0, 5.0, B},
             {13.8, 5.0, B},
             {4.2, 12.0, R},
             {9.0, 12.0, R},
             {13.8, 12.0, R},
             {4.2, 19.0, G},
             {9.0, 19.0, G},
             {13.8, 19.0, G}},
            2.3);
        break;
    default:
        break;
    }
}

// A bamboo stick centred on (x, y), h long, with joints at its ends and middle.
void Stick(cairo_t* cr, double x, double y, double h, double w, Rgb c) {
    // Callers give the centre, while the shapes below are placed from the top edge.
    const double top = y - h / 2;
    SetColour(cr, Darker(c, 0.35));
    RoundedRect(cr, x - w / 2, top, w, h, w * 0.45);
    cairo_fill(cr);
    SetColour(cr, c);
    // The lighter body is inset by 0.35 on every side, so the darker shape underneath remains
    // visible as an outline.
    RoundedRect(cr, x - w / 2 + 0.35, top + 0.35, w - 0.7, h - 0.7, w * 0.35);
    cairo_fill(cr);
    // highlight down the middle
    SetColour(cr, Lighter(c, 0.45));
    cairo_rectangle(cr, x - w * 0.12, top + 0.9, w * 0.24, h - 1.8);
    cairo_fill(cr);
    // the joints: dark bands that stick out a little
    SetColour(cr, Darker(c, 0.45));
    // The end joints are centred 0.5 inside the stick, so with a height of 0.9 they do not
    // lengthen it. A stick of height 8.6 at y = 7 starts at 2.7 and gets joints at 3.2, 7.0 and
    // 10.8. Sideways each joint sticks out by 0.3, which counts when columns are set close
    // together.
    for (double jy : {top + 0.5, y, top + h - 0.5}) {
        RoundedRect(cr, x - w / 2 - 0.3, jy - 0.45, w + 0.6, 0.9, 0.4);
        cairo_fill(cr);
    }
}

// Painted from back to front: tail, body, wing, neck and head, then the small details. The tail
// feathers start and end within the body's ellipse, so the body must come after them to hide their
// roots.
void Bird(cairo_t* cr, const Palette& p) {
    // tail feathers sweeping down to the left
    const Rgb feathers[3] = {p.blue, p.green, p.red};
    for (int i = 0; i < 3; ++i) {
        // Gives -2.6, 0 and 2.6, fanning the three feathers around the middle one. The factors
        // below apply it in full to one control point and only weakly near the tip, so the
        // feathers part in the middle and draw together at the end.
        const double spread = (i - 1) * 2.6;
        SetColour(cr, feathers[i]);
        cairo_move_to(cr, 8.5, 14.0);
        cairo_curve_to(cr, 6.0, 16.0 + spread * 0.3, 3.5 + spread * 0.4, 18.0 + spread, 2.2 + spread * 0.2,
                       21.8 + spread * 0.2);
        cairo_curve_to(cr, 5.0, 20.5 + spread * 0.5, 8.0, 18.0, 10.0, 15.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // body and wing
    SetColour(cr, p.green);
    // A unit circle under a scale gives the ellipse. Cairo transforms points as they are added and
    // does not keep the path in the saved state, so the shape survives the restore and is filled
    // afterwards in normal units.
    cairo_save(cr);
    cairo_translate(cr, 10.2, 12.6);
    cairo_scale(cr, 4.3, 3.4);
    Disc(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
    SetColour(cr, Darker(p.green, 0.35));
    cairo_move_to(cr, 7.4, 11.6);
    cairo_curve_to(cr, 9.5, 9.8, 12.5, 10.8, 13.0, 13.6);
    cairo_curve_to(cr, 11.0, 13.0, 9.0, 13.2, 7.4, 11.6);
    cairo_fill(cr);
    // neck and head
    SetColour(cr, p.green);
    cairo_move_to(cr, 12.0, 11.0);
    cairo_curve_to(cr, 12.6, 9.0, 12.8, 7.5, 13.2, 6.2);
    cairo_line_to(cr, 15.0, 7.0);
    cairo_curve_to(cr, 14.6, 8.8, 14.4, 10.5, 13.8, 12.4);
    cairo_close_path(cr);
    cairo_fill(cr);
    Disc(cr, 14.0, 5.8, 2.0);
    cairo_fill(cr);
    // crest, beak, eye
    SetColour(cr, p.red);
    cairo_move_to(cr, 12.8, 4.4);
    cairo_line_to(cr, 12.4, 1.8);
    cairo_line_to(cr, 13.8, 3.6);
    cairo_line_to(cr, 14.6, 1.6);
    cairo_line_to(cr, 15.0, 4.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Hex(0xD98A1C));
    cairo_move_to(cr, 15.7, 5.2);
    cairo_line_to(cr, 17.6, 6.2);
    cairo_line_to(cr, 15.8, 6.9);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, p.faceTop);
    Disc(cr, 14.4, 5.5, 0.75);
    cairo_fill(cr);
    SetColour(cr, p.ink);
    // The pupil is shifted 0.15 to the right of the white, towards the beak, so the bird looks
    // ahead.
    Disc(cr, 14.55, 5.5, 0.4);
    cairo_fill(cr);
    // legs
    SetColour(cr, p.red);
    // Both legs are sub-paths of one stroke. They start at y = 15.6, just above the body's lowest
    // point of 16.0, so no gap shows between leg and body.
    cairo_set_line_width(cr, 0.9);
    cairo_move_to(cr, 9.6, 15.6);
    cairo_line_to(cr, 9.0, 19.0);
    cairo_move_to(cr, 11.6, 15.6);
    cairo_line_to(cr, 12.0, 19.0);
    cairo_stroke(cr);
}

// One is the bird; the other counts are rows of sticks. The usual rows at y = 7 and 17 with height
// 8.6 cover 2.7 to 11.3 and 12.7 to 21.3, leaving 1.4 between them. Counts with three rows need
// the shorter sticks of about 6. As with the dots, other counts draw nothing.
void DrawBamboo(cairo_t* cr, const Palette& p, int n) {
    const Rgb G = p.green, R = p.red, B = p.blue;
    const double w = 2.5;
    // Draws one column: the same x, height and colour for every stick, with one y for each.
    auto col = [&](double x, std::initializer_list<double> ys, double h, Rgb c) {
        for (double y : ys) {
            Stick(cr, x, y, h, w, c);
        }
    };
    switch (n) {
    case 1:
        Bird(cr, p);
        break;
    case 2:
        col(9, {7.0, 17.0}, 8.6, G);
        break;
    case 3:
        col(9, {7.0}, 8.6, G);
        col(5.2, {17.0}, 8.6, G);
        col(12.8, {17.0}, 8.6, G);
        break;
    case 4:
        col(5.6, {7.0, 17.0}, 8.6, G);
        col(12.4, {7.0, 17.0}, 8.6, B);
        break;
    case 5:
        col(4.4, {7.0, 17.0}, 8.6, G);
        col(13.6, {7.0, 17.0}, 8.6, B);
        col(9, {12.0}, 8.6, R);
        break;
    case 6:
        col(4.2, {7.0, 17.0}, 8.6, G);
        col(9.0, {7.0, 17.0}, 8.6, B);
        col(13.8, {7.0, 17.0}, 8.6, G);
        break;
    case 7:
        col(9.0, {4.2}, 6.0, R);
        col(4.2, {11.5, 19.0}, 6.2, G);
        col(9.0, {11.5, 19.0}, 6.2, B);
        col(13.8, {11.5, 19.0}, 6.2, G);
        break;
    case 8:
        // Four columns are 3.8 apart, at x = 3.3, 7.1, 10.9 and 14.7, so these sticks are 2.2 wide
        // instead of 2.5. The two inner columns are blue and the outer two green.
        for (int i = 0; i < 4; ++i) {
            const double x = 3.3 + i * 3.8;
            const Rgb c = (i == 1 || i == 2) ? B : G;
            Stick(cr, x, 7.0, 8.6, 2.2, c);
            Stick(cr, x, 17.0, 8.6, 2.2, c);
        }
        break;
    case 9:
        col(4.2, {4.6, 12.0, 19.4}, 6.2, G);
        col(9.0, {4.6, 12.0, 19.4}, 6.2, R);
        col(13.8, {4.6, 12.0, 19.4}, 6.2, B);
        break;
    default:
        break;
    }
}

const char* NUMERALS[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* WINDS[4] = {"東", "南", "西", "北"};

// A Chinese character fitted into a box centred on (x, y).
void Glyph(cairo_t* cr, const CFontLibrary& fonts, const char* utf8, double x, double y, double maxW,
           double maxH, Rgb c, double weight = 0) {
    // The size is fitted to the bare character. The outline below comes on top of that and adds
    // half of weight on each side, so a weight of 0.5 lets the ink grow 0.25 past the fitted
    // shape.
    const double size = FitTextSize(cr, fonts, FontId::Cjk, 40, utf8, maxW, maxH);
    TextPathAt(cr, fonts, FontId::Cjk, size, utf8, x, y);
    SetColour(cr, c);
    if (weight > 0) {
        cairo_set_line_width(cr, weight);
        // Round joins keep the thickened outline from growing spikes at the sharp corners of a
        // character.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The path has to outlive the fill, because the stroke that thickens the character runs
        // along the same path. A plain fill would clear it and leave the stroke nothing to draw.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// n must be 1 to 9, as it indexes NUMERALS directly with no check.
void DrawCharacter(cairo_t* cr, const CFontLibrary& fonts, const Palette& p, int n) {
    // 一 is one stroke: give it some height so that it reads as a numeral
    const double numH = n == 1 ? 2.2 : (n == 2 ? 6.0 : 8.6);
    // The two boxes nearly touch: a numeral 8.6 high centred on 6.6 ends at 10.9, and the one
    // below, 11 high centred on 17, starts at 11.5. With both outlines added only about 0.28
    // remains, so enlarging either one needs the other moved.
    Glyph(cr, fonts, NUMERALS[n - 1], 9, 6.6, 12.5, numH, p.blue, 0.35);
    Glyph(cr, fonts, "萬", 9, 17.0, 14.0, 11.0, p.red, 0.3);
}

// Two nested frames, both centred on (9, 12), the outer one drawn with twice the line width of the
// inner.
void WhiteDragon(cairo_t* cr, const Palette& p) {
    SetColour(cr, p.blue);
    cairo_set_line_width(cr, 1.6);
    RoundedRect(cr, 3.2, 3.6, 11.6, 16.8, 1.0);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    RoundedRect(cr, 5.4, 5.8, 7.2, 12.4, 0.6);
    cairo_stroke(cr);
}

// A five-petal blossom.
void Blossom(cairo_t* cr, double x, double y, double r, Rgb petal, Rgb heart) {
    SetColour(cr, petal);
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which is straight up because y grows downwards, and steps by 72
        // degrees so that the blossom stands upright.
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        // Petal centres lie at 0.55 r with a radius of 0.5 r, so the blossom reaches 1.05 r,
        // slightly more than r. Neighbouring petals overlap, and the heart covers the point where
        // they meet.
        Disc(cr, x + r * 0.55 * std::cos(a), y + r * 0.55 * std::sin(a), r * 0.5);
        cairo_fill(cr);
    }
    SetColour(cr, heart);
    Disc(cr, x, y, r * 0.28);
    cairo_fill(cr);
}

// A pointed leaf from (x0, y0) to (x1, y1), made of two mirrored curves. The two ends must differ,
// because the distance between them is a divisor.
void Leaf(cairo_t* cr, double x0, double y0, double x1, double y1, double bulge, Rgb c) {
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    // The normal to the leaf's axis, scaled to a length of bulge.
    const double nx = -dy / len * bulge, ny = dx / len * bulge;
    SetColour(cr, c);
    cairo_move_to(cr, x0, y0);
    // Both control points coincide, so the curve reaches only three quarters of bulge from the
    // axis. A bulge of 1.4 therefore gives a leaf about 2.1 wide at its middle, not 2.8.
    cairo_curve_to(cr, mx + nx, my + ny, mx + nx, my + ny, x1, y1);
    cairo_curve_to(cr, mx - nx, my - ny, mx - nx, my - ny, x0, y0);
    cairo_fill(cr);
}

// Branch and twig are stroked first so that two of the blossoms cover their tips. The round cap
// set here stays in force until the caller restores the context.
void Plum(cairo_t* cr) {
    SetColour(cr, Hex(0x6B4226));
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 2.5, 22.5);
    cairo_curve_to(cr, 6.0, 19.0, 8.0, 16.5, 14.5, 12.5);
    cairo_move_to(cr, 7.5, 17.8);
    cairo_line_to(cr, 6.5, 13.0);
    cairo_stroke(cr);
    Blossom(cr, 13.6, 12.6, 4.4, Hex(0xE0507A), Hex(0xF6D33C));
    Blossom(cr, 6.2, 12.6, 3.6, Hex(0xE0507A), Hex(0xF6D33C));
    Blossom(cr, 10.8, 18.4, 3.4, Hex(0xEE7C9C), Hex(0xF6D33C));
}

void Orchid(cairo_t* cr, const Palette& p) {
    // All three leaves grow from the same root at (9, 22.5); the middle one is darker and comes
    // last, so it stands out where they overlap.
    Leaf(cr, 9, 22.5, 2.5, 11.5, 1.4, p.green);
    Leaf(cr, 9, 22.5, 15.8, 13.0, 1.4, p.green);
    Leaf(cr, 9, 22.5, 8.0, 12.5, 1.0, Darker(p.green, 0.2));
    const Rgb purple = Hex(0x8A3FA8);
    for (int i = 0; i < 3; ++i) {
        // Fans three petals around straight up, 1.1 radians or about 63 degrees apart. The paler
        // fourth petal points down, and the yellow disc hides the point where all four start.
        const double a = -M_PI / 2 + (i - 1) * 1.1;
        Leaf(cr, 11.2, 13.8, 11.2 + 4.2 * std::cos(a), 13.8 + 4.2 * std::sin(a), 1.3, purple);
    }
    Leaf(cr, 11.2, 13.8, 9.4, 17.0, 1.0, Lighter(purple, 0.25));
    SetColour(cr, Hex(0xF6D33C));
    Disc(cr, 11.2, 13.8, 0.8);
    cairo_fill(cr);
}

// Stem and leaves come first because the bloom, which reaches down to y = 18.4, has to cover the
// top of the stem that ends at 15.5.
void Chrysanthemum(cairo_t* cr, const Palette& p) {
    SetColour(cr, p.green);
    cairo_set_line_width(cr, 1.1);
    cairo_move_to(cr, 9, 22.8);
    cairo_curve_to(cr, 9.5, 20, 8.6, 18, 9, 15.5);
    cairo_stroke(cr);
    Leaf(cr, 9.2, 20.5, 3.2, 18.0, 1.6, p.green);
    Leaf(cr, 9.0, 19.5, 15.0, 17.6, 1.6, p.green);
    const double cx = 9, cy = 13.4;
    // Sixteen petals, 22.5 degrees apart, alternate between two oranges so that neighbours stay
    // distinct where they overlap. They all start at the centre, and the brown disc hides that
    // crowded point.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        Leaf(cr, cx, cy, cx + 5.0 * std::cos(a), cy + 5.0 * std::sin(a), 0.9,
             i % 2 ? Hex(0xF2A516) : Hex(0xE07A10));
    }
    SetColour(cr, Hex(0x9C4A0A));
    Disc(cr, cx, cy, 1.5);
    cairo_fill(cr);
}

void BambooPlant(cairo_t* cr, const Palette& p) {
    // The stalk is the Stick of the bamboo suit, stretched to 12.2 so that it runs from y = 10.7
    // to 22.9. The leaves follow it and so lie on top.
    Stick(cr, 7.2, 16.8, 12.2, 2.2, p.green);
    Leaf(cr, 8.0, 13.0, 15.8, 10.5, 1.3, Darker(p.green, 0.15));
    Leaf(cr, 8.0, 13.5, 15.0, 15.8, 1.2, p.green);
    Leaf(cr, 6.5, 17.5, 1.6, 13.8, 1.1, Darker(p.green, 0.1));
}

void Sprout(cairo_t* cr, const Palette& p) {
    SetColour(cr, Hex(0x8A5A2E));
    cairo_save(cr);
    cairo_translate(cr, 9, 22.4);
    cairo_scale(cr, 6.5, 1.8);
    // With y growing downwards, the arc from pi to 2 pi is the upper half of the circle. Scaled,
    // it becomes a mound from x = 2.5 to 15.5, rising 1.8 above y = 22.4, and the fill closes its
    // flat base.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    SetColour(cr, p.green);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 9, 21);
    cairo_curve_to(cr, 9, 18, 9.5, 16, 9, 13);
    cairo_stroke(cr);
    Leaf(cr, 9, 16.0, 2.8, 12.4, 2.0, p.green);
    Leaf(cr, 9, 15.0, 15.4, 11.6, 2.0, Lighter(p.green, 0.15));
    Blossom(cr, 9.0, 11.4, 3.2, Hex(0xF08AA8), Hex(0xF6D33C));
}

void Sun(cairo_t* cr) {
    const double cx = 9, cy = 16.2;
    SetColour(cr, Hex(0xE8820E));
    // Each ray is a triangle with its tip at 6.6 and its base corners at radius 4.0. The red disc
    // of 4.1 painted next hides the bases. The upper tip reaches y = 9.6, below the 8.2 where the
    // box of the season's name ends.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, cx + 4.0 * std::cos(a - 0.2), cy + 4.0 * std::sin(a - 0.2));
        cairo_line_to(cr, cx + 6.6 * std::cos(a), cy + 6.6 * std::sin(a));
        cairo_line_to(cr, cx + 4.0 * std::cos(a + 0.2), cy + 4.0 * std::sin(a + 0.2));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    SetColour(cr, Hex(0xD2421A));
    Disc(cr, cx, cy, 4.1);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF7B52C));
    Disc(cr, cx, cy, 3.3);
    cairo_fill(cr);
}

void MapleLeaf(cairo_t* cr) {
    const double cx = 9, cy = 15.6;
    // seven lobes around a centre
    static const double lobes[][3] = {{-90, 6.6, 0.55}, {-45, 5.8, 0.5}, {-135, 5.8, 0.5}, {0, 5.0, 0.45},
                                      {180, 5.0, 0.45}, {40, 3.4, 0.4},  {140, 3.4, 0.4}};
    SetColour(cr, Hex(0xC8361B));
    // Every lobe is a kite from the centre through two shoulders at 0.55 of its length to a tip.
    // The first points straight up and ends at y = 15.6 - 6.6 = 9.0. All are wound the same way,
    // so cairo's default winding rule keeps their overlaps filled in the single fill below.
    for (const auto& l : lobes) {
        const double a = l[0] * M_PI / 180;
        const double w = l[2];
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + l[1] * 0.55 * std::cos(a - w), cy + l[1] * 0.55 * std::sin(a - w));
        cairo_line_to(cr, cx + l[1] * std::cos(a), cy + l[1] * std::sin(a));
        cairo_line_to(cr, cx + l[1] * 0.55 * std::cos(a + w), cy + l[1] * 0.55 * std::sin(a + w));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // Fills the notches between the lobes near the centre, so that the leaf reads as one blade.
    Disc(cr, cx, cy, 2.6);
    cairo_fill(cr);
    SetColour(cr, Hex(0x6B2A12));
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 0.6, cy + 7.2);
    cairo_stroke(cr);
}

void Snowflake(cairo_t* cr) {
    const double cx = 9, cy = 15.8;
    SetColour(cr, Hex(0x2F6FC0));
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Arms are 60 degrees apart with the first pointing up. The whole flake is collected into one
    // path and stroked once, after the loop.
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3 - M_PI / 2;
        const double ex = cx + 6.2 * std::cos(a), ey = cy + 6.2 * std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, ex, ey);
        // Two pairs of side branches leave each arm at half and at 0.78 of its length, that is 3.1
        // and about 4.8 from the centre. The outer pair is shorter, so the flake tapers towards
        // the tips.
        for (double t : {0.5, 0.78}) {
            const double bx = cx + 6.2 * t * std::cos(a), by = cy + 6.2 * t * std::sin(a);
            const double len = t < 0.6 ? 2.0 : 1.3;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + len * std::cos(a - 0.8), by + len * std::sin(a - 0.8));
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + len * std::cos(a + 0.8), by + len * std::sin(a + 0.8));
        }
    }
    cairo_stroke(cr);
}

const char* FLOWER_NAMES[4] = {"梅", "蘭", "菊", "竹"};
const char* SEASON_NAMES[4] = {"春", "夏", "秋", "冬"};

void CornerNumber(cairo_t* cr, const CFontLibrary& fonts, int n, Rgb c) {
    SetColour(cr, c);
    TextAt(cr, fonts, FontId::SansBold, 5.2, std::to_string(n), 3.4, 3.6);
}

// Kinds 35 to 38 are the flowers and 39 to 42 the seasons. The number goes on last so that no part
// of the picture can cover it.
void DrawBonus(cairo_t* cr, const CFontLibrary& fonts, const Palette& p, int kind) {
    const bool flower = kind <= 38;
    // Both groups fold onto 0 to 3: 35 and 39 give 0, 38 and 42 give 3. The same index picks the
    // name, the picture and, plus one, the printed number.
    const int i = (kind - 35) % 4;
    Glyph(cr, fonts, flower ? FLOWER_NAMES[i] : SEASON_NAMES[i], 11.4, 4.6, 8.0, 7.2, p.ink, 0.2);
    if (flower) {
        switch (i) {
        case 0:
            Plum(cr);
            break;
        case 1:
            Orchid(cr, p);
            break;
        case 2:
            Chrysanthemum(cr, p);
            break;
        default:
            BambooPlant(cr, p);
            break;
        }
    } else {
        switch (i) {
        case 0:
            Sprout(cr, p);
            break;
        case 1:
            Sun(cr);
            break;
        case 2:
            MapleLeaf(cr);
            break;
        default:
            Snowflake(cr);
            break;
        }
    }
    CornerNumber(cr, fonts, i + 1, flower ? p.red : p.blue);
}

// ---- the high-contrast set ------------------------------------------------

void ClearSuitShape(cairo_t* cr, int suit, Rgb c) {
    // The mark sits low to leave room for the digit, whose box is 11.6 high around y = 7.6 and
    // ends at 13.4. The three suits differ in shape as well as colour, so they can be told apart
    // by either.
    const double cx = 9, cy = 18.9;
    SetColour(cr, c);
    switch (suit) {
    case 0: // circle
        cairo_set_line_width(cr, 1.8);
        Disc(cr, cx, cy, 2.8);
        cairo_stroke(cr);
        break;
    case 1: // bar
        RoundedRect(cr, cx - 5.0, cy - 1.7, 10.0, 3.4, 0.6);
        cairo_fill(cr);
        break;
    default: // cross
        cairo_set_line_width(cr, 2.0);
        // Square caps lengthen each arm by half the line width, 1.0 here, so the cross is larger
        // than its end points suggest.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, cx - 2.8, cy - 2.8);
        cairo_line_to(cr, cx + 2.8, cy + 2.8);
        cairo_move_to(cr, cx + 2.8, cy - 2.8);
        cairo_line_to(cr, cx - 2.8, cy + 2.8);
        cairo_stroke(cr);
        break;
    }
}

void FlowerOutline(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i <= 5; ++i) {
        const double a0 = -M_PI / 2 + (i - 0.5) * 2 * M_PI / 5;
        const double a1 = -M_PI / 2 + (i + 0.5) * 2 * M_PI / 5;
        const double am = (a0 + a1) / 2;
        if (i == 0) {
            cairo_move_to(cr, cx + r * 0.45 * std::cos(a0), cy + r * 0.45 * std::sin(a0));
            continue;
        }
        cairo_curve_to(cr, cx + r * 1.25 * std::cos(am - 0.55), cy + r * 1.25 * std::sin(am - 0.55),
                       cx + r * 1.25 * std::cos(am + 0.55), cy + r * 1.25 * std::sin(am + 0.55),
                       cx + r * 0.45 * std::cos(a1), cy + r * 0.45 * std::sin(a1));
    }
    cairo_close_path(cr);
}

// Tests the kinds in rising order and returns after each group, so every block may rely on the
// earlier ranges being ruled out. Only the flowers and seasons reach the end, where they share the
// code for the number.
void DrawClearFace(cairo_t* cr, const CFontLibrary& fonts, const Palette& p, int kind) {
    if (kind <= 27) {
        // Suits are runs of nine starting at 1, hence the subtraction before dividing. Kind 9
        // gives suit 0 and number 9, while kind 10 gives suit 1 and number 1.
        const int suit = (kind - 1) / 9;
        const int n = (kind - 1) % 9 + 1;
        const Rgb c = suit == 0 ? p.blue : (suit == 1 ? p.green : p.red);
        SetColour(cr, c);
        // The size is fitted to "8" whatever the digit, so all numbers come out at one size.
        // Fitting each digit by itself would make the narrow 1 larger than the rest.
        const double size = FitTextSize(cr, fonts, FontId::SansBold, 40, "8", 12.5, 11.6);
        TextAt(cr, fonts, FontId::SansBold, size, std::to_string(n), 9, 7.6);
        ClearSuitShape(cr, suit, c);
        return;
    }
    if (kind <= 31) {
        static const char* letters[4] = {"E", "S", "W", "N"};
        SetColour(cr, p.ink);
        // As with the digits, one letter sets the size for all four; W is the widest, so the
        // others fit as well.
        const double size = FitTextSize(cr, fonts, FontId::SansBold, 40, "W", 15.4, 15.0);
        TextAt(cr, fonts, FontId::SansBold, size, letters[kind - 28], 9, 11.0);
        // a compass tick under the letter marks the winds as a group
        cairo_set_line_width(cr, 1.4);
        cairo_move_to(cr, 5.0, 21.0);
        cairo_line_to(cr, 13.0, 21.0);
        cairo_stroke(cr);
        return;
    }
    if (kind == 32) { // red dragon: a diamond
        SetColour(cr, p.red);
        cairo_move_to(cr, 9, 3.4);
        cairo_line_to(cr, 15.6, 12);
        cairo_line_to(cr, 9, 20.6);
        cairo_line_to(cr, 2.4, 12);
        cairo_close_path(cr);
        cairo_fill(cr);
        return;
    }
    if (kind == 33) { // green dragon: a triangle
        SetColour(cr, p.green);
        cairo_move_to(cr, 9, 4.0);
        cairo_line_to(cr, 16.0, 19.6);
        cairo_line_to(cr, 2.0, 19.6);
        cairo_close_path(cr);
        cairo_fill(cr);
        return;
    }
    if (kind == 34) { // white dragon: an empty square frame
        SetColour(cr, p.blue);
        cairo_set_line_width(cr, 2.2);
        cairo_rectangle(cr, 3.4, 6.4, 11.2, 11.2);
        cairo_stroke(cr);
        return;
    }
    const bool flower = kind <= 38;
    const int n = (kind - 35) % 4 + 1;
    const double cx = 9, cy = 12;
    if (flower) {
        SetColour(cr, Hex(0x7A1F6E));
        cairo_set_line_width(cr, 1.3);
        FlowerOutline(cr, cx, cy, 8.0);
        cairo_stroke(cr);
    } else {
        SetColour(cr, Hex(0x9A4A00));
        cairo_set_line_width(cr, 1.5);
        Disc(cr, cx, cy, 5.6);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 8; ++i) {
            // The extra pi / 8 keeps the rays off the axes. A ray pointing straight sideways would
            // end 8.4 + 0.75 of cap = 9.15 from the centre at x = 9 and cross the face's edge;
            // turned by 22.5 degrees it reaches only about 8.5 sideways.
            const double a = i * M_PI / 4 + M_PI / 8;
            cairo_move_to(cr, cx + 6.9 * std::cos(a), cy + 6.9 * std::sin(a));
            cairo_line_to(cr, cx + 8.4 * std::cos(a), cy + 8.4 * std::sin(a));
        }
        cairo_stroke(cr);
    }
    SetColour(cr, p.ink);
    TextAt(cr, fonts, FontId::SansBold, FitTextSize(cr, fonts, FontId::SansBold, 40, "4", 6.4, 7.4),
           std::to_string(n), cx, cy);
}

// ---- grounds ---------------------------------------------------------------

void FaceGround(cairo_t* cr, const Palette& p, TileStyle style, double w, double h) {
    // The gradient becomes the current source, so it must be set before the fill, and its span has
    // to match the h of this orientation.
    VerticalGradient(cr, 0, h, p.faceTop, p.faceBottom);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    SetColour(cr, p.faceBorder);
    const double line = style == TileStyle::ClearView ? 1.0 : 0.7;
    cairo_set_line_width(cr, line);
    // Insetting by half the line width keeps the whole stroke on the face: at 0.7 the path runs at
    // 0.35 and the ink covers 0 to 0.7.
    RoundedRect(cr, line / 2, line / 2, w - line, h - line, 1.6);
    cairo_stroke(cr);
    if (style != TileStyle::ClearView) {
        // a soft highlight along the top and left, as on a polished tile
        SetColour(cr, {1, 1, 1}, 0.7);
        cairo_set_line_width(cr, 0.5);
        cairo_move_to(cr, 1.4, h - 2.0);
        cairo_line_to(cr, 1.4, 1.4);
        cairo_line_to(cr, w - 2.0, 1.4);
        cairo_stroke(cr);
    }
}

// The small corner label of the Teahouse style. Only suits and winds have one; from kind 32 on,
// the function returns before painting anything.
void IndexMark(cairo_t* cr, const CFontLibrary& fonts, const Palette& p, int kind) {
    std::string text;
    Rgb c = p.ink;
    if (kind <= 27) {
        text = std::to_string((kind - 1) % 9 + 1);
        const int suit = (kind - 1) / 9;
        c = suit == 0 ? p.blue : (suit == 1 ? p.green : p.red);
    } else if (kind <= 31) {
        static const char* letters[4] = {"E", "S", "W", "N"};
        text = letters[kind - 28];
    } else {
        return;
    }
    // A patch in the face colour first clears whatever artwork reaches into the corner. It is
    // centred on (3.2, 3.6), the same point as the text.
    SetColour(cr, p.faceTop);
    RoundedRect(cr, 0.9, 0.9, 4.6, 5.4, 1.0);
    cairo_fill(cr);
    SetColour(cr, c);
    TextAt(cr, fonts, FontId::SansBold, 4.8, text, 3.2, 3.6);
}

} // namespace

// kind runs from 1 to 42: three suits of nine, four winds, three dragons, four flowers and four
// seasons. Changing these ranges means changing DrawClearFace, DrawBonus and IndexMark too, since
// each repeats the arithmetic.
void DrawTileFace(cairo_t* cr, const CFontLibrary& fonts, TileStyle style, int kind, bool lying) {
    const Palette& p = PaletteOf(style);
    const double w = lying ? FACE_H : FACE_W;
    const double h = lying ? FACE_W : FACE_H;
    cairo_save(cr);
    // The ground is laid before any rotation, with width and height already swapped for a lying
    // tile. The gradient and the highlight thus keep their light from the upper left in both
    // positions.
    FaceGround(cr, p, style, w, h);
    if (lying) {
        // Turns the artwork a quarter clockwise: an upright point (x, y) lands at (w - y, x). The
        // rotation alone would swing it out to the left of the face, and the shift by w brings it
        // back. The top of the artwork ends up at the right.
        cairo_translate(cr, w, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    if (style == TileStyle::ClearView) {
        DrawClearFace(cr, fonts, p, kind);
        cairo_restore(cr);
        return;
    }
    // Winds and suits only, the same limit as in IndexMark, so dragons, flowers and seasons keep
    // their full size.
    if (style == TileStyle::Teahouse && kind <= 31) {
        // leave the top-left corner to the index
        cairo_save(cr);
        // Read from the last call to the first: the centre (9, 12) moves to the origin, shrinks to
        // 0.88 and goes to (9.6, 12.6). The left edge x = 0 lands at 1.68 and the top y = 0 at
        // 2.04, which frees room in the corner.
        cairo_translate(cr, 9.6, 12.6);
        cairo_scale(cr, 0.88, 0.88);
        cairo_translate(cr, -9, -12);
    } else {
        // Nothing to change here, but the save is still needed: the restore after the drawing runs
        // for both branches and must find a partner.
        cairo_save(cr);
    }
    if (kind <= 9) {
        DrawDots(cr, p, kind);
    } else if (kind <= 18) {
        DrawBamboo(cr, p, kind - 9);
    } else if (kind <= 27) {
        DrawCharacter(cr, fonts, p, kind - 18);
    } else if (kind <= 31) {
        Glyph(cr, fonts, WINDS[kind - 28], 9, 12, 15.0, 17.0, p.ink, 0.4);
    } else if (kind == 32) {
        Glyph(cr, fonts, "中", 9, 12, 13.5, 18.0, p.red, 0.5);
    } else if (kind == 33) {
        Glyph(cr, fonts, "發", 9, 12, 15.0, 18.0, p.green, 0.3);
    } else if (kind == 34) {
        WhiteDragon(cr, p);
    } else {
        DrawBonus(cr, fonts, p, kind);
    }
    // Drops the shrinking but keeps the rotation, so the index is drawn at full size and still
    // turns with a lying tile.
    cairo_restore(cr);
    if (style == TileStyle::Teahouse) {
        IndexMark(cr, fonts, p, kind);
    }
    cairo_restore(cr);
}

// The back has no up or down, so a lying one is simply drawn with width and height swapped,
// without any rotation.
void DrawClosedFace(cairo_t* cr, TileStyle style, bool lying) {
    const Palette& p = PaletteOf(style);
    const double w = lying ? FACE_H : FACE_W;
    const double h = lying ? FACE_W : FACE_H;
    cairo_save(cr);
    VerticalGradient(cr, 0, h, p.backTop, p.backBottom);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // a lattice of small diamonds, the pattern of a tile's back
    cairo_save(cr);
    // The clip confines the lattice to the inner panel. It has to be undone before the panel's
    // outline is drawn, because that stroke straddles the same edge and would lose its outer half.
    RoundedRect(cr, 2.2, 2.2, w - 4.4, h - 4.4, 1.0);
    cairo_clip(cr);
    SetColour(cr, p.backPattern, 0.35);
    cairo_set_line_width(cr, 0.6);
    // Each line moves h sideways over a height of h, which makes it 45 degrees. Starting at -h
    // includes the lines that begin left of the tile and enter it further down; without them one
    // corner would stay empty.
    for (double d = -h; d < w + h; d += 3.0) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    // One stroke for the whole lattice keeps its tint even. Stroked line by line, the translucent
    // colour would build up at every crossing.
    cairo_stroke(cr);
    cairo_restore(cr);
    SetColour(cr, p.backPattern, 0.8);
    cairo_set_line_width(cr, 0.7);
    RoundedRect(cr, 2.2, 2.2, w - 4.4, h - 4.4, 1.0);
    cairo_stroke(cr);
    SetColour(cr, p.edgeLine);
    cairo_set_line_width(cr, 0.8);
    RoundedRect(cr, 0.4, 0.4, w - 0.8, h - 0.8, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Takes up fw + e by fh + e, with the face at (e, 0) and the visible sides to the left and below.
// Whoever places a face over it has to add the same offset of e.
void DrawTileBody(cairo_t* cr, TileStyle style, bool lying) {
    const Palette& p = PaletteOf(style);
    const double fw = lying ? FACE_H : FACE_W;
    const double fh = lying ? FACE_W : FACE_H;
    const double e = EDGE;
    cairo_save(cr);
    // The block seen from the lower left: the face rectangle at (e, 0) pushed
    // back by (-e, +e). First the back layer, then the lighter top layer.
    auto block = [&](double depth) {
        // depth says how far the outline is pushed down and to the left; the upper right corner
        // stays fixed. The offsets of 0.6 trim some of the corners.
        cairo_new_path(cr);
        cairo_move_to(cr, e + 0.6, 0);
        cairo_line_to(cr, e + fw, 0);
        cairo_line_to(cr, e + fw, fh - 0.6);
        cairo_line_to(cr, e + fw - depth, fh + depth - 0.6);
        cairo_line_to(cr, e - depth + 0.6, fh + depth);
        cairo_line_to(cr, e - depth, fh + depth - 0.6);
        cairo_line_to(cr, e - depth, depth + 0.6);
        cairo_close_path(cr);
    };
    // The full depth goes first and the half depth over it, so the back colour survives only as
    // the outer half of the visible sides.
    block(e);
    VerticalGradient(cr, 0, fh + e, p.edgeBack, Darker(p.edgeBack, 0.3));
    cairo_fill_preserve(cr);
    SetColour(cr, p.edgeLine);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    block(e * 0.5);
    SetColour(cr, p.edgeLight);
    cairo_fill(cr);
    // the seam between the two layers and the corner line of the block
    SetColour(cr, p.edgeLine, 0.6);
    cairo_set_line_width(cr, 0.5);
    // Follows the left and bottom edges of the half-depth block, where the two colours meet.
    cairo_move_to(cr, e * 0.5, e * 0.5 + 0.6);
    cairo_line_to(cr, e * 0.5, fh + e * 0.5);
    cairo_line_to(cr, e + fw - e * 0.5, fh + e * 0.5);
    cairo_stroke(cr);
    SetColour(cr, p.edgeLine, 0.45);
    cairo_move_to(cr, e, fh);
    cairo_line_to(cr, 0.3, fh + e - 0.3);
    cairo_stroke(cr);
    // the face area (covered by the face picture)
    SetColour(cr, p.faceBottom);
    // Comes last to cover the parts of both blocks that lie under the face, leaving a plain area
    // there even before the face is drawn.
    cairo_rectangle(cr, e, 0, fw, fh);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawTileShadow(cairo_t* cr, bool lying) {
    const double w = lying ? FACE_H : FACE_W;
    const double h = lying ? FACE_W : FACE_H;
    // a soft edge made of nested translucent rectangles
    for (int i = 0; i < 4; ++i) {
        // Each rectangle is 0.75 further in than the one before, and their tints add up: about
        // 0.13 at the rim, then 0.24, 0.34 and 0.43 in the middle. That stepping is what makes the
        // edge look soft.
        const double inset = i * 0.75;
        SetColour(cr, {0.02, 0.05, 0.03}, 0.13);
        RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 2.5 - i * 0.4);
        cairo_fill(cr);
    }
}

// Fits a square of 14: a face of 12 plus sides of 2. It uses the classic colours whatever style is
// in play, and its outline is the same for both positions.
void DrawSmallTile(cairo_t* cr, bool lying) {
    const Palette& p = PaletteOf(TileStyle::Classic);
    const double f = 12, e = 2;
    cairo_save(cr);
    // The outline of the whole block is filled in the back colour first; the face then covers all
    // but the strips at the left and bottom.
    cairo_new_path(cr);
    cairo_move_to(cr, e, 0);
    cairo_line_to(cr, e + f, 0);
    cairo_line_to(cr, e + f, f);
    cairo_line_to(cr, f, f + e);
    cairo_line_to(cr, 0, f + e);
    cairo_line_to(cr, 0, e);
    cairo_close_path(cr);
    SetColour(cr, p.edgeBack);
    cairo_fill(cr);
    VerticalGradient(cr, 0, f, p.faceTop, p.faceBottom);
    cairo_rectangle(cr, e, 0, f, f);
    cairo_fill(cr);
    SetColour(cr, p.faceBorder);
    cairo_set_line_width(cr, 0.6);
    cairo_rectangle(cr, e + 0.3, 0.3, f - 0.6, f - 0.6);
    cairo_stroke(cr);
    // a hint of a face: a lying tile shows its mark turned
    SetColour(cr, p.green, 0.75);
    if (lying) {
        // Both marks are centred on the face at (e + 6, 6) and differ only in having 6 and 3
        // swapped, so the mark turns without shifting.
        RoundedRect(cr, e + 3, 4.5, 6, 3, 0.8);
    } else {
        RoundedRect(cr, e + 4.5, 3, 3, 6, 0.8);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}
