/*
 * Paints a box background, clearing the area first so that repeated paints do not pile up the
 * blended fill.
 */
#include "ui/BoxStyle.h"

#include "gfx/Primitives.h"

void BoxStyle::Paint(CSurface& surface, const Rect& area) const {
    (void)Clear(surface, area);
    (void)FillRect(surface, area, fillColour, fillAlpha);
    if (borderColour != 0)
        (void)DrawFrame(surface, area, borderColour);
}
