#pragma once

#include "platform/Status.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

// A cairo drawing surface of 32-bit premultiplied ARGB pixels with its context.
// Pictures are drawn in design units: the context is scaled by the pixel density
// (1 for 96 dpi, 2 for 192 dpi) unless a caller resets it.
class CCanvas {
public:
    CCanvas(int width, int height, double scale = 1.0);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    bool Ok() const;
    cairo_t* Cr() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double Scale() const { return m_scale; }

    // Straight (not premultiplied) RGBA of pixel (x, y). Pixel access must lie
    // between BeginPixels and EndPixels, outside any cairo drawing.
    void BeginPixels() const;
    void GetPixel(int x, int y, std::uint8_t rgba[4]) const;
    void SetPixel(int x, int y, const std::uint8_t rgba[4]);
    void EndPixels();

    // Copies another canvas onto this one at pixel (x, y), blended.
    void Paste(const CCanvas& other, double x, double y, double alpha = 1.0);

    // A new canvas holding this picture turned a quarter turn clockwise.
    std::unique_ptr<CCanvas> RotatedClockwise() const;

    // 8-bit RGBA PNG (or RGB when withAlpha is false: the picture is then
    // flattened onto black where it is not opaque).
    HRESULT EncodePng(std::vector<std::uint8_t>& out, bool withAlpha) const;
    // Baseline JPEG of the opaque picture.
    HRESULT EncodeJpeg(std::vector<std::uint8_t>& out, int quality = 92) const;

private:
    int m_width;
    int m_height;
    double m_scale;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};
