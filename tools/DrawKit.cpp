/*
 * Wraps cairo for colours, paths and text, and supplies repeatable noise. Text is placed by its
 * measured ink rather than by its advance or baseline, and both text functions share one placement
 * step. They use whatever source the context has, so the colour or gradient must be set by the
 * caller.
 */
#include "tools/DrawKit.h"

#include <algorithm>
#include <cmath>

Rgb Mix(Rgb a, Rgb b, double t) {
    // t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighter(Rgb c, double t) {
    return Mix(c, {1, 1, 1}, t);
}
Rgb Darker(Rgb c, double t) {
    return Mix(c, {0, 0, 0}, t);
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limiting the radius to half the shorter side keeps the corners from overlapping: a 20 x 10
    // box asked for 8 gets 5 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would join an existing current point to the first arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the gradient.
    cairo_pattern_destroy(p);
}

namespace {

void PlaceText(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
               double x, double y, Align align) {
    UseFont(cr, fonts, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double left = x - e.width / 2;
    if (align == Align::Left) {
        left = x;
    } else if (align == Align::Right) {
        left = x - e.width;
    }
    const double top = y - e.height / 2;
    // Bearings run from the pen position to the ink's top-left corner, so they are subtracted. For
    // ink 20 wide with bearing 2, centred on x = 50, left is 40 and the pen starts at 38.
    cairo_move_to(cr, left - e.x_bearing, top - e.y_bearing);
}

} // namespace

void TextAt(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
            double x, double y, Align align) {
    PlaceText(cr, fonts, font, size, utf8, x, y, align);
    cairo_show_text(cr, utf8.c_str());
}

void TextPathAt(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
                double x, double y, Align align) {
    PlaceText(cr, fonts, font, size, utf8, x, y, align);
    cairo_text_path(cr, utf8.c_str());
}

void TextInk(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
             double& w, double& h) {
    UseFont(cr, fonts, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    w = e.width;
    h = e.height;
}

double FitTextSize(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
                   double maxW, double maxH) {
    double w = 0, h = 0;
    TextInk(cr, fonts, font, size, utf8, w, h);
    // The tighter limit wins and 1.0 prevents enlarging: ink of 80 x 20 in a 40 x 20 box halves
    // the size. Text without ink, such as a space, skips the division by zero.
    const double k = std::min({1.0, w > 0 ? maxW / w : 1.0, h > 0 ? maxH / h : 1.0});
    return size * k;
}

// Zero would map to itself for ever, which is why the constructor replaces a zero seed with 1.
// Seed 1 yields 270369 first.
std::uint32_t CNoise::Next() {
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

double CNoise::Uniform() {
    // The top 24 bits divided by 2^24 give at most 16777215 / 16777216, so 1 is never reached.
    return (Next() >> 8) / 16777216.0;
}
