/*
 * Follows text from character code to pixels: a code is mapped to a cell of the font sheet, the
 * cell's opaque columns give its width, and the widths drive measuring, wrapping and drawing. The
 * fixture builds a sheet whose glyphs have known columns and an active 40 x 20 surface, so
 * expected results can be worked out by hand and read back by scanning rows for non-zero pixels. A
 * label and a second fixture at 192 dpi check the same path inside a control and with a scaled
 * gap.
 */
#include "UiTestSupport.h"

#include "platform/Trace.h"
#include "ui/CLabel.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uitest::Glyph;

// Cells of 8 x 10: "A" 3 wide, "B" 5 wide, "?" 6 wide, "Ä" (cell 132) 2 wide,
// "ё" (cell 183) 4 wide, "a" 3 wide; cell 32 is filled but the space stays 4 wide.
constexpr std::int32_t CELL_W = 8, CELL_H = 10;

class TextTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Glyphs start at different columns of their cells, so a test notices if blank columns on
        // the left are measured or drawn. Cell 32 is filled from edge to edge to show that a space
        // takes nothing from it.
        sheet = uitest::MakeFontSheet(CELL_W, CELL_H,
                                      {{'A', 1, 4},
                                       {'B', 0, 5},
                                       {'?', 1, 7},
                                       {132, 3, 5},
                                       {183, 2, 6},
                                       {'a', 2, 5},
                                       {'|', 0, 1},
                                       {32, 0, 8}});
        ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
        ASSERT_EQ(surface.Resize(40, 20), S_OK);
        // DrawText draws nothing on a surface that is not active.
        ASSERT_EQ(surface.Activate(), S_OK);
    }
    // The first lit column and one past the last in a row, and how many are lit.
    struct Lit {
        // A blank row leaves first and end at -1.
        std::int32_t first = -1, end = -1, count = 0;
    };
    // Gaps between letters lie inside first and end but are not counted: "AB" spans 0 to 9 with a
    // count of 8.
    Lit LitColumns(std::int32_t y) const {
        Lit lit;
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            if (uitest::PixelAt(surface, x, y) == 0)
                continue;
            if (lit.first < 0)
                lit.first = x;
            lit.end = x + 1;
            ++lit.count;
        }
        return lit;
    }
    // Gives -1 when the whole surface is blank.
    std::int32_t FirstLitRow() const {
        for (std::int32_t y = 0; y < surface.Height(); ++y)
            if (LitColumns(y).count > 0)
                return y;
        return -1;
    }
    std::vector<CString> Wrap(const char16_t* text, std::uint32_t width) {
        // The old entry must be gone afterwards, which shows that WrapText replaces the contents
        // of the vector and does not append.
        std::vector<CString> lines{u"stale"};
        EXPECT_EQ(WrapText(text, &font, width, lines), S_OK);
        return lines;
    }

    std::unique_ptr<CImage> sheet;
    CBitmapFont font;
    CSurface surface;
};

TEST_F(TextTest, GlyphsAreMeasuredFromTheirOpaqueColumns) {
    EXPECT_EQ(font.GetHeight(), 10u);
    EXPECT_EQ(CharWidth(&font, 'A'), 3u);
    EXPECT_EQ(font.GetLeft('A'), 1u);
    EXPECT_EQ(font.GetRight('A'), 4u);
    EXPECT_EQ(CharWidth(&font, 'B'), 5u);
    EXPECT_EQ(CharWidth(&font, '|'), 1u) << "a glyph in the cell's first column only";
    EXPECT_EQ(CharWidth(&font, 'Z'), 0u) << "an empty cell";
    // 0.6 * 8 is 4.8, cut down to 4.
    EXPECT_EQ(CharWidth(&font, ' '), 4u) << "0.6 of the cell, whatever cell 32 holds";

    // Partly transparent pixels do not widen a glyph.
    CPixelBuffer& b = *sheet->Pixels();
    // Column 6 in the top row of the cell for A, two columns beyond the glyph's edge. Were alpha
    // 254 taken as opaque, the glyph would span columns 1 to 6 and measure 6.
    b.Alpha()[('A' / 16) * CELL_H * b.Width() + ('A' % 16) * CELL_W + 6] = 254;
    ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
    EXPECT_EQ(CharWidth(&font, 'A'), 3u);
    // The font has been given the sheet twice and has added no reference to it.
    EXPECT_EQ(sheet->RefCount(), 1u);

    CBitmapFont none;
    // A refused picture leaves the font without a height, and FontHeight accepts a null font as
    // well.
    EXPECT_EQ(none.SetPicture(nullptr), E_FAIL);
    EXPECT_EQ(FontHeight(&none), 0u);
    EXPECT_EQ(FontHeight(nullptr), 0u);
}

// Codes without a cell become 63, the question mark. Most of the small western letters sit 64
// below their code, 0xE0 at 160 and 0xFF at 191, but 0xF0 and 0xF7 would land on 176 and 183,
// which serve U+2011 and U+0451, so they fall back. Cyrillic from U+0410 to U+044F fills 192 to
// 255 in order, which puts U+0419 at 192 + 9 = 201.
TEST_F(TextTest, CharacterMapServesLatinWesternAndCyrillicAndShowsTheRestAsQuestionMark) {
    const std::pair<char16_t, std::uint32_t> cases[] = {
        {u'A', 65},
        {u'\n', 10},
        {0x007F, 127},
        {0x0080, 128},
        {0x0083, 131},
        {0x00C4, 132},
        {0x0401, 133},
        {0x00D6, 150},
        {0x00E0, 160},
        {0x00EF, 175},
        {0x00F1, 177},
        {0x00F6, 182},
        {0x0451, 183},
        {0x00F8, 184},
        {0x00FD, 189},
        {0x00FF, 191},
        {0x0410, 192},
        {0x0419, 201},
        {0x044F, 255},
        {0x00F0, 63},
        {0x00F7, 63},
        {0x0084, 63},
        {0x20AD, 63},
        {0x00DE, 63},
        // the letters and signs of the translations, in cells the handheld left unused
        {0x00DC, 134},
        {0x00DF, 135},
        {0x00C9, 139},
        {0x0153, 149},
        {0x00C1, 151},
        {0x00D1, 155},
        {0x00BF, 156},
        {0x00BB, 159},
        {0x2011, 176},
        {0x2014, 190},
        {0x00A0, 32},
        // quotes, ellipsis, dash, euro and copyright in the cells of control codes
        {0x201E, 1},
        {0x2019, 5},
        {0x2026, 6},
        {0x2013, 7},
        {0x20AC, 11},
        {0x00A9, 12},
        // the arrow keys' arrows share the page and scroll arrows' cells
        {0x2190, 16},
        {0x2193, 19},
    };
    for (auto [code, cell] : cases)
        EXPECT_EQ(CellOf(code), cell) << std::hex << int(code);
}

// The expected cells, 132, 63 and 183, hold glyphs of different widths, so the number of lit
// columns tells which one was drawn.
TEST_F(TextTest, MappedCharactersAreDrawnFromTheirCells) {
    const struct {
        char16_t c;
        std::int32_t width;
    } cases[] = {{0x00C4, 2}, {0x00DE, 6}, {0x0451, 4}};
    for (const auto& c : cases) {
        // Passing through an empty buffer gives the case blank pixels; lit columns left by the
        // case before would spoil the count.
        EXPECT_EQ(surface.Buffer().Allocate(0, 0), S_OK);
        ASSERT_EQ(surface.Buffer().Allocate(40, 20), S_OK);
        const char16_t text[] = {c.c, 0};
        ASSERT_EQ(DrawText(surface, text, {0, 0, 40, 20}, &font, TEXT_LEFT), S_OK);
        EXPECT_EQ(LitColumns(0).count, c.width) << std::hex << int(c.c);
    }
}

TEST_F(TextTest, SpacesCountTheGapInMeasureButNotInDrawing) {
    // "AB BA": four letters, one space, five gaps of ScaleX(1).
    EXPECT_EQ(MeasureText(&font, u"AB BA"), 3u + 5 + 4 + 5 + 3 + 5);
    EXPECT_EQ(MeasureText(&font, u""), 0u);
    // The letters cover columns 0-2, 4-8, 14-18 and 20-22. After the first B come its gap and the
    // 4 columns of the space, but no gap for the space itself.
    ASSERT_EQ(DrawText(surface, u"AB BA", {0, 0, 40, 20}, &font, TEXT_LEFT), S_OK);
    const Lit lit = LitColumns(0);
    // A starts at column 1 of its cell, yet drawing begins with its first opaque column.
    EXPECT_EQ(lit.first, 0);
    // The last glyph ends where the measure ends, less its gap and the space's.
    EXPECT_EQ(lit.end, 25 - 1 - 1);
    EXPECT_EQ(lit.count, 3 + 5 + 5 + 3);
}

// The no-break space measures and draws as a space (cell 32 shows nothing
// even where it holds pixels) but keeps its words on one line.
TEST_F(TextTest, NoBreakSpaceIsASpaceThatAWrapKeeps) {
    EXPECT_EQ(MeasureText(&font, u"AB\u00A0BA"), MeasureText(&font, u"AB BA"));
    ASSERT_EQ(DrawText(surface, u"AB\u00A0BA", {0, 0, 40, 20}, &font, TEXT_LEFT), S_OK);
    const Lit lit = LitColumns(0);
    EXPECT_EQ(lit.end, 25 - 1 - 1);
    EXPECT_EQ(lit.count, 3 + 5 + 5 + 3);
    // The joined pair measures 21 and does not fit after the first word, so it moves down whole.
    // With an ordinary space the same width would hold the first two words and leave the third.
    EXPECT_EQ(Wrap(u"aa aa\u00A0aa", 26), (std::vector<CString>{u"aa", u"aa\u00A0aa"}));
}

// Offsets come from the measured 10, not the drawn 9. Centring in 40 starts at (40 - 10) / 2 = 15,
// and right alignment at 30, so the trailing gap leaves column 39 dark. Centring wins when both
// flags are set. In a box 7 wide the offset would be negative, so the text starts at the left edge
// and is clipped at 12.
TEST_F(TextTest, AlignmentCentresCutsAndNeverStartsLeftOrAboveTheBox) {
    // "AB" measures 3 + 1 + 5 + 1 = 10; drawn it spans 9 columns.
    const struct {
        Rect box;
        std::uint32_t flags;
        std::int32_t first, end, row;
    } cases[] = {
        {{0, 0, 40, 20}, TEXT_LEFT, 0, 9, 0},
        {{0, 0, 40, 20}, TEXT_HCENTER, 15, 24, 0},
        {{0, 0, 40, 20}, TEXT_RIGHT, 30, 39, 0},
        {{0, 0, 40, 20}, TEXT_HCENTER | TEXT_RIGHT, 15, 24, 0},
        {{5, 0, 15, 20}, TEXT_HCENTER, 5, 14, 0}, // exactly as wide as the box
        {{5, 0, 12, 20}, TEXT_HCENTER, 5, 12, 0}, // wider: starts at the left, cut on the right
        {{5, 0, 12, 20}, TEXT_RIGHT, 5, 12, 0},
        {{0, 0, 40, 20}, TEXT_VCENTER, 0, 9, 5},
        {{0, 0, 40, 20}, TEXT_BOTTOM, 0, 9, 10},
        {{0, 4, 40, 10}, TEXT_BOTTOM, 0, 9, 4}, // taller: starts at the top
    };
    for (const auto& c : cases) {
        ASSERT_EQ(surface.Buffer().Allocate(0, 0), S_OK);
        ASSERT_EQ(surface.Buffer().Allocate(40, 20), S_OK);
        ASSERT_EQ(DrawText(surface, u"AB", c.box, &font, c.flags), S_OK);
        // The first lit row is the top of the text, because the glyphs fill the full height of
        // their cells.
        const std::int32_t row = FirstLitRow();
        EXPECT_EQ(row, c.row) << c.flags << " box left " << c.box.left;
        const Lit lit = LitColumns(row);
        EXPECT_EQ(lit.first, c.first) << c.flags << " box left " << c.box.left;
        EXPECT_EQ(lit.end, c.end) << c.flags << " box left " << c.box.left;
        EXPECT_EQ(surface.GetClip(), Rect({0, 0, 40, 20})) << "the clip is restored";
    }
}

// S_FALSE means that nothing was drawn, while a null font is an argument error. The log is taken
// and capturing switched off before its contents are checked.
TEST_F(TextTest, DrawTextRefusesWhatItCannotDraw) {
    trace::EnableCapture();
    CSurface inactive;
    // Given a size but not activated.
    ASSERT_EQ(inactive.Resize(10, 10), S_OK);
    EXPECT_EQ(DrawText(inactive, u"A", {0, 0, 10, 10}, &font, 0), S_FALSE);
    EXPECT_EQ(DrawText(surface, u"A", {0, 0, 10, 10}, nullptr, 0), E_INVALIDARG);
    CBitmapFont empty;
    EXPECT_EQ(DrawText(surface, u"A", {0, 0, 10, 10}, &empty, 0), S_FALSE);
    EXPECT_EQ(DrawText(surface, u"A", {50, 0, 60, 10}, &font, 0), S_FALSE) << "outside the clip";
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_NE(log.find(u"Error: Inactive surface\n"), std::u16string::npos);
    EXPECT_NE(log.find(u"Warning: Font bitmap is not set!\n"), std::u16string::npos);
    EXPECT_EQ(LitColumns(0).count, 0);
}

// The first word of the text is charged a space too, so two words need 13 + 13 = 26. At 25 the
// second wraps, then counts 8, and the third joins it at 8 + 13 = 21. For the same reason a first
// word that is too long leaves an empty line above it and is not split. Hyphens and tabs turn into
// spaces, CR LF is one break, trailing spaces vanish, and a final newline adds no line.
TEST_F(TextTest, WrapTextBreaksBetweenWordsOnly) {
    // "aa" measures 8 and a space 5.
    const struct {
        const char16_t* text;
        std::uint32_t width;
        std::vector<CString> lines;
    } cases[] = {
        {u"aa-aa", 1000, {u"aa aa"}},
        {u"aa\n\naa", 1000, {u"aa", u"", u"aa"}},
        {u"aaaaaaaa", 20, {u"", u"aaaaaaaa"}},
        {u"aa aa aa", 26, {u"aa aa", u"aa"}},
        // After a wrap the first word counts without a space width.
        {u"aa aa aa", 25, {u"aa", u"aa aa"}},
        {u"aa\taa\r\naa  ", 1000, {u"aa aa", u"aa"}},
        {u"aa\n", 1000, {u"aa"}},
        {u"", 1000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width), c.lines) << CString(c.text).ToUtf8() << " in " << c.width;
}

TEST_F(TextTest, LabelDrawsItsTextAtTheTopLeftAndIgnoresTheStylus) {
    CLabel label;
    ASSERT_EQ(label.Create({10, 10, 50, 30}, u"B", &font), S_OK);
    ASSERT_EQ(label.SetVisible(true), S_OK);
    ASSERT_EQ(label.DrawDirty(), S_OK);
    // B covers columns 0 to 4 of the label's own surface, so column 5 is its gap and a second B
    // starts at 6.
    EXPECT_NE(uitest::PixelAt(label.GetSurface(), 0, 0), 0);
    EXPECT_EQ(uitest::PixelAt(label.GetSurface(), 5, 0), 0);
    // The point lies inside the label; S_FALSE leaves the tap for others to take.
    EXPECT_EQ(label.OnLButtonDown(20, 20), S_FALSE);

    ASSERT_EQ(label.SetText(u"BB"), S_OK);
    EXPECT_TRUE(label.IsDirty());
    ASSERT_EQ(label.DrawDirty(), S_OK);
    EXPECT_NE(uitest::PixelAt(label.GetSurface(), 6, 0), 0);
    // The label, still alive here, draws with the font without adding a reference, so the font has
    // to outlive it.
    EXPECT_EQ(font.RefCount(), 1u);
}

class HighDpiTextTest : public uitest::UiTest {
protected:
    HighDpiTextTest() : UiTest(192) {}
};

TEST_F(HighDpiTextTest, TheGapBetweenCharactersIsScaled) {
    auto sheet = uitest::MakeFontSheet(8, 10, {{'A', 1, 4}});
    CBitmapFont font;
    ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
    // Three letters of 3, a space of 4 and four gaps of 2 make 21: the gap doubles with the dpi,
    // while glyph and space widths stay those of the sheet.
    EXPECT_EQ(MeasureText(&font, u"AA A"), 3u * 3 + 4 + 4 * 2);
}

} // namespace
