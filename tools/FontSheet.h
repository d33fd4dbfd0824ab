#pragma once

#include "tools/CCanvas.h"
#include "tools/CFontLibrary.h"

#include <memory>
#include <vector>

// The font sheets of the game: 16 x 16 cells of light glyphs on a transparent
// ground, the normal font in a dark outline so that it reads on dark strips and
// light boxes alike, the small font with a dark shadow below. The game measures
// each glyph from its opaque pixels and sets glyphs one unit apart.
enum class FontSize { Normal, Small };

struct FontMetrics {
    int cellW, cellH; // pixels of one cell at the sheet's scale
};
FontMetrics FontSheetMetrics(FontSize size, int scale);

std::unique_ptr<CCanvas> DrawFontSheet(const CFontLibrary& fonts, FontSize size, int scale);

// The code unit a cell shows (the inverse of the game's character-to-cell
// map), or 0 for a cell that no text reaches.
char32_t CellCharacter(int cell);
// The cells every text of the game can reach: ASCII 32..126, the Latin and
// Cyrillic cells, the punctuation cells (no-break hyphen, dash, guillemets,
// inverted marks) and the symbol cells 8, 16, 17, 18 and 19.
std::vector<int> NeededCells();
