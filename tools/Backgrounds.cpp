#include "tools/Backgrounds.h"

#include "tools/DrawKit.h"
#include "tools/TileArt.h"

#include <cmath>
#include <vector>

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

struct Box {
    double x, y, w, h;
};

bool Overlaps(const Box& a, const Box& b, double gap) {
    return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

// Where the screens put their controls on each background, in units, so that
// the art keeps out of their way: the back button and the 220-unit panel of the
// options, scores and help screens at the origin (10, 90) upright and (90, 10)
// lying; the menu column of six buttons.
std::vector<Box> ControlsOf(Screen screen, bool portrait) {
    switch (screen) {
    case Screen::Menu:
        return {portrait ? Box{60, 120, 120, 170} : Box{140, 40, 120, 170}};
    case Screen::Options:
    case Screen::Scores:
    case Screen::Help:
        return {{10, portrait ? 60.0 : 10.0, 70, 20},
                {portrait ? 10.0 : 90.0, portrait ? 90.0 : 10.0, 220, 220}};
    default:
        return {};
    }
}

// The gold frame of every screen; a key-fret ornament in each corner that no
// control covers.
void Frame(cairo_t* cr, double w, double h, const std::vector<Box>& controls) {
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
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, bottom = corner & 2;
        const Box fret{right ? w - 8 - s : 8, bottom ? h - 8 - s : 8, s, s};
        bool free = true;
        for (const Box& c : controls) {
            free = free && !Overlaps(fret, c, 3);
        }
        if (free) {
            KeyFret(cr, right ? w - 8 : 8, bottom ? h - 8 : 8, s, right ? -1 : 1, bottom ? -1 : 1);
        }
    }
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

// A soft shadow under a decorative tile of scale k at (x, y): the light comes
// from the upper left, as on the game's tiles.
void TileShadow(cairo_t* cr, double x, double y, double k) {
    const double tw = (FACE_W + EDGE) * k, th = (FACE_H + EDGE) * k;
    for (int i = 0; i < 3; ++i) {
        const double spread = (2 - i) * 0.8 * k;
        SetColour(cr, {0, 0, 0}, 0.12 + 0.06 * i);
        RoundedRect(cr, x + 1.5 * k - spread, y + 2 * k - spread, tw + 2 * spread, th + 2 * spread,
                    2 * k + spread);
        cairo_fill(cr);
    }
}

void TileFan(cairo_t* cr, const CFontLibrary& fonts, double cx, double top, double k, const int* kinds,
             int n) {
    const double tw = (FACE_W + EDGE) * k;
    const double step = tw * 0.92;
    const double x0 = cx - (step * (n - 1) + tw) / 2;
    for (int i = 0; i < n; ++i) {
        const double lift = std::fabs(i - (n - 1) / 2.0) * 3 * k;
        TileShadow(cr, x0 + i * step, top + lift, k);
        DrawDecorTile(cr, fonts, kinds[i], x0 + i * step, top + lift, k);
    }
}

void Intro(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait) {
    Ground(cr, w, h, w / 2, h * 0.42, 0.95);
    Lattice(cr, w, h, 0.06);
    Vignette(cr, w, h);
    Frame(cr, w, h, {});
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

// The menu's panel holds a column of five buttons (y 130..270 upright, 50..190
// lying) or, with a game in progress, six (120..290, 40..210). It is centred
// between the two, so that each column sits a few units off its middle, with
// the margins above and below in the same proportion for both.
void Menu(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait,
          const std::vector<Box>& controls) {
    Ground(cr, w, h, w / 2, h * 0.5, 0.8);
    Lattice(cr, w, h, 0.05);
    Vignette(cr, w, h);
    Frame(cr, w, h, controls);
    const double panelH = 198.7;
    if (portrait) {
        Logo(cr, fonts, w / 2, 34, 27);
        static const int kinds[3] = {35, 29, 39};
        TileFan(cr, fonts, w / 2, 54, 0.9, kinds, 3);
        Panel(cr, 52, 104, 136, panelH);
    } else {
        // the column takes the middle; the logo and the dragons stand left of it
        Logo(cr, fonts, 70, 76, 19);
        static const int kinds[3] = {32, 33, 34};
        TileFan(cr, fonts, 70, 98, 1.25, kinds, 3);
        SetColour(cr, GOLD_LIGHT, 0.8);
        TextAt(cr, fonts, FontId::Serif, 9, "Solitaire mahjong", 70, 166);
        Panel(cr, 132, 24, 136, panelH);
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
    // No frame and no ornament: the button bar lies at the top or the bottom, as
    // the player chooses, and the board covers nearly all the rest.
}

// Options, scores and help: the back button, a header or side band, and the
// panel under the 220-unit paged view (or the scores).
void PanelScreen(cairo_t* cr, const CFontLibrary& fonts, double w, double h, bool portrait, const int* kinds,
                 const std::vector<Box>& controls) {
    Ground(cr, w, h, portrait ? w / 2 : w * 0.6, portrait ? h * 0.6 : h / 2, 0.75);
    Lattice(cr, w, h, 0.05);
    Vignette(cr, w, h);
    Frame(cr, w, h, controls);
    const Box& panel = controls[1];
    if (portrait) {
        Logo(cr, fonts, w / 2, 30, 24);
        // tiles to the right of the back button (10, 60)
        for (int i = 0; i < 3; ++i) {
            TileShadow(cr, 118 + i * 30, 50, 1.1);
            DrawDecorTile(cr, fonts, kinds[i], 118 + i * 30, 50, 1.1);
        }
    } else {
        // a column below the back button (10, 10)
        Seal(cr, fonts, 26, 40, 38);
        for (int i = 0; i < 3; ++i) {
            const double x = 28 + (i % 2) * 8, y = 92 + i * 44;
            TileShadow(cr, x, y, 1.25);
            DrawDecorTile(cr, fonts, kinds[i], x, y, 1.25);
        }
    }
    Panel(cr, panel.x - 2, panel.y - 2, panel.w + 4, panel.h + 4);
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
    const std::vector<Box> controls = ControlsOf(screen, portrait);
    switch (screen) {
    case Screen::Intro:
        Intro(cr, fonts, w, h, portrait);
        break;
    case Screen::Menu:
        Menu(cr, fonts, w, h, portrait, controls);
        break;
    case Screen::Game:
        GameGround(cr, w, h);
        break;
    case Screen::Options: {
        static const int kinds[3] = {30, 5, 14};
        PanelScreen(cr, fonts, w, h, portrait, kinds, controls);
        break;
    }
    case Screen::Scores: {
        static const int kinds[3] = {40, 32, 23};
        PanelScreen(cr, fonts, w, h, portrait, kinds, controls);
        break;
    }
    case Screen::Help: {
        static const int kinds[3] = {36, 19, 31};
        PanelScreen(cr, fonts, w, h, portrait, kinds, controls);
        break;
    }
    }
    return canvas;
}
