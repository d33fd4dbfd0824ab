#pragma once

#include "gfx/Blend.h"
#include "gfx/CImage.h"
#include "gfx/CSurface.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>

// Copy and blend operations on 16-bit X1R5G5B5 pixels. Every operation first
// intersects the target rectangle with the target's clip rectangle, takes source
// pixels at the same offset from the source rectangle's corner as the target pixel
// has from the target rectangle's (except scaled copies), skips pixels outside
// either buffer, and records the clipped rectangle in the target's update list.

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

// Draws a picture as Blt does, but over the target by the picture's own alpha
// also at the same size (Blt copies then, alpha and all): a skin with
// transparent corners keeps what lies beneath them.
HRESULT BlendBlt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect);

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
