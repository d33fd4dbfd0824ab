/*
 * Clearing first keeps the blended fill from building up; the frame goes last, on top.
 */
#include "ui/CBoxWidget.h"

#include "gfx/Primitives.h"

void CBoxWidget::PaintBox(CSurface& surface, const Rect& area) const {
    (void)Clear(surface, area);
    (void)FillRect(surface, area, m_fillColour, m_fillAlpha);
    if (m_borderColour != 0)
        (void)DrawFrame(surface, area, m_borderColour);
}
