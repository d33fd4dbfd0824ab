#pragma once

#include "gfx/CImage.h"
#include "gfx/CSurface.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <algorithm>
#include <cstdint>

// Copy and blend operations on 16-bit X1R5G5B5 pixels. Every operation first
// intersects the target rectangle with the target's clip rectangle, takes source
// pixels at the same offset from the source rectangle's corner as the target pixel
// has from the target rectangle's (except scaled copies), skips pixels outside
// either buffer, and records the clipped rectangle in the target's update list.

struct BlendResult {
    std::uint16_t colour;
    std::uint8_t alpha;
};

// The colour of source sc at alpha a over dc; each 5-bit channel is expanded to
// 8 bits, mixed with truncated products and cut back to its upper five bits.
inline std::uint16_t BlendColour(std::uint16_t dc, std::uint16_t sc, std::uint32_t a) {
    const std::uint32_t inv = 255 - std::min<std::uint32_t>(a, 255);
    const std::uint32_t r = ((((sc >> 10) & 31u) * 8 * a) >> 8) + ((((dc >> 10) & 31u) * 8 * inv) >> 8);
    const std::uint32_t g = ((((sc >> 5) & 31u) * 8 * a) >> 8) + ((((dc >> 5) & 31u) * 8 * inv) >> 8);
    const std::uint32_t b = (((sc & 31u) * 8 * a) >> 8) + (((dc & 31u) * 8 * inv) >> 8);
    const auto mixed =
        static_cast<std::uint16_t>(((r & 0xF8u) << 7) | ((g & 0xF8u) << 2) | ((b & 0xF8u) >> 3));
    return a == 0 ? dc : (a >= 255 ? sc : mixed);
}

// The alpha of a blend: min(da + a, 255) (which is da for a = 0 and 255 for a = 255).
inline std::uint8_t BlendAlpha(std::uint8_t da, std::uint32_t a) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(da + a, 255));
}

// The colour of source sc at alpha a over a target pixel dc of alpha da. An
// opaque target (da 255) takes BlendColour exactly. A translucent one counts
// with its own alpha ("over"): on a cleared pixel the source keeps its colour,
// so that a translucent control is blended over the screen once, not twice.
inline std::uint16_t BlendColourOver(std::uint16_t dc, std::uint8_t da, std::uint16_t sc, std::uint32_t a) {
    if (da == 255 || a == 0 || a >= 255)
        return BlendColour(dc, sc, a);
    // The source's share of the result in 1/256: a / (a + da * (255 - a) / 255).
    const std::uint32_t ws = a * 255, wd = std::uint32_t(da) * (255 - a);
    const std::uint32_t f = (ws * 256 + (ws + wd) / 2) / (ws + wd);
    const auto mix = [f](std::uint32_t s, std::uint32_t d) { return (s * f + d * (256 - f) + 128) >> 8; };
    return static_cast<std::uint16_t>(mix((sc >> 10) & 31u, (dc >> 10) & 31u) << 10 |
                                      mix((sc >> 5) & 31u, (dc >> 5) & 31u) << 5 | mix(sc & 31u, dc & 31u));
}

// The blend rule of every blending operation: a = 0 keeps (dc, da); a >= 255 gives
// (sc, a); otherwise the mixed colour and min(da + a, 255). Targets without an
// alpha plane count as da = 255.
inline BlendResult Blend(std::uint16_t dc, std::uint8_t da, std::uint16_t sc, std::uint8_t a) {
    return {BlendColourOver(dc, da, sc, a), BlendAlpha(da, a)};
}

// Copies a surface's pixels, blending them when the source has an alpha plane.
// E_INVALIDARG without a target, a source or a rectangle.
HRESULT BltSurface(CSurface* target, const CSurface* source, const Rect* targetRect, const Rect* sourceRect);

// Draws a picture: a plain copy when the rectangles have the same size (a
// compressed JPEG is decoded straight into the target's pixels instead), a scaled
// copy otherwise. S_FALSE (and nothing drawn) on an inactive target; E_FAIL for a
// picture that is not loaded; E_NOTIMPL for what the picture's state cannot do.
HRESULT Blt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect);

// Draws a decoded picture unscaled with a global alpha: the picture's alpha is
// scaled by alpha / 256; a picture without alpha is copied and sets the target's
// alpha to alpha.
HRESULT AlphaBlt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect,
                 std::uint8_t alpha);

enum ResizeMode : std::uint32_t {
    RESIZE_NEAREST = 1,
};

// Replaces a decoded picture's pixels (and alpha) by a nearest-neighbour copy of
// w x h. E_FAIL unless decoded; S_FALSE for the same size; E_NOTIMPL for another mode.
HRESULT Resize(CImage& picture, std::int32_t w, std::int32_t h, std::uint32_t mode);

// Like Resize, but each new pixel is the average of the source area it covers
// (colours weighted by alpha), so that shrunk pictures keep their thin strokes.
// E_INVALIDARG for a size that is not positive.
HRESULT ResizeAreaAverage(CImage& picture, std::int32_t w, std::int32_t h);
