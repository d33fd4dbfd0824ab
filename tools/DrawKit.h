#pragma once

#include "tools/CFontLibrary.h"

#include <cairo.h>

#include <cstdint>
#include <string>

// Small drawing helpers shared by every picture of the generator.

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t); // towards white
Rgb Darker(Rgb c, double t);  // towards black

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical linear gradient from top to bottom over [y0, y1], left as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);

enum class Align { Centre, Left, Right };

// Text with its ink box centred (or aligned) on (x, y): centre of the box for
// Centre, left or right edge of the box, vertically centred, for the others.
void TextAt(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
            double x, double y, Align align = Align::Centre);
// The same text as a path instead of filling it, for outlines and gradients.
void TextPathAt(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
                double x, double y, Align align = Align::Centre);
// Ink extents of a text (width and height) at a size.
void TextInk(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
             double& w, double& h);
// Scales the size down until the ink fits maxW x maxH; returns the size.
double FitTextSize(cairo_t* cr, const CFontLibrary& fonts, FontId font, double size, const std::string& utf8,
                   double maxW, double maxH);

// Deterministic pseudo-random numbers for textures (never seeded from time).
class CNoise {
public:
    explicit CNoise(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    std::uint32_t Next();
    double Uniform(); // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint32_t m_state;
};
