/*
 * Draws solid shapes into a surface's 16-bit pixels and keeps its alpha plane, where there is one,
 * in step. Clear and FillRect cut the rectangle to the surface's clip, write whole rows through
 * ForEachRow, then pass the changed area to AddUpdate. DrawLine goes pixel by pixel through
 * PutPixel, which tests only the buffer index, and DrawFrame is built from four such lines.
 */
#include "gfx/Primitives.h"

#include "gfx/Blend.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool CheckActive(const CSurface& surface) {
    if (surface.IsActive())
        return true;
    Trace(u"Error: Inactive surface\n");
    return false;
}

// Calls fn(first, count) for each row of area with the pixel indexes that lie
// inside the buffer (the same as checking each pixel's index).
template <class Fn> void ForEachRow(const CPixelBuffer& b, const Rect& area, Fn fn) {
    const std::int64_t w = b.Width(), count = b.Count();
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        // The limits come from the buffer index, not the row width. With a width of 10 and a count
        // of 100, row 9 has base 90, so x stops at 10; row -1 has base -10, so x starts at 10.
        const std::int64_t base = y * w;
        const std::int64_t x0 = std::max<std::int64_t>(area.left, -base);
        const std::int64_t x1 = std::min<std::int64_t>(area.right, count - base);
        if (x1 > x0)
            fn(base + x0, x1 - x0);
    }
}

void PutPixel(CPixelBuffer& b, std::int64_t x, std::int64_t y, std::uint16_t colour) {
    const std::int64_t i = y * b.Width() + x;
    if (i < 0 || i >= b.Count())
        return;
    b.Pixels()[i] = colour;
    if (b.HasAlpha() && b.Alpha())
        b.Alpha()[i] = 255;
}

} // namespace

HRESULT Clear(CSurface& surface, const Rect& rect) {
    if (!CheckActive(surface))
        return S_FALSE;
    const Rect area = Intersect(rect, surface.GetClip());
    if (area.IsEmpty())
        return S_FALSE;
    CPixelBuffer& b = surface.Buffer();
    const bool alpha = b.HasAlpha() && b.Alpha();
    ForEachRow(b, area, [&](std::int64_t i, std::int64_t n) {
        // memset counts bytes, so the pixel length is scaled by two while the alpha plane takes
        // one byte per pixel.
        std::memset(b.Pixels() + i, 0, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
        if (alpha)
            std::memset(b.Alpha() + i, 0, static_cast<std::size_t>(n));
    });
    surface.AddUpdate(area);
    return S_OK;
}

HRESULT FillRect(CSurface& surface, const Rect& rect, std::uint16_t colour, std::uint8_t alpha) {
    if (!CheckActive(surface))
        return S_FALSE;
    const Rect area = Intersect(rect, surface.GetClip());
    if (area.IsEmpty())
        return S_OK;
    CPixelBuffer& b = surface.Buffer();
    const bool hasAlpha = b.HasAlpha() && b.Alpha();
    ForEachRow(b, area, [&](std::int64_t first, std::int64_t n) {
        std::uint16_t* p = b.Pixels() + first;
        std::uint8_t* a = hasAlpha ? b.Alpha() + first : nullptr;
        // Full opacity simply overwrites, and sets alpha to 255; other values blend, with the
        // alpha plane taking part if the buffer has one.
        if (alpha == 255) {
            std::fill_n(p, n, colour);
            if (a)
                std::fill_n(a, n, std::uint8_t(255));
        } else if (a) {
            FillRowOver(p, a, static_cast<std::size_t>(n), colour, alpha);
        } else {
            FillRow(p, static_cast<std::size_t>(n), colour, alpha);
        }
    });
    surface.AddUpdate(area);
    return S_OK;
}

HRESULT DrawLine(CSurface& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint16_t colour) {
    if (!CheckActive(surface))
        return S_OK;
    CPixelBuffer& b = surface.Buffer();
    if (x1 == x2) {
        // Both ends are drawn, and the 64-bit counter lets the loop end even when y2 is the
        // largest 32-bit value.
        for (std::int64_t y = y1; y <= y2; ++y)
            PutPixel(b, x1, y, colour);
        return S_OK;
    }
    if (y1 == y2) {
        for (std::int64_t x = x1; x <= x2; ++x)
            PutPixel(b, x, y1, colour);
        return S_OK;
    }
    // After the swap x only ever increases, so just y needs a signed step.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Bresenham along the major axis with an integer error term.
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::llabs(std::int64_t(y2) - y1);
    const std::int64_t stepY = y2 > y1 ? 1 : -1;
    std::int64_t x = x1, y = y1;
    if (dx >= dy) {
        // From (0,0) to (4,2), err starts at 2 and drops below zero after x = 1 and x = 3, giving
        // rows 0, 0, 1, 1, 2.
        std::int64_t err = dx / 2;
        for (; x <= x2; ++x) {
            PutPixel(b, x, y, colour);
            err -= dy;
            if (err < 0) {
                y += stepY;
                err += dx;
            }
        }
    } else {
        std::int64_t err = dy / 2;
        // Counting steps instead of comparing y lets one loop serve both upward and downward
        // lines.
        for (std::int64_t i = 0; i <= dy; ++i, y += stepY) {
            PutPixel(b, x, y, colour);
            err -= dx;
            if (err < 0) {
                ++x;
                err += dy;
            }
        }
    }
    return S_OK;
}

HRESULT DrawFrame(CSurface& surface, const Rect& rect, std::uint16_t colour) {
    // Right and bottom are exclusive but DrawLine includes its end points, hence the minus one.
    const std::int32_t r = rect.right - 1, b = rect.bottom - 1;
    (void)DrawLine(surface, rect.left, rect.top, r, rect.top, colour);
    (void)DrawLine(surface, rect.left, rect.top, rect.left, b, colour);
    (void)DrawLine(surface, r, rect.top, r, b, colour);
    (void)DrawLine(surface, rect.left, b, r, b, colour);
    return S_OK;
}
