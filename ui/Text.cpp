/*
 * Measures, draws and wraps text in a bitmap font whose glyphs sit in numbered cells. Measuring
 * and drawing both turn a code unit into a cell through CellOf, so a character missing from the
 * table gets the width and the picture of the same substitute. Wrapping relies on MeasureText, and
 * its lines can then go to DrawText one at a time.
 */
#include "ui/Text.h"

#include "gfx/Blit.h"
#include "platform/Trace.h"
#include "ui/Scale.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

namespace {

constexpr std::uint32_t UNKNOWN_CELL = 63; // "?"
constexpr char16_t NO_BREAK_SPACE = 0x00A0;

struct CellPair {
    char16_t code;
    std::uint8_t cell;
};

// Code units from 128 up and the cells that hold them: the handheld's 101
// pairs, then the letters and signs that the shipped translations need
// in the cells it left unused, and the no-break space in the space's cell.
constexpr std::size_t HANDHELD_PAIRS = 101;

// Builds the table at compile time by appending, so the order of the calls is the order of the
// entries. The first 101 must stay ahead of the additions, because an assertion below checks the
// last of them by its index.
constexpr auto BuildCellTable() {
    std::array<CellPair, HANDHELD_PAIRS + 41> table{};
    std::size_t n = 0;
    // Maps a run of codes to consecutive cells: 0x0410 to 0x044F are 64 codes and fill cells 192
    // to 255.
    const auto range = [&](char16_t first, char16_t last, std::uint32_t cell) {
        for (char16_t c = first; c <= last; ++c)
            table[n++] = {c, static_cast<std::uint8_t>(cell++)};
    };
    range(0x0080, 0x0083, 128);
    range(0x00C4, 0x00C4, 132);
    range(0x0401, 0x0401, 133);
    range(0x00D6, 0x00D6, 150);
    range(0x00E0, 0x00EF, 160);
    range(0x00F1, 0x00F6, 177);
    range(0x0451, 0x0451, 183);
    range(0x00F8, 0x00FD, 184);
    range(0x00FF, 0x00FF, 191);
    range(0x0410, 0x044F, 192);
    const auto letters = [&](std::u16string_view codes, std::uint32_t cell) {
        for (char16_t c : codes)
            table[n++] = {c, static_cast<std::uint8_t>(cell++)};
    };
    // Ü ß À Â Ç É È Ê Ë Î Ï Ô Ù Û Œ œ
    letters(
        u"\u00DC\u00DF\u00C0\u00C2\u00C7\u00C9\u00C8\u00CA\u00CB\u00CE\u00CF\u00D4\u00D9\u00DB\u0152\u0153",
        134);
    // Á Í Ó Ú Ñ ¿ ¡ « »
    letters(u"\u00C1\u00CD\u00D3\u00DA\u00D1\u00BF\u00A1\u00AB\u00BB", 151);
    table[n++] = {0x2011, 176}; // the no-break hyphen, which a wrap keeps
    table[n++] = {0x2014, 190}; // the dash
    // „ “ ” ‘ ’ … – in the cells of control codes 1 to 7, which no text shows,
    // and € and © in those of 11 and 12
    letters(u"\u201E\u201C\u201D\u2018\u2019\u2026\u2013", 1);
    table[n++] = {0x20AC, 11};
    table[n++] = {0x00A9, 12};
    // the arrows ← → ↑ ↓ of the keys, in the cells of the page and scroll arrows
    letters(u"\u2190\u2192\u2191\u2193", 16);
    table[n++] = {NO_BREAK_SPACE, 32}; // a space that a wrap keeps
    // The array size must match the number of entries. With too few, the zeroed table returned
    // here fails the assertions below; with too many, the write past the end is itself a compile
    // error.
    return n == table.size() ? table : decltype(table){};
}

constexpr auto CELL_TABLE = BuildCellTable();
static_assert(CELL_TABLE[HANDHELD_PAIRS - 1].code == 0x044F && CELL_TABLE[HANDHELD_PAIRS - 1].cell == 255);
static_assert(CELL_TABLE.back().code == 0x00A0);

bool CheckActive(const CSurface& surface) {
    if (surface.IsActive())
        return true;
    Trace(u"Error: Inactive surface\n");
    return false;
}

// WrapText drops these characters and puts one space between words on a line, so a run of spaces
// shrinks to one. With the carriage return here, a CR LF pair ends just one line. The no-break
// space is left out and stays inside its word.
bool IsWordBreak(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == 0 || c == u'-';
}

} // namespace

std::uint32_t CellOf(char16_t c) {
    // Codes below 128 are their own cells, so code 16 and the arrow U+2190 share cell 16.
    if (c < 128)
        return c;
    for (const CellPair& p : CELL_TABLE) {
        if (p.code == c)
            return p.cell;
    }
    return UNKNOWN_CELL;
}

std::uint32_t CharWidth(const CBitmapFont* font, char16_t c) {
    return font ? font->GetGlyphWidth(CellOf(c)) : 0;
}

std::uint32_t FontHeight(const CBitmapFont* font) {
    return font ? font->GetHeight() : 0;
}

std::uint32_t MeasureText(const CBitmapFont* font, std::u16string_view text) {
    // A gap follows every character, the last one included: widths 5 and 6 with a gap of 1 measure
    // 13.
    const auto gap = static_cast<std::uint32_t>(ScaleX(1));
    std::uint32_t width = 0;
    for (char16_t c : text)
        width += CharWidth(font, c) + gap;
    return width;
}

HRESULT DrawText(CSurface& surface, std::u16string_view text, const Rect& rect, const CBitmapFont* font,
                 std::uint32_t flags) {
    if (!CheckActive(surface))
        return S_FALSE;
    if (!font)
        return E_INVALIDARG;
    CImage* picture = font->GetPicture();
    if (!picture) {
        Trace(u"Warning: Font bitmap is not set!\n");
        return S_FALSE;
    }
    // Alignment works within the part of the rectangle inside the clip, not the whole rectangle.
    const Rect box = Intersect(rect, surface.GetClip());
    if (box.IsEmpty())
        return S_FALSE;

    // Positions are signed and 64 bits wide, so text larger than the box gives a start before its
    // edge instead of wrapping. In a box from 10 to 110, centred text 40 wide starts at 10 + (110
    // - 40 - 10) / 2 = 40.
    std::int64_t x = box.left;
    if (flags & TEXT_HCENTER)
        x = box.left + (box.right - std::int64_t(MeasureText(font, text)) - box.left) / 2;
    else if (flags & TEXT_RIGHT)
        x = box.right - std::int64_t(MeasureText(font, text));
    const std::int64_t height = FontHeight(font);
    std::int64_t y = box.top;
    if (flags & TEXT_VCENTER)
        y = box.top + (box.bottom - height - box.top) / 2;
    else if (flags & TEXT_BOTTOM)
        y = box.bottom - height;
    // Text too large for the box keeps its beginning and loses its end: 80 wide, centred in 0 to
    // 50, it would start at -15 and is moved to 0.
    x = std::max<std::int64_t>(x, box.left);
    y = std::max<std::int64_t>(y, box.top);

    // Glyphs are clipped to the box for the duration of the call.
    const Rect savedClip = surface.GetClip();
    surface.SetClip(&box);
    const std::int64_t gap = ScaleX(1);
    const std::int32_t cellW = static_cast<std::int32_t>(font->GetCellWidth());
    const std::int32_t cellH = static_cast<std::int32_t>(font->GetHeight());
    HRESULT result = S_OK;
    for (char16_t c : text) {
        if (x >= box.right || y >= box.bottom)
            break;
        if (c == u' ' || c == NO_BREAK_SPACE) {
            x += CharWidth(font, c);
            continue;
        }
        const std::uint32_t cell = CellOf(c);
        const auto w = static_cast<std::int32_t>(font->GetGlyphWidth(cell));
        if (w != 0) {
            // The font picture has 16 cells to a row: cell 65 is in column 1 of row 4. GetLeft
            // skips to where the glyph begins in its cell.
            const std::int32_t sx =
                cellW * static_cast<std::int32_t>(cell % 16) + static_cast<std::int32_t>(font->GetLeft(cell));
            const std::int32_t sy = cellH * static_cast<std::int32_t>(cell / 16);
            const Rect source{sx, sy, sx + w, sy + cellH};
            const auto tx = static_cast<std::int32_t>(x), ty = static_cast<std::int32_t>(y);
            const Rect target{tx, ty, tx + w, ty + cellH};
            result = AlphaBlt(picture, &surface, &target, &source, 255);
            // Leaves the loop, not the function, so that the caller's clip is still restored
            // below.
            if (Failed(result))
                break;
        }
        x += w + gap;
    }
    surface.SetClip(&savedClip);
    return Failed(result) ? result : S_OK;
}

HRESULT WrapText(const CString& text, const CBitmapFont* font, std::uint32_t maxWidth,
                 std::vector<CString>& lines) {
    lines.clear();
    const std::uint32_t spaceWidth = MeasureText(font, u" ");
    CString word, line;
    std::uint32_t lineWidth = 0;
    try {
        // Moves the finished word to the current line, or to a new one if it does not fit. An
        // empty word changes nothing, so several breaks in a row do no harm.
        const auto addWord = [&] {
            if (word.IsEmpty())
                return;
            const std::uint32_t m = MeasureText(font, word);
            // A line may fill the width exactly: with a limit of 100, a line of 60 and a space of
            // 4, a word of 36 stays and one of 37 moves down. Words are not split, so one wider
            // than the limit still gets a line of its own.
            if (lineWidth + spaceWidth + m > maxWidth) {
                lines.push_back(line);
                line = word;
                lineWidth = m;
            } else {
                if (!line.IsEmpty())
                    line += u' ';
                line += word;
                lineWidth += spaceWidth + m;
            }
            word.Empty();
        };
        for (char16_t c : text.View()) {
            if (IsWordBreak(c)) {
                addWord();
            } else if (c == u'\n') {
                addWord();
                // Pushed even when empty, which keeps blank lines in the text.
                lines.push_back(line);
                line.Empty();
                lineWidth = 0;
            } else {
                word += c;
            }
        }
        addWord();
        // Text that ends in a newline gets no extra empty line.
        if (!line.IsEmpty())
            lines.push_back(line);
    } catch (const std::bad_alloc&) {
        // The lines finished before memory ran out stay in the caller's vector.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
