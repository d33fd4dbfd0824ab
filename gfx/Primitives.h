#pragma once

#include "gfx/CSurface.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>

// The small drawing primitives of controls. Each refuses an inactive surface
// with "Error: Inactive surface\n" and S_FALSE.

// Makes the part of rect inside the clip black and fully transparent; S_FALSE
// when nothing of it is inside the clip.
HRESULT Clear(CSurface& surface, const Rect& rect);

// Blends colour at alpha over the part of rect inside the clip (the blend rule of
// Blend; without an alpha plane the pixels count as opaque). S_OK also when
// nothing of rect is inside the clip.
HRESULT FillRect(CSurface& surface, const Rect& rect, std::uint16_t colour, std::uint8_t alpha);

// Writes an opaque line, both end points included, without clipping and without
// an update rectangle: callers draw inside an area they have just cleared or
// filled. Pixels outside the buffer are skipped. Always S_OK.
HRESULT DrawLine(CSurface& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint16_t colour);

// The four edges of rect as opaque lines (DrawLine's rules).
HRESULT DrawFrame(CSurface& surface, const Rect& rect, std::uint16_t colour);
