#include "tools/Backgrounds.h"

#include "tools/DrawKit.h"
#include "tools/TileArt.h"

#include <cmath>

namespace {

const Rgb JADE_LIGHT = Hex(0x23745A);
const Rgb JADE_DARK = Hex(0x082419);
const Rgb GOLD = Hex(0xD8B45A);
const Rgb GOLD_LIGHT = Hex(0xF8E7A8);
const Rgb GOLD_DEEP = Hex(0xA87826);
const Rgb INK = Hex(0x1C1206);
const Rgb SEAL = Hex(0xB3261E);

void Ground(cairo_t* cr, double w, double h, double cx, double cy, double brightness) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::hypot(w, h) * 0.62);
    const Rgb centre = Mix(JADE_DARK, JADE_LIGHT, brightness);
    cairo_pattern_add_color_stop_rgb(p, 0, centre.r, centre.g, centre.b);
    const Rgb mid = Mix(JADE_DARK, JADE_LIGHT, brightness * 0.55);
    cairo_pattern_add_color_stop_rgb(p, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, JADE_DARK.r, JADE_DARK.g, JADE_DARK.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A faint lattice like a carved window screen.
void Lattice(cairo_t* cr, double w, double h, double alpha) {
    SetColour(cr, GOLD_LIGHT, alpha);
    cairo_set_line_width(cr, 0.5);
    const double step = 12;
    for (double y = -step; y < h + step; y += step) {
        for (double x = -step; x < w + step; x += step) {
            const double ox = (static_cast<int>(y / step) % 2) ? step / 2 : 0;
            cairo_move_to(cr, x + ox, y - step / 2);
            cairo_line_to(cr, x + ox + step / 2, y);
            cairo_line_to(cr, x + ox, y + step / 2);
            cairo_line_to(cr, x + ox - step / 2, y);
            cairo_close_path(cr);
        }
    }
    cairo_stroke(cr);
}

// A square spiral of the key-fret border, drawn in a box of size s.
void KeyFret(cairo_t* cr, double x, double y, double s, int flipX, int flipY) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, flipX, flipY);
    const double u = s / 6;
    cairo_move_to(cr, 0, 6 * u);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 6 * u, 0);
    cairo_move_to(cr, 2 * u, 6 * u);
    cairo_line_to(cr, 2 * u, 2 * u);
    cairo_line_to(cr, 4 * u, 2 * u);
    cairo_line_to(cr, 4 * u, 4 * u);
    cairo_line_to(cr, 3 * u, 4 * u);
    cairo_move_to(cr, 6 * u, 2 * u);
    cairo_line_to(cr, 6 * u, 6 * u);
    cairo_line_to(cr, 4 * u, 6 * u);
    cairo_restore(cr);
}

void Frame(cairo_t* cr, double w, double h) {
    SetColour(cr, GOLD, 0.85);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 3.5, 3.5, w - 7, h - 7);
    cairo_stroke(cr);
    SetColour(cr, GOLD, 0.45);
    cairo_set_line_width(cr, 0.5);
    cairo_rectangle(cr, 6, 6, w - 12, h - 12);
    cairo_stroke(cr);
    SetColour(cr, GOLD, 0.9);
    cairo_set_line_width(cr, 1.0);
    const double s = 12;
    KeyFret(cr, 8, 8, s, 1, 1);
    KeyFret(cr, w - 8, 8, s, -1, 1);
    KeyFret(cr, 8, h - 8, s, 1, -1);
    KeyFret(cr, w - 8, h - 8, s, -1, -1);
    cairo_stroke(cr);
}

void Vignette(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2,
                                                     std::hypot(w, h) * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Gold letters with a dark rim, centred on (x, y).
void GoldText(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const char* text, double x,
              double y) {
    TextPathAt(cr, fonts, font, size, text, x, y);
    SetColour(cr, INK, 0.9);
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    double w = 0, h = 0;
    TextInk(cr, fonts, font, size, text, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - h / 2, 0, y + h / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, GOLD_LIGHT.r, GOLD_LIGHT.g, GOLD_LIGHT.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, GOLD.r, GOLD.g, GOLD.b);
    cairo_pattern_add_color_stop_rgb(p, 1, GOLD_DEEP.r, GOLD_DEEP.g, GOLD_DEEP.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A red seal stamp with the character for jade.
void Seal(cairo_t* cr, const CFontLibrary& fonts, double x, double y, double s) {
    SetColour(cr, SEAL);
    RoundedRect(cr, x, y, s, s, s * 0.12);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF7E9D0));
    cairo_set_line_width(cr, s * 0.05);
    RoundedRect(cr, x + s * 0.1, y + s * 0.1, s * 0.8, s * 0.8, s * 0.08);
    cairo_stroke(cr);
    const double size = FitTextSize(cr, fonts, FontId::Cjk, 40, "玉", s * 0.6, s * 0.6);
    TextAt(cr, fonts, FontId::Cjk, size, "玉", x + s / 2, y + s / 2);
}

// "Jadewick" with "CE" beside it, centred on (x, y), size the cap height scale.
void Logo(cairo_t* cr, const CFontLibrary& fonts, double x, double y, double size) {
    double w = 0, h = 0;
    TextInk(cr, fonts, FontId::SerifBold, size, "Jadewick", w, h);
    const double seal = size * 0.62;
    const double total = w + seal * 0.25 + seal;
    GoldText(cr, fonts, FontId::SerifBold, size, "Jadewick", x - total / 2 + w / 2, y);
    const double sx = x - total / 2 + w + seal * 0.25;
    SetColour(cr, SEAL);
    RoundedRect(cr, sx, y - seal * 0.35, seal, seal * 0.8, seal * 0.12);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF7E9D0));
    TextAt(cr, fonts, FontId::SansBold, seal * 0.5, "CE", sx + seal / 2, y + seal * 0.05);
}

// A dark translucent lacquer panel with a gold rim, where the screens put text.
void Panel(cairo_t* cr, double x, double y, double w, double h) {
    SetColour(cr, Hex(0x03140E), 0.62);
    RoundedRect(cr, x, y, w, h, 5);
    cairo_fill(cr);
    SetColour(cr, GOLD, 0.75);
    cairo_set_line_width(cr, 0.8);
    RoundedRect(cr, x + 0.4, y + 0.4, w - 0.8, h - 0.8, 5);
    cairo_stroke(cr);
    SetColour(cr, GOLD, 0.3);
    cairo_set_line_width(cr, 0.5);
    RoundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, 3.5);
    cairo_stroke(cr);
}

void TileFan(cairo_t* cr, const CFontLibrary& fonts, double cx, double top, double k, const int* kinds,
             int n) {
    const double tw = (FACE_W + EDGE) * k;
    const double step = tw * 0.92;
    const double x0 = cx - (step * (n - 1) + tw) / 2;
    for (int i = 0; i < n; ++i) {
        const double lift = std::fabs(i - (n - 1) / 2.0) * 3 * k;
        // a soft shadow on the lacquer first
        SetColour(cr, {0, 0, 0}, 0.35);
        RoundedRect(cr, x0 + i * step + 2 * k, top + lift + 3 * k, tw, (FACE_H + EDGE) * k, 2 * k);
        cairo_fill(cr);
        DrawDecorTile(cr, fonts, kinds[i], x0 + i * step, top + lift, k);
    }
}

void Intro(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait) {
    Ground(cr, w, h, w / 2, h * 0.42, 0.95);
    Lattice(cr, w, h, 0.06);
    Vignette(cr, w, h);
    Frame(cr, w, h);
    const double titleY = portrait ? 92 : 62;
    GoldText(cr, fonts, FontId::SerifBold, portrait ? 40 : 46, "Jadewick", w / 2, titleY);
    // "CE" in a seal under the title
    const double sealS = portrait ? 22 : 20;
    SetColour(cr, SEAL);
    RoundedRect(cr, w / 2 - sealS * 0.8, titleY + (portrait ? 26 : 28), sealS * 1.6, sealS, 3);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF7E9D0));
    TextAt(cr, fonts, FontId::SansBold, sealS * 0.62, "CE", w / 2, titleY + (portrait ? 26 : 28) + sealS / 2);
    static const int kinds[5] = {28, 32, 1, 33, 10};
    TileFan(cr, fonts, w / 2, portrait ? 178 : 128, portrait ? 1.45 : 1.3, kinds, 5);
    SetColour(cr, GOLD_LIGHT, 0.85);
    TextAt(cr, fonts, FontId::Serif, 10, "Solitaire mahjong", w / 2, portrait ? 270 : 212);
}

void Menu(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait) {
    Ground(cr, w, h, w / 2, h * 0.5, 0.8);
    Lattice(cr, w, h, 0.05);
    Vignette(cr, w, h);
    Frame(cr, w, h);
    if (portrait) {
        Logo(cr, fonts, w / 2, 34, 27);
        static const int kinds[3] = {35, 29, 39};
        TileFan(cr, fonts, w / 2, 52, 0.9, kinds, 3);
        // the buttons' column: x 60..180, y 120..290
        Panel(cr, 52, 112, 136, 186);
    } else {
        Logo(cr, fonts, 200, 22, 22);
        static const int kinds[3] = {32, 33, 34};
        for (int i = 0; i < 3; ++i) {
            SetColour(cr, {0, 0, 0}, 0.35);
            RoundedRect(cr, 32 + 2, 50 + i * 58 + 3, 28 * 1.2, 32 * 1.2, 2.4);
            cairo_fill(cr);
            DrawDecorTile(cr, fonts, kinds[i], 30, 48 + i * 58, 1.3);
        }
        Panel(cr, 132, 34, 136, 186);
    }
}

void GameGround(cairo_t* cr, double w, double h) {
    Ground(cr, w, h, w / 2, h / 2, 0.62);
    // a very faint silk weave: enough to feel like cloth, never enough to
    // compete with the tiles
    SetColour(cr, {1, 1, 1}, 0.025);
    cairo_set_line_width(cr, 0.5);
    for (double d = -h; d < w; d += 3) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
    }
    cairo_stroke(cr);
    Vignette(cr, w, h);
    SetColour(cr, GOLD, 0.35);
    cairo_set_line_width(cr, 0.6);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
}

// Options, scores and help: a header or side band and the panel at the origin
// the screens use: (10, 90) upright, (90, 10) lying, 220 x 220.
void PanelScreen(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait,
                 const int* kinds) {
    Ground(cr, w, h, portrait ? w / 2 : w * 0.6, portrait ? h * 0.6 : h / 2, 0.75);
    Lattice(cr, w, h, 0.05);
    Vignette(cr, w, h);
    Frame(cr, w, h);
    if (portrait) {
        Logo(cr, fonts, w / 2, 30, 24);
        // the back button sits at (10, 60), 70 x 20; tiles to its right
        for (int i = 0; i < 3; ++i) {
            DrawDecorTile(cr, fonts, kinds[i], 118 + i * 30, 50, 1.1);
        }
        Panel(cr, 8, 88, 224, 224);
    } else {
        // the back button sits at (10, 10), 70 x 20; below it a column
        Seal(cr, fonts, 26, 40, 38);
        for (int i = 0; i < 3; ++i) {
            DrawDecorTile(cr, fonts, kinds[i], 28 + (i % 2) * 8, 92 + i * 44, 1.25);
        }
        Panel(cr, 88, 8, 224, 224);
    }
}

} // namespace

void DrawDecorTile(cairo_t* cr, const CFontLibrary& fonts, int kind, double x, double y, double k) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    DrawTileBody(cr, TileStyle::Classic, false);
    cairo_translate(cr, EDGE, 0);
    DrawTileFace(cr, fonts, TileStyle::Classic, kind, false);
    cairo_restore(cr);
}

std::unique_ptr<CCanvas> DrawBackground(const CFontLibrary& fonts, Screen screen, bool portrait, int scale) {
    const double w = portrait ? 240 : 320, h = portrait ? 320 : 240;
    auto canvas = std::make_unique<CCanvas>(static_cast<int>(w * scale), static_cast<int>(h * scale), scale);
    cairo_t* cr = canvas->Cr();
    switch (screen) {
    case Screen::Intro:
        Intro(cr, fonts, w, h, portrait);
        break;
    case Screen::Menu:
        Menu(cr, fonts, w, h, portrait);
        break;
    case Screen::Game:
        GameGround(cr, w, h);
        break;
    case Screen::Options: {
        static const int kinds[3] = {30, 5, 14};
        PanelScreen(cr, fonts, w, h, portrait, kinds);
        break;
    }
    case Screen::Scores: {
        static const int kinds[3] = {40, 32, 23};
        PanelScreen(cr, fonts, w, h, portrait, kinds);
        break;
    }
    case Screen::Help: {
        static const int kinds[3] = {36, 19, 31};
        PanelScreen(cr, fonts, w, h, portrait, kinds);
        break;
    }
    }
    return canvas;
}
