#include "ui/BoxStyle.h"

#include "gfx/Primitives.h"

void BoxStyle::Paint(CSurface& surface, const Rect& area) const {
    Clear(surface, area);
    FillRect(surface, area, fillColour, fillAlpha);
    if (borderColour != 0)
        DrawFrame(surface, area, borderColour);
}
