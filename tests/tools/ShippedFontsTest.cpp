// The font sheets as the game loads and measures them: every cell a text can
// reach holds a glyph, and the lines fit the controls that draw them.
#include "gfx/Archive.h"
#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> NeededCells() {
    std::vector<std::uint32_t> cells = {8, 16, 17, 18, 19, 132, 133, 150, 183, 191};
    for (std::uint32_t c = 33; c <= 126; ++c) {
        cells.push_back(c);
    }
    for (std::uint32_t c = 160; c <= 175; ++c) {
        cells.push_back(c);
    }
    for (std::uint32_t c : {177u, 178u, 179u, 180u, 181u, 182u, 184u, 185u, 186u, 187u, 188u, 189u}) {
        cells.push_back(c);
    }
    for (std::uint32_t c = 192; c <= 255; ++c) {
        cells.push_back(c);
    }
    return cells;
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
    for (std::uint32_t cell : NeededCells()) {
        EXPECT_GT(font.GetGlyphWidth(cell), 0u) << s.archive << " " << s.member << " cell " << cell;
    }
    EXPECT_LE(font.GetHeight(), s.maxHeight);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, ShippedFonts,
                         testing::Values(Sheet{"graph.dat", "Common/font.png", 14},
                                         Sheet{"graph_hi.dat", "Common/font.png", 28},
                                         Sheet{"graph.dat", "Common/font_small.png", 13},
                                         Sheet{"graph_hi.dat", "Common/font_small.png", 27}));

} // namespace
