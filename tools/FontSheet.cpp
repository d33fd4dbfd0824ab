#include "tools/FontSheet.h"

#include "tools/DrawKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Style {
    int cellW, cellH; // at 96 dpi
    double em;        // font size in pixels at 96 dpi
    double condense;  // horizontal scale of every glyph
    FontId face;
};

Style StyleOf(FontSize size) {
    if (size == FontSize::Small) {
        return {10, 11, 9.0, 0.92, FontId::SansBold};
    }
    return {12, 14, 11.5, 0.90, FontId::SansBold};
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

// The symbol cells, drawn as shapes so that they are the same in both fonts.
void SymbolPath(cairo_t* cr, int cell, double x0, double top, double w, double h) {
    const double cx = x0 + w / 2, cy = top + h / 2;
    cairo_new_path(cr);
    switch (cell) {
    case 8: // backspace: a key shape pointing left with a cross cut out
        cairo_move_to(cr, x0, cy);
        cairo_line_to(cr, x0 + w * 0.35, top);
        cairo_line_to(cr, x0 + w, top);
        cairo_line_to(cr, x0 + w, top + h);
        cairo_line_to(cr, x0 + w * 0.35, top + h);
        cairo_close_path(cr);
        break;
    case 16: // previous
        cairo_move_to(cr, x0, cy);
        cairo_line_to(cr, x0 + w, top);
        cairo_line_to(cr, x0 + w, top + h);
        cairo_close_path(cr);
        break;
    case 17: // next
        cairo_move_to(cr, x0 + w, cy);
        cairo_line_to(cr, x0, top);
        cairo_line_to(cr, x0, top + h);
        cairo_close_path(cr);
        break;
    case 18: // up
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, x0 + w, top + h);
        cairo_line_to(cr, x0, top + h);
        cairo_close_path(cr);
        break;
    default: // 19, down
        cairo_move_to(cr, cx, top + h);
        cairo_line_to(cr, x0 + w, top);
        cairo_line_to(cr, x0, top);
        cairo_close_path(cr);
        break;
    }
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
    if (cell == 8 || (cell >= 16 && cell <= 19)) {
        const double capH = em * 0.73;
        const double sw = cell == 8 ? std::min(w - 2.0 * pad, capH * 1.45) : std::min(w - 2.0 * pad, capH);
        SymbolPath(cr, cell, pad, baseline - capH, sw, capH);
        cairo_fill(cr);
        if (cell == 8) {
            // the cross inside the key
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_line_width(cr, std::max(1.0, scale * 1.0));
            const double kx = pad + sw * 0.62, ky = baseline - capH / 2, k = capH * 0.22;
            cairo_move_to(cr, kx - k, ky - k);
            cairo_line_to(cr, kx + k, ky + k);
            cairo_move_to(cr, kx + k, ky - k);
            cairo_line_to(cr, kx - k, ky + k);
            cairo_stroke(cr);
        }
    } else {
        const std::string text = Utf8(CellCharacter(cell));
        UseFont(cr, fonts, st.face, em);
        double sx = em * st.condense, sy = em;
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, sx, sy);
        cairo_set_font_matrix(cr, &m);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // Too wide for the cell: squeeze this glyph; too tall (capitals with
        // accents): shrink it towards the baseline.
        const double room = w - 2.0 * pad;
        if (e.width > room) {
            sx *= room / e.width;
        }
        const double top = baseline + e.y_bearing;
        if (top < pad) {
            sy *= (baseline - pad) / -e.y_bearing;
        }
        cairo_matrix_init_scale(&m, sx, sy);
        cairo_set_font_matrix(cr, &m);
        cairo_text_extents(cr, text.c_str(), &e);
        cairo_move_to(cr, std::round(pad - e.x_bearing), baseline);
        cairo_show_text(cr, text.c_str());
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

} // namespace

char32_t CellCharacter(int cell) {
    if (cell >= 32 && cell <= 126) {
        return static_cast<char32_t>(cell);
    }
    if (cell == 132) {
        return 0xC4;
    }
    if (cell == 133) {
        return 0x401;
    }
    if (cell == 150) {
        return 0xD6;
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
    const int radius = scale; // outline width in pixels
    const int pad = radius;
    sheet->BeginPixels();
    for (int cell : NeededCells()) {
        if (cell == 32) {
            continue; // the space has a fixed width and shows nothing
        }
        const std::vector<int> cov = Coverage(fonts, st, scale, cell, pad);
        const int ox = (cell % 16) * cw, oy = (cell / 16) * ch;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // the outline: the strongest coverage within the radius
                int near = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if (dx * dx + dy * dy > radius * radius + radius) {
                            continue;
                        }
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < cw && ny < ch) {
                            near = std::max(near, cov[static_cast<size_t>(ny) * cw + nx]);
                        }
                    }
                }
                const int fill = cov[static_cast<size_t>(y) * cw + x];
                // a crisp outline: fully opaque once the glyph is close enough
                const int outline = near >= 48 ? 255 : near * 255 / 48;
                const int alpha = std::max(fill, outline);
                if (alpha == 0) {
                    continue;
                }
                const double t = alpha ? static_cast<double>(fill) / 255.0 : 0;
                const Rgb c = Mix(OUTLINE, FILL, t);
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
