#pragma once

#include "gfx/CBitmapFont.h"
#include "gfx/CSurface.h"
#include "platform/CString.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Text drawn from a bitmap font onto a control's surface. Characters sit
// the font's letter gap apart; a space advances by its own width only. Line feeds are not
// interpreted: use WrapText and draw one line at a time.

// DrawText flags.
enum TextFlag : std::uint32_t {
    TEXT_LEFT = 0,
    TEXT_HCENTER = 1,
    TEXT_RIGHT = 2, // ignored with TEXT_HCENTER
    TEXT_VCENTER = 4,
    TEXT_BOTTOM = 8, // ignored with TEXT_VCENTER
    TEXT_CENTER = TEXT_HCENTER | TEXT_VCENTER,
};

// The font cell of a UTF-16 code unit: ASCII as it is, a table for Western
// European and Cyrillic letters (the no-break space shares the space's cell
// and its width), "?" (63) for everything else.
std::uint32_t CellOf(char16_t c);
std::uint32_t CharWidth(const CBitmapFont* font, char16_t c);
// The line height; 0 without a font or without a usable picture.
std::uint32_t FontHeight(const CBitmapFont* font);
// Width plus the letter gap for every character, spaces included.
std::uint32_t MeasureText(const CBitmapFont* font, std::u16string_view text);
// Draws one line into rect (local coordinates) of the surface, aligned by
// flags; a text too large is cut at the right and bottom, never at the left or top.
// S_FALSE for an inactive surface, a font without picture or nothing to draw into;
// E_INVALIDARG without a font.
HRESULT DrawText(CSurface& surface, std::u16string_view text, const Rect& rect, const CBitmapFont* font,
                 std::uint32_t flags);
// Splits text into lines no wider than maxWidth, breaking between words only.
// Spaces, tabs, carriage returns, NULs and hyphens separate words (and are
// dropped); a line feed ends a line, so blank lines survive. A word wider than
// maxWidth gets a line of its own.
HRESULT WrapText(const CString& text, const CBitmapFont* font, std::uint32_t maxWidth,
                 std::vector<CString>& lines);
