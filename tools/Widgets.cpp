/*
 * Paints the game's buttons, check box and tap animation with cairo. A button picture is a strip
 * of four equal columns, one per state; for each column the strip function sets up a clipped,
 * scaled area, DrawColumn picks the colours and paints the body, and DrawIcon adds the symbol on
 * top. Shapes are given in design units and the scale turns them into pixels. The helpers share
 * the cairo context, so its current path, colour and line width carry over from one step to the
 * next and the order of calls matters.
 */
#include "tools/Widgets.h"

#include "tools/DrawKit.h"

#include <algorithm>
#include <cmath>

namespace {

// The values are column positions in the strip: DrawButtonStripPx counts from 0 to 3 and passes
// the number on as the state. Reordering them would reorder the columns in every button picture.
enum State { Normal = 0, Pressed = 1, Highlight = 2, Disabled = 3 };

// The body is a gradient from top to bottom inside a rim, with trim as the thin line within it.
// The Key skin paints trim as a solid edge instead and does not read trimAlpha.
struct Look {
    Rgb top, bottom, rim, trim, icon;
    double trimAlpha;
};

// Normal has no case of its own and falls to the inner default of each skin, so every state gets a
// look.
Look LookOf(Skin skin, int state) {
    switch (skin) {
    case Skin::GameBar:
        switch (state) {
        case Pressed:
            return {Hex(0x1F5A45), Hex(0x123A2C), Hex(0x060A08), Hex(0xD8B45A), Hex(0xFFF4CC), 0.9};
        case Highlight:
            return {Hex(0x2A4A3E), Hex(0x13221C), Hex(0x060A08), Hex(0xD8B45A), Hex(0xFFF4CC), 0.7};
        case Disabled:
            return {Hex(0x151A18), Hex(0x0A0D0C), Hex(0x050606), Hex(0x3C4440), Hex(0x4C5651), 0.5};
        default:
            return {Hex(0x1E2A25), Hex(0x0A0F0D), Hex(0x050606), Hex(0xD8B45A), Hex(0xF2DFA2), 0.55};
        }
    case Skin::Key: // trim is the front edge of the cap
        switch (state) {
        case Pressed:
            return {Hex(0x1F6E52), Hex(0x2B8A67), Hex(0x050806), Hex(0x0B2A1E), Hex(0xFFF8E0), 1};
        case Highlight:
            return {Hex(0x4A7464), Hex(0x2A4A3E), Hex(0x050806), Hex(0x0E1C16), Hex(0xFFF8E0), 1};
        case Disabled:
            return {Hex(0x3A403D), Hex(0x2C3230), Hex(0x0A0C0B), Hex(0x1A1E1C), Hex(0x6A6A64), 1};
        default:
            return {Hex(0x3C6354), Hex(0x1E362D), Hex(0x050806), Hex(0x0E1C16), Hex(0xFFF8E0), 1};
        }
    // Skin::Page has no case above, so it takes these colours too.
    default: // jade and tab
        switch (state) {
        case Pressed:
            // Pressed turns the light round, with a dark top over a lighter bottom, so the button
            // looks sunk. The other states of this skin run from light to dark.
            return {Hex(0x124A35), Hex(0x267C5C), Hex(0x06150F), Hex(0xE8C86E), Hex(0xFFF8E0), 0.9};
        case Highlight:
            return {Hex(0x4DB58E), Hex(0x1E6B4E), Hex(0x06150F), Hex(0xF2D98C), Hex(0xFFF8E0), 0.9};
        case Disabled:
            return {Hex(0x7A8580), Hex(0x4E5753), Hex(0x25292A), Hex(0x9AA09D), Hex(0xA9B0AC), 0.4};
        default:
            return {Hex(0x3A9C78), Hex(0x155239), Hex(0x06150F), Hex(0xD8B45A), Hex(0xFFF8E0), 0.75};
        }
    }
}

// --- icons, drawn in a box of w x h units ---------------------------------

void IconPath(cairo_t* cr, Icon icon, double w, double h) {
    // Only adds lines to the current path; the caller sets the width and strokes. Icons without a
    // case here add nothing.
    const double cx = w / 2, cy = h / 2;
    switch (icon) {
    case Icon::Menu:
        for (double y : {cy - 3.2, cy, cy + 3.2}) {
            cairo_move_to(cr, cx - 4.2, y);
            cairo_line_to(cr, cx + 4.2, y);
        }
        break;
    case Icon::Undo: {
        // A short stem on the right rises into a half circle that runs over the top to the left,
        // since y grows downwards and the arc goes to negative angles. It ends at (cx - 3.5, cy +
        // 0.4), just above where DrawIcon puts the arrow head.
        const double r = 3.9, ay = cy + 0.4;
        cairo_move_to(cr, cx + r + 0.4, cy + 3.6);
        cairo_line_to(cr, cx + r + 0.4, ay);
        cairo_arc_negative(cr, cx + 0.4, ay, r, 0, -M_PI);
        break;
    }
    case Icon::TurnRight:
    case Icon::TurnLeft: {
        // an arc round the device with its head at the end
        const double r = 7.2;
        // The two arcs mirror each other about the vertical axis: an angle a on one side becomes
        // -pi - a on the other, so -0.95 pi pairs with -0.05 pi and -0.2 pi with -0.8 pi.
        if (icon == Icon::TurnRight) {
            cairo_arc(cr, cx, cy + 1.5, r, -M_PI * 0.95, -M_PI * 0.2);
        } else {
            cairo_arc_negative(cr, cx, cy + 1.5, r, -M_PI * 0.05, -M_PI * 0.8);
        }
        break;
    }
    default:
        break;
    }
}

// Adds a triangle whose tip lies size units from (x, y) in the direction of angle: 0 points right,
// pi / 2 points down. Restoring the context undoes the rotation but keeps the path, so the caller
// can fill it afterwards.
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.6, -size * 0.9);
    cairo_line_to(cr, -size * 0.6, size * 0.9);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The rectangle is given by its centre, and the caller strokes it.
void Device(cairo_t* cr, double cx, double cy, double w, double h) {
    RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, 1.4);
}

// Draws the icon in colour c over a dark halo so that it reads on every skin.
void DrawIcon(cairo_t* cr, Icon icon, double w, double h, Rgb c, bool halo) {
    const double cx = w / 2, cy = h / 2;
    // Pass 0 paints the dark halo and pass 1 the icon itself; without a halo the loop starts at
    // pass 1.
    for (int pass = halo ? 0 : 1; pass < 2; ++pass) {
        const bool under = pass == 0;
        SetColour(cr, under ? Hex(0x04100B) : c, under ? 0.55 : 1.0);
        // The halo is the same shape grown by 0.6 on each side: strokes get 1.2 wider, and filled
        // shapes move out by extra / 2. A pause bar 2.4 wide becomes 3.6 and starts 0.6 further
        // left.
        const double extra = under ? 1.2 : 0;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        switch (icon) {
        case Icon::Menu:
        case Icon::Undo:
            IconPath(cr, icon, w, h);
            cairo_set_line_width(cr, 1.7 + extra);
            cairo_stroke(cr);
            if (icon == Icon::Undo) {
                ArrowHead(cr, cx - 3.5, cy + 1.9, M_PI / 2, 2.3 + extra / 2);
                cairo_fill(cr);
            }
            break;
        case Icon::Hint:
            cairo_new_path(cr);
            // A circle for the glass and a small block below it for the base make a bulb.
            cairo_arc(cr, cx, cy - 1.6, 3.7 + extra / 2, 0, 2 * M_PI);
            cairo_fill(cr);
            RoundedRect(cr, cx - 1.9 - extra / 2, cy + 1.4, 3.8 + extra, 3.4 + extra / 2, 0.6);
            cairo_fill(cr);
            if (!under) {
                // the filament, cut into the glass
                SetColour(cr, Hex(0x1E2A25), 0.8);
                cairo_set_line_width(cr, 0.7);
                cairo_move_to(cr, cx - 1.2, cy - 1.0);
                cairo_line_to(cr, cx - 0.4, cy - 2.4);
                cairo_line_to(cr, cx + 0.4, cy - 1.0);
                cairo_line_to(cr, cx + 1.2, cy - 2.4);
                cairo_stroke(cr);
                SetColour(cr, Hex(0x1E2A25), 0.8);
                cairo_move_to(cr, cx - 1.9, cy + 3.0);
                cairo_line_to(cr, cx + 1.9, cy + 3.0);
                cairo_stroke(cr);
            }
            break;
        case Icon::NewGame:
            // two tiles, the front one dealt over the back one
            for (int t = 0; t < 2; ++t) {
                // The back tile starts at (cx - 5.2, cy - 5.4) and the front one 3.4 to the right
                // and 2.2 lower, at (cx - 1.8, cy - 3.2).
                const double x = cx - 5.2 + t * 3.4, y = cy - 5.4 + (1 - t) * 0 + t * 2.2;
                RoundedRect(cr, x - extra / 2, y - extra / 2, 6.8 + extra, 8.8 + extra, 1.2);
                cairo_fill(cr);
                if (!under) {
                    SetColour(cr, Hex(0x1E6B4E));
                    cairo_set_line_width(cr, 0.8);
                    RoundedRect(cr, x + 0.4, y + 0.4, 6.0, 8.0, 1.0);
                    cairo_stroke(cr);
                    // The outline changed the colour, so it is set back for the fill of the next
                    // tile.
                    SetColour(cr, c);
                }
            }
            if (!under) {
                SetColour(cr, Hex(0xC3262B));
                cairo_new_path(cr);
                // The front tile runs from cx - 1.8 to cx + 5.0, so cx + 1.6 centres the dot
                // across it.
                cairo_arc(cr, cx + 1.6, cy + 2.6, 1.5, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        case Icon::TurnRight:
        case Icon::TurnLeft: {
            cairo_set_line_width(cr, 1.2 + extra);
            Device(cr, cx, cy + 2.0, 5.6, 8.6);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1.6 + extra);
            IconPath(cr, icon, w, h);
            cairo_stroke(cr);
            // Radius, centre and end angle repeat those in IconPath; a change in one place must be
            // made in both, or the head leaves the arc.
            const double r = 7.2;
            const double a = icon == Icon::TurnRight ? -M_PI * 0.2 : -M_PI * 0.8;
            const double hx = cx + r * std::cos(a), hy = cy + 1.5 + r * std::sin(a);
            // The head follows the tangent, a quarter turn on from the end angle in the direction
            // of travel. For TurnRight the arc ends at -36 degrees, about (cx + 5.8, cy - 2.7),
            // and the head points to 54 degrees, down and to the right.
            const double dir = icon == Icon::TurnRight ? a + M_PI / 2 : a - M_PI / 2;
            ArrowHead(cr, hx, hy, dir, 3.3 + extra / 2);
            cairo_fill(cr);
            break;
        }
        case Icon::Play:
            // a triangle pointing right, its weight on the middle
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 3.0 - extra / 2, cy - 4.6 - extra / 2);
            cairo_line_to(cr, cx + 4.4 + extra / 2, cy);
            cairo_line_to(cr, cx - 3.0 - extra / 2, cy + 4.6 + extra / 2);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Pause:
            for (const double x : {cx - 3.6, cx + 1.2}) {
                RoundedRect(cr, x - extra / 2, cy - 4.4 - extra / 2, 2.4 + extra, 8.8 + extra, 0.5);
                cairo_fill(cr);
            }
            break;
        case Icon::StepBack:
        case Icon::StepForward: {
            // a bar and a triangle towards it: one pair back or forward
            const double s = icon == Icon::StepForward ? 1.0 : -1.0;
            RoundedRect(cr, cx + s * 3.0 - 1.0 - extra / 2, cy - 4.4 - extra / 2, 2.0 + extra, 8.8 + extra,
                        0.5);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - s * (4.2 + extra / 2), cy - 4.4 - extra / 2);
            cairo_line_to(cr, cx + s * (1.6 + extra / 2), cy);
            cairo_line_to(cr, cx - s * (4.2 + extra / 2), cy + 4.4 + extra / 2);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        }
        case Icon::Upright: {
            cairo_set_line_width(cr, 1.4 + extra);
            Device(cr, cx, cy, 10.0, 16.0);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1.6 + extra);
            // The arrow stands inside the outline: its tip reaches cy - 5.5, while the outline's
            // top is at cy - 8.
            cairo_move_to(cr, cx, cy + 4.5);
            cairo_line_to(cr, cx, cy - 2.0);
            cairo_stroke(cr);
            ArrowHead(cr, cx, cy - 3.0, -M_PI / 2, 2.5 + extra / 2);
            cairo_fill(cr);
            break;
        }
        default:
            break;
        }
    }
}

// Paints one state with its top-left corner at the origin. The Page skin moves the origin and does
// not put it back, so the caller must save and restore the context around the call.
void DrawColumn(cairo_t* cr, Skin skin, Icon icon, int state, double w, double h) {
    const Look look = LookOf(skin, state);
    if (skin == Skin::Page) {
        // a button standing in the strip, not filling it
        const double m = 2.5;
        // A 24 x 24 page button becomes 19 x 19, and everything below works with the reduced size.
        cairo_translate(cr, m, m);
        w -= 2 * m;
        h -= 2 * m;
    }
    // Except on tabs, the corner radius is 3 units, and a fifth of the height for buttons lower
    // than 15.
    const double r = skin == Skin::Tab ? 4.0 : std::min(3.0, h / 5);
    if (skin == Skin::Tab) {
        // Only the upper corners of a tab are round; the sides run straight down to the bottom
        // edge.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, r);
        cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
        cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
    } else {
        RoundedRect(cr, 0, 0, w, h, r);
    }
    SetColour(cr, look.rim);
    cairo_fill_preserve(cr);
    cairo_new_path(cr);
    const double in = 1.0;
    if (skin == Skin::Key) {
        // a key cap: ivory top, a green edge at the bottom
        SetColour(cr, look.trim);
        RoundedRect(cr, in, in, w - 2 * in, h - 2 * in, r - 0.5);
        cairo_fill(cr);
        VerticalGradient(cr, in, h - 3, look.top, look.bottom);
        // The cap is 2 units shorter than the edge colour beneath it, which shows as the front of
        // the key. At h = 16 the cap covers 1 to 13 of an inner area of 1 to 15; pressed, it moves
        // to 2 to 14 and only 1 unit of front remains.
        RoundedRect(cr, in, in + (state == Pressed ? 1 : 0), w - 2 * in, h - 2 * in - 2, r - 0.5);
        cairo_fill(cr);
        // Keys end here, without trim line, gloss or icon.
        return;
    }
    VerticalGradient(cr, in, h - in, look.top, look.bottom);
    // A tab's body is 1 unit taller, so it reaches the bottom edge and no strip of rim is left
    // below it.
    RoundedRect(cr, in, in, w - 2 * in, h - 2 * in + (skin == Skin::Tab ? in : 0), r - 0.6);
    cairo_fill(cr);
    // a gold line inside the rim and a gloss on the upper half
    SetColour(cr, look.trim, look.trimAlpha);
    cairo_set_line_width(cr, 0.6);
    RoundedRect(cr, in + 0.9, in + 0.9, w - 2 * in - 1.8, h - 2 * in - 1.8, std::max(0.5, r - 1.4));
    cairo_stroke(cr);
    // Only the normal and highlight states shine. The gloss fades to nothing at half height, so
    // the lower end of its rectangle, at h / 2 + 0.5, leaves no visible line.
    if (state != Pressed && state != Disabled) {
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, in, 0, h / 2);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, skin == Skin::GameBar ? 0.10 : 0.22);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
        cairo_set_source(cr, gloss);
        RoundedRect(cr, in + 1.5, in + 1.5, w - 2 * in - 3, h / 2 - in - 1, std::max(0.5, r - 1.8));
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up only the local one.
        cairo_pattern_destroy(gloss);
    }
    if (icon != Icon::None) {
        cairo_save(cr);
        // The icon moves half a unit down and right with the pressed button.
        if (state == Pressed) {
            cairo_translate(cr, 0.5, 0.5);
        }
        // GameBar icons and disabled ones are drawn without the dark halo.
        DrawIcon(cr, icon, w, h, look.icon, skin != Skin::GameBar && state != Disabled);
        cairo_restore(cr);
    }
}

} // namespace

// Sizes are in pixels and columnPx is the width of one state, so the strip is four times as wide.
// The canvas has scale 1 because each column sets its own scale.
std::unique_ptr<CCanvas> DrawButtonStripPx(Skin skin, Icon icon, int columnPx, int heightPx, int scale) {
    auto strip = std::make_unique<CCanvas>(columnPx * 4, heightPx, 1.0);
    cairo_t* cr = strip->Cr();
    // The size in units may be fractional: 165 pixels at scale 2 are 82.5 units.
    const double w = static_cast<double>(columnPx) / scale, h = static_cast<double>(heightPx) / scale;
    for (int state = 0; state < 4; ++state) {
        cairo_save(cr);
        // The clip is set in pixels, before the move and the scaling, and keeps a column from
        // painting into its neighbours. The restore below lifts it for the next column.
        cairo_rectangle(cr, state * columnPx, 0, columnPx, heightPx);
        cairo_clip(cr);
        cairo_translate(cr, state * columnPx, 0);
        cairo_scale(cr, scale, scale);
        DrawColumn(cr, skin, icon, state, w, h);
        cairo_restore(cr);
    }
    return strip;
}

std::unique_ptr<CCanvas> DrawButtonStrip(Skin skin, Icon icon, double w, double h, int scale) {
    // The casts cut off fractions of a pixel. A width of 24 at scale 2 gives columns of 48 pixels
    // and a strip of 192.
    return DrawButtonStripPx(skin, icon, static_cast<int>(w * scale), static_cast<int>(h * scale), scale);
}

// Two cells of 20 x 20 units side by side, unchecked on the left and checked on the right. The
// canvas gets the scale here, so the drawing stays in units.
std::unique_ptr<CCanvas> DrawCheckBox(int scale) {
    const double s = 20;
    auto box = std::make_unique<CCanvas>(static_cast<int>(2 * s * scale), static_cast<int>(s * scale), scale);
    cairo_t* cr = box->Cr();
    for (int checked = 0; checked < 2; ++checked) {
        cairo_save(cr);
        cairo_translate(cr, checked * s, 0);
        // the box: a small ivory tile face with a jade rim
        SetColour(cr, Hex(0x06150F));
        // The layers go from the outside in: a dark square of 16 units, a gold line just inside
        // it, and the light face of 12 units, which leaves a 2-unit border.
        RoundedRect(cr, 2, 2, 16, 16, 2.5);
        cairo_fill(cr);
        SetColour(cr, Hex(0xD8B45A), 0.9);
        cairo_set_line_width(cr, 0.7);
        RoundedRect(cr, 2.6, 2.6, 14.8, 14.8, 2.0);
        cairo_stroke(cr);
        VerticalGradient(cr, 4, 16, Hex(0xFCF8EC), Hex(0xE6DBBE));
        RoundedRect(cr, 4, 4, 12, 12, 1.2);
        cairo_fill(cr);
        if (checked) {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetColour(cr, Hex(0x1C7A3A));
            cairo_set_line_width(cr, 2.4);
            cairo_move_to(cr, 6.2, 10.2);
            cairo_line_to(cr, 9.0, 13.0);
            cairo_line_to(cr, 14.2, 6.4);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    return box;
}

// Frame 0 is blank, 1 to 7 fill the ring, and higher numbers belong to the loop.
std::unique_ptr<CCanvas> DrawTapFrame(int frame, int scale) {
    auto canvas = std::make_unique<CCanvas>(TAP_SIZE * scale, TAP_SIZE * scale, scale);
    cairo_t* cr = canvas->Cr();
    const double c = TAP_SIZE / 2.0;
    if (frame == 0) {
        return canvas; // the pause before a hold shows anything
    }
    const Rgb gold = Hex(0xF2D27A);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (frame <= 7) {
        // a ring that fills as the stylus is held
        const double t = frame / 7.0;
        SetColour(cr, Hex(0x04100B), 0.35);
        // The dark ring is 1.4 wider than the gold one, so 0.7 shows on each side, and it marks
        // the whole circle before the gold has filled it.
        cairo_set_line_width(cr, 3.6);
        cairo_new_path(cr);
        cairo_arc(cr, c, c, 11, 0, 2 * M_PI);
        cairo_stroke(cr);
        SetColour(cr, gold, 0.35 + 0.5 * t);
        cairo_set_line_width(cr, 2.2);
        cairo_new_path(cr);
        // The gold starts at the top and runs clockwise. Frame 1 covers a seventh of the circle at
        // opacity 0.42; frame 7 closes it at 0.85, the opacity of the looping ring, so the change
        // to frame 8 does not jump.
        cairo_arc(cr, c, c, 11, -M_PI / 2, -M_PI / 2 + 2 * M_PI * t);
        cairo_stroke(cr);
        return canvas;
    }
    // frames 8..15 loop: the full ring with a spark running round it
    const double phase = (frame - 8) / 8.0;
    SetColour(cr, Hex(0x04100B), 0.35);
    cairo_set_line_width(cr, 3.6);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 11, 0, 2 * M_PI);
    cairo_stroke(cr);
    SetColour(cr, gold, 0.85);
    cairo_set_line_width(cr, 2.2);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 11, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Each frame moves the spark an eighth of a turn: frame 8 has it at the top, frame 10 at the
    // right. Frame 15 stops one step short of the top, so going back to frame 8 continues evenly.
    const double a = -M_PI / 2 + 2 * M_PI * phase;
    for (int i = 0; i < 3; ++i) {
        // Two smaller, fainter dots trail the spark, each 0.28 radians (about 16 degrees) further
        // back. The radii are 2.4, 1.9 and 1.4 and the opacities 0.9, 0.6 and 0.3.
        const double b = a - i * 0.28;
        SetColour(cr, Hex(0xFFFBEA), 0.9 - i * 0.3);
        cairo_new_path(cr);
        cairo_arc(cr, c + 11 * std::cos(b), c + 11 * std::sin(b), 2.4 - i * 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return canvas;
}
