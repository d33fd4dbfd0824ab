#pragma once

#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>

// A font drawn from one picture of 16 x 16 equal cells (cell n in column
// n mod 16, row n div 16). The glyph of a cell spans the columns that hold a
// fully opaque pixel, measured once when the picture is set; the space is a
// fixed 0.6 of a cell wide. The colour of text is the colour of the glyphs.
// Characters sit one letter gap apart: a design length of 1 on the screen the
// font is drawn for (2 pixels at 192 dpi).
class CBitmapFont {
public:
    static constexpr std::uint32_t CELL_COUNT = 256;
    static constexpr std::uint32_t SPACE_CELL = 32;

    CBitmapFont() = default;
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Keeps a reference on the picture and measures its glyphs. E_FAIL for no
    // picture or one without pixels; the font then has no lines (height 0).
    HRESULT SetPicture(CImage* picture);
    CImage* GetPicture() const { return m_picture.Get(); }

    // First column of the glyph within its cell, and one past its last.
    std::uint32_t GetLeft(std::uint32_t cell) const { return m_left[cell & 0xFF]; }
    std::uint32_t GetRight(std::uint32_t cell) const { return m_right[cell & 0xFF]; }
    // Width of the glyph of a cell; 0 for a cell without opaque pixels.
    std::uint32_t GetGlyphWidth(std::uint32_t cell) const;
    // The cell size; the cell height is the line height of the font.
    std::uint32_t GetCellWidth() const { return m_cellWidth; }
    std::uint32_t GetHeight() const { return m_height; }
    void SetLetterGap(std::uint32_t pixels) { m_letterGap = pixels; }
    std::uint32_t GetLetterGap() const { return m_letterGap; }

    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }
    std::uint32_t RefCount() const { return m_refCount; }

private:
    void Measure(const CPixelBuffer& pixels);

    std::uint32_t m_refCount = 0;
    CCountedPtr<CImage> m_picture;
    std::array<std::uint32_t, CELL_COUNT> m_left{};
    std::array<std::uint32_t, CELL_COUNT> m_right{};
    std::uint32_t m_height = 0;
    std::uint32_t m_cellWidth = 0;
    std::uint32_t m_letterGap = 1;
};
