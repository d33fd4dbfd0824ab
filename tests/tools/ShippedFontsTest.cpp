// The font sheets as the game loads and measures them: every cell a text can
// reach holds a glyph, and the lines fit the controls that draw them.
#include "gfx/Archive.h"
#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "tools/FontSheet.h"
#include "ui/Text.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The cells the game's character map reaches from a printable character:
// ASCII, and every code unit from U+00A0 up that does not show as "?". The
// no-break space shares the space's cell, which shows nothing.
std::vector<std::uint32_t> GameCells() {
    std::set<std::uint32_t> cells = {8, 16, 17, 18, 19};
    for (std::uint32_t c = 33; c <= 0xFFFF; ++c) {
        if ((c >= 127 && c < 0xA1) || (c >= 0xD800 && c < 0xE000)) {
            continue;
        }
        if (const std::uint32_t cell = CellOf(static_cast<char16_t>(c)); cell != 63 || c == u'?') {
            cells.insert(cell);
        }
    }
    return {cells.begin(), cells.end()};
}

// The generator draws each cell with the character the game maps to it.
TEST(FontSheets, DrawEveryCellWithTheCharacterTheGameMapsToIt) {
    for (int cell : NeededCells()) {
        const char32_t c = CellCharacter(cell);
        if (c >= 32) {
            EXPECT_EQ(CellOf(static_cast<char16_t>(c)), static_cast<std::uint32_t>(cell)) << "cell " << cell;
        }
    }
    for (std::uint32_t cell : GameCells()) {
        EXPECT_TRUE(cell < 32 || CellCharacter(static_cast<int>(cell)) != 0)
            << "cell " << cell << " is not drawn";
    }
    EXPECT_EQ(CellOf(0x00A0), 32u);
}

struct Sheet {
    const char* archive;
    const char* member;
    std::uint32_t maxHeight; // the status line (normal) or a score line (small)
};

class ShippedFonts : public testing::TestWithParam<Sheet> {};

TEST_P(ShippedFonts, HoldAGlyphInEveryNeededCell) {
    const Sheet& s = GetParam();
    CImage picture;
    ASSERT_EQ(LoadImageFromArchive(picture, CString::FromUtf8(std::string(JW_PROGRAM_DIR) + s.archive),
                                   CString::FromUtf8(s.member), true, 4),
              S_OK);
    CBitmapFont font;
    ASSERT_EQ(font.SetPicture(&picture), S_OK);
    for (std::uint32_t cell : GameCells()) {
        EXPECT_GT(font.GetGlyphWidth(cell), 0u) << s.archive << " " << s.member << " cell " << cell;
    }
    EXPECT_LE(font.GetHeight(), s.maxHeight);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, ShippedFonts,
                         testing::Values(Sheet{"graph.dat", "Common/font.png", 14},
                                         Sheet{"graph_hi.dat", "Common/font.png", 28},
                                         Sheet{"graph.dat", "Common/font_small.png", 13},
                                         Sheet{"graph_hi.dat", "Common/font_small.png", 27}),
                         [](const testing::TestParamInfo<Sheet>& param) {
                             return support::CaseName(std::string(param.param.archive) + "_" +
                                                      param.param.member);
                         });

} // namespace
