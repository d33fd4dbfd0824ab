/*
 * Measures the glyphs of a font picture once, so that later width queries only read tables.
 * SetPicture resets the tables and sizes before it checks the picture, so a failure leaves no old
 * measurements, and then Measure fills them from the pixels. GetGlyphWidth works from the stored
 * edges alone.
 */
#include "gfx/CBitmapFont.h"

#include <algorithm>

HRESULT CBitmapFont::SetPicture(CImage* picture) {
    m_picture = picture;
    m_left.fill(0);
    m_right.fill(0);
    m_height = 0;
    m_cellWidth = 0;
    if (!picture || !picture->Pixels())
        return E_FAIL;
    Measure(*picture->Pixels());
    return S_OK;
}

void CBitmapFont::Measure(const CPixelBuffer& pixels) {
    const std::int32_t cellW = pixels.Width() / 16;
    const std::int32_t cellH = pixels.Height() / 16;
    const std::uint16_t* colour = pixels.Pixels();
    const std::uint8_t* alpha = pixels.HasAlpha() ? pixels.Alpha() : nullptr;
    // Cell 0 is not measured.
    for (std::uint32_t n = 1; n < CELL_COUNT; ++n) {
        // Cell 65 lies in column 1, row 4.
        const std::int32_t x0 = static_cast<std::int32_t>(n % 16) * cellW;
        const std::int32_t y0 = static_cast<std::int32_t>(n / 16) * cellH;
        // These values describe an empty span: without an opaque pixel, left stays cellW and right
        // is stored as 0, so GetGlyphWidth returns 0.
        std::int32_t left = cellW, right = -1;
        for (std::int32_t y = 0; y < cellH && colour; ++y) {
            const std::int64_t row = std::int64_t(y0 + y) * pixels.Width() + x0;
            for (std::int32_t x = 0; x < cellW; ++x) {
                // A picture without an alpha plane is opaque throughout.
                if (alpha && alpha[row + x] != 255)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // A glyph whose only column is the cell's first one still has a width.
        m_left[n] = static_cast<std::uint32_t>(left);
        m_right[n] = right >= 0 ? static_cast<std::uint32_t>(right + 1) : 0;
    }
    m_left[SPACE_CELL] = 0;
    // Replaces whatever was measured for this cell; a 16 pixel cell gives 9.6, cut to 9.
    m_right[SPACE_CELL] = static_cast<std::uint32_t>(static_cast<float>(cellW) * 0.6f);
    m_cellWidth = static_cast<std::uint32_t>(cellW);
    m_height = static_cast<std::uint32_t>(cellH);
}

std::uint32_t CBitmapFont::GetGlyphWidth(std::uint32_t cell) const {
    const std::uint32_t left = GetLeft(cell), right = GetRight(cell);
    return right > left ? right - left : 0;
}
