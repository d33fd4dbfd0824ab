#include "tools/FontSheet.h"

#include "tools/DrawKit.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Outlined: light glyphs in a dark ring, for text on any ground (the message
// box is pale, the buttons dark). Shadowed: a dark drop below each stroke and no
// ring, for the small font, which only ever sits on dark panels; without a ring
// its letters can sit one gap apart.
enum class Look { Outlined, Shadowed };

struct Style {
    int cellW, cellH; // at 96 dpi; the space is 0.6 of the cell width
    double em;        // font size in pixels at 96 dpi
    double condense;  // horizontal scale of every glyph
    FontId face;
    Look look;
};

Style StyleOf(FontSize size) {
    if (size == FontSize::Small) {
        return {9, 11, 9.0, 0.92, FontId::SansBold, Look::Shadowed};
    }
    return {11, 14, 11.5, 0.88, FontId::SansBold, Look::Outlined};
}

const Rgb FILL = Hex(0xFFF8E6);
const Rgb OUTLINE = Hex(0x1A120A);

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

constexpr double ARROW_HALF_BASE = 3.5, ARROW_HALF_DEPTH = 3.0;

bool IsArrow(int cell) {
    return cell >= 16 && cell <= 19;
}

// The arrows are the same in both fonts and at both densities (in design
// units), outlined in both, so that every arrow button of the game shows one
// arrow: a triangle 7 units across its base and 6 deep, centred on the cell.
void ArrowPath(cairo_t* cr, int cell, double cx, double cy, int scale) {
    const double half = ARROW_HALF_BASE * scale, depth = 2 * ARROW_HALF_DEPTH * scale;
    cairo_new_path(cr);
    switch (cell) {
    case 16: // previous
        cairo_move_to(cr, cx - depth / 2, cy);
        cairo_line_to(cr, cx + depth / 2, cy - half);
        cairo_line_to(cr, cx + depth / 2, cy + half);
        break;
    case 17: // next
        cairo_move_to(cr, cx + depth / 2, cy);
        cairo_line_to(cr, cx - depth / 2, cy - half);
        cairo_line_to(cr, cx - depth / 2, cy + half);
        break;
    case 18: // up
        cairo_move_to(cr, cx, cy - depth / 2);
        cairo_line_to(cr, cx + half, cy + depth / 2);
        cairo_line_to(cr, cx - half, cy + depth / 2);
        break;
    default: // 19, down
        cairo_move_to(cr, cx, cy + depth / 2);
        cairo_line_to(cr, cx + half, cy - depth / 2);
        cairo_line_to(cr, cx - half, cy - depth / 2);
        break;
    }
    cairo_close_path(cr);
}

// The backspace key: a key shape pointing left with a cross cut out.
void Backspace(cairo_t* cr, double x0, double top, double w, double h, int scale) {
    const double cy = top + h / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, cy);
    cairo_line_to(cr, x0 + w * 0.35, top);
    cairo_line_to(cr, x0 + w, top);
    cairo_line_to(cr, x0 + w, top + h);
    cairo_line_to(cr, x0 + w * 0.35, top + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_line_width(cr, scale);
    const double kx = x0 + w * 0.62, k = h * 0.22;
    cairo_move_to(cr, kx - k, cy - k);
    cairo_line_to(cr, kx + k, cy + k);
    cairo_move_to(cr, kx + k, cy - k);
    cairo_line_to(cr, kx - k, cy + k);
    cairo_stroke(cr);
}

// A bracket of the keys, in whole pixels: a stem and two arms as long as the
// stem is thick twice over, within the height the face gives the bracket.
void Bracket(cairo_t* cr, bool open, double pad, double baseline, double em, int scale) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, open ? "[" : "]", &e);
    const double top = std::round(baseline + e.y_bearing),
                 bottom = std::round(baseline + e.y_bearing + e.height);
    const double stem = 2.0 * scale, arm = std::max(1.0, std::round(0.6 * scale)),
                 reach = std::round(em * 0.42);
    const double left = pad, stemLeft = open ? left : left + reach - stem;
    cairo_rectangle(cr, stemLeft, top, stem, bottom - top);
    cairo_rectangle(cr, left, top, reach, arm);
    cairo_rectangle(cr, left, bottom - arm, reach, arm);
    cairo_fill(cr);
}

// A letter from the face, its ink box a whole number of pixels wide and starting
// on a pixel edge: both outer edges are then crisp, and the game, which measures
// a glyph by its opaque columns, finds no faint column to pad it.
void Letter(cairo_t* cr, const CFontLibrary& fonts, const Style& st, int scale, int cell, double pad,
            double baseline, double room) {
    // the no-break hyphen looks like the hyphen
    const char32_t c = CellCharacter(cell);
    const std::string text = Utf8(c == 0x2011 ? U'-' : c);
    const double em = st.em * scale;
    // The keys of the small font: a plain bar of "l" and thin hooks of the
    // brackets look alike at 96 dpi, so these come from the face drawn to tell
    // them apart (a tailed l, brackets with long arms).
    const bool distinct = st.look == Look::Shadowed && (c == U'l' || c == U'[' || c == U']');
    UseFont(cr, fonts, distinct ? FontId::MonoBold : st.face, em);
    if (distinct && c != U'l') {
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, em, em);
        cairo_set_font_matrix(cr, &size);
        Bracket(cr, c == U'[', pad, baseline, em, scale);
        return;
    }
    double sx = em * st.condense, sy = em;
    cairo_matrix_t m;
    cairo_text_extents_t e;
    auto apply = [&] {
        cairo_matrix_init_scale(&m, sx, sy);
        cairo_set_font_matrix(cr, &m);
        cairo_text_extents(cr, text.c_str(), &e);
    };
    apply();
    // Too wide for the cell: squeeze this glyph; too tall (capitals with
    // accents): shrink it towards the baseline.
    if (e.width > room) {
        sx *= room / e.width;
    }
    // the tailed l keeps close to the width of the plain one
    if (distinct && e.width > 0) {
        sx *= 3.0 * scale / e.width;
    }
    if (baseline + e.y_bearing < pad) {
        sy *= (baseline - pad) / -e.y_bearing;
    }
    apply();
    if (e.width > 0) {
        sx *= std::max(1.0, std::round(e.width - 0.3)) / e.width;
        apply();
    }
    cairo_move_to(cr, pad - e.x_bearing, baseline);
    cairo_show_text(cr, text.c_str());
}

// Renders the fill coverage (0..255) of one cell.
std::vector<int> Coverage(const CFontLibrary& fonts, const Style& st, int scale, int cell, int pad) {
    const int w = st.cellW * scale, h = st.cellH * scale;
    CCanvas glyph(w, h, 1.0);
    cairo_t* cr = glyph.Cr();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    const double em = st.em * scale;
    // The baseline leaves room below for descenders and the outline.
    const double baseline = h - pad - std::round(em * 0.235);
    if (IsArrow(cell)) {
        // edges on whole pixels, so that the arrow is the same in every cell
        const double across = ARROW_HALF_BASE * scale, along = ARROW_HALF_DEPTH * scale;
        const bool upright = cell >= 18;
        const double cx = std::round(w / 2.0 - (upright ? across : along)) + (upright ? across : along);
        const double cy = std::round(h / 2.0 - (upright ? along : across)) + (upright ? along : across);
        ArrowPath(cr, cell, cx, cy, scale);
        cairo_fill(cr);
    } else if (cell == 8) {
        const double capH = em * 0.73;
        Backspace(cr, pad, baseline - capH, std::min(w - 2.0 * pad, capH * 1.45), capH, scale);
    } else {
        Letter(cr, fonts, st, scale, cell, pad, baseline, w - 2.0 * pad);
    }
    std::vector<int> cov(static_cast<size_t>(w) * h);
    glyph.BeginPixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t p[4];
            glyph.GetPixel(x, y, p);
            cov[static_cast<size_t>(y) * w + x] = p[3];
        }
    }
    return cov;
}

// The dark pixels around (outlined) or below (shadowed) the fill: the ring is
// one pixel wide at 96 dpi and, so that letters stay close, a 3 x 3 ring also at
// 192 dpi; the shadow falls one unit down. Opaque where a neighbour is at least
// half covered, fading below that.
int Dark(const std::vector<int>& cov, int w, int h, int x, int y, Look look, int scale) {
    auto at = [&](int nx, int ny) {
        return nx >= 0 && ny >= 0 && nx < w && ny < h ? cov[static_cast<size_t>(ny) * w + nx] : 0;
    };
    int near = 0;
    if (look == Look::Outlined) {
        const int r = 1;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // the ring of 96 dpi leaves out the diagonals, which add
                // nothing but weight
                if (scale == 1 && dx && dy) {
                    continue;
                }
                near = std::max(near, at(x + dx, y + dy));
            }
        }
    } else {
        for (int dy = 1; dy <= scale; ++dy) {
            near = std::max(near, at(x, y - dy));
        }
    }
    const int lo = 40, hi = 128;
    return near >= hi ? 255 : (near <= lo ? 0 : (near - lo) * 255 / (hi - lo));
}

} // namespace

char32_t CellCharacter(int cell) {
    if (cell >= 32 && cell <= 126) {
        return static_cast<char32_t>(cell);
    }
    // the quotes, the ellipsis, the dash, the euro and the copyright sign, in
    // cells of control codes that no text shows
    constexpr std::u32string_view LOW = U"\u201E\u201C\u201D\u2018\u2019\u2026\u2013";
    if (cell >= 1 && cell <= 7) {
        return LOW[cell - 1];
    }
    if (cell == 11) {
        return 0x20AC;
    }
    if (cell == 12) {
        return 0xA9;
    }
    if (cell == 132) {
        return 0xC4;
    }
    if (cell == 133) {
        return 0x401;
    }
    if (cell >= 134 && cell <= 149) {
        return std::u32string_view(U"\u00DC\u00DF\u00C0\u00C2\u00C7\u00C9\u00C8\u00CA\u00CB\u00CE\u00CF\u00D4"
                                   U"\u00D9\u00DB\u0152\u0153")[cell - 134];
    }
    if (cell == 150) {
        return 0xD6;
    }
    if (cell >= 151 && cell <= 159) {
        return std::u32string_view(U"\u00C1\u00CD\u00D3\u00DA\u00D1\u00BF\u00A1\u00AB\u00BB")[cell - 151];
    }
    if (cell == 176) {
        return 0x2011;
    }
    if (cell == 190) {
        return 0x2014;
    }
    if (cell >= 160 && cell <= 175) {
        return static_cast<char32_t>(0xE0 + cell - 160);
    }
    if (cell >= 177 && cell <= 182) {
        return static_cast<char32_t>(0xF1 + cell - 177);
    }
    if (cell == 183) {
        return 0x451;
    }
    if (cell >= 184 && cell <= 189) {
        return static_cast<char32_t>(0xF8 + cell - 184);
    }
    if (cell == 191) {
        return 0xFF;
    }
    if (cell >= 192) {
        return static_cast<char32_t>(0x410 + cell - 192);
    }
    return 0;
}

std::vector<int> NeededCells() {
    std::vector<int> cells = {8, 16, 17, 18, 19};
    for (int c = 1; c < 32; ++c) {
        if (CellCharacter(c)) {
            cells.push_back(c);
        }
    }
    std::sort(cells.begin(), cells.end());
    for (int c = 32; c < 256; ++c) {
        if (CellCharacter(c)) {
            cells.push_back(c);
        }
    }
    return cells;
}

FontMetrics FontSheetMetrics(FontSize size, int scale) {
    const Style st = StyleOf(size);
    return {st.cellW * scale, st.cellH * scale};
}

std::unique_ptr<CCanvas> DrawFontSheet(const CFontLibrary& fonts, FontSize size, int scale) {
    const Style st = StyleOf(size);
    const int cw = st.cellW * scale, ch = st.cellH * scale;
    auto sheet = std::make_unique<CCanvas>(cw * 16, ch * 16, 1.0);
    sheet->BeginPixels();
    for (int cell : NeededCells()) {
        if (cell == 32) {
            continue; // the space has a fixed width and shows nothing
        }
        const Look look = IsArrow(cell) ? Look::Outlined : st.look;
        // Never ink in a cell's first column: the game's measure takes a glyph
        // there for an empty one.
        const int pad = 1;
        const std::vector<int> cov = Coverage(fonts, st, scale, cell, pad);
        const int ox = (cell % 16) * cw, oy = (cell / 16) * ch;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                int fill = cov[static_cast<size_t>(y) * cw + x];
                if (look == Look::Shadowed) {
                    // no ring: a stroke's own edge decides its width, so a
                    // half-covered edge counts as covered
                    fill = fill >= 128 ? 255 : fill * 2;
                }
                const int alpha = std::max(fill, Dark(cov, cw, ch, x, y, look, scale));
                if (alpha == 0) {
                    continue;
                }
                const Rgb c = Mix(OUTLINE, FILL, fill / 255.0);
                const std::uint8_t px[4] = {
                    static_cast<std::uint8_t>(c.r * 255 + 0.5), static_cast<std::uint8_t>(c.g * 255 + 0.5),
                    static_cast<std::uint8_t>(c.b * 255 + 0.5), static_cast<std::uint8_t>(alpha)};
                sheet->SetPixel(ox + x, oy + y, px);
            }
        }
    }
    sheet->EndPixels();
    return sheet;
}
