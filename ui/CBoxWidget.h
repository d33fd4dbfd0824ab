#pragma once

#include "gfx/CSurface.h"
#include "platform/Rect.h"
#include "ui/CWidget.h"

#include <cstdint>

// A widget drawn on a box (message box, edit field, keyboard): a fill blended
// at its alpha and, unless its colour is 0, a one-pixel frame.
class CBoxWidget : public CWidget {
public:
    void SetFill(std::uint16_t colour, std::uint8_t alpha) {
        m_fillColour = colour;
        m_fillAlpha = alpha;
    }
    // Colour 0 draws no frame; the frame is opaque whatever the alpha.
    void SetBorder(std::uint16_t colour, std::uint8_t /*alpha*/) { m_borderColour = colour; }

protected:
    // Clears the area, then paints the fill and the frame.
    void PaintBox(CSurface& surface, const Rect& area) const;

private:
    std::uint16_t m_fillColour = 0;
    std::uint8_t m_fillAlpha = 0;
    std::uint16_t m_borderColour = 0;
};
