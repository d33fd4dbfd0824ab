/*
 * Checks the layout and data generator in two ways. Layout drawings are built as text from lists
 * of tile cells, then parsed, and those that parse go on to the validity check; the XML writer is
 * tested on a hand-made layout. The generator program itself is run twice as a separate process,
 * and the two output trees are compared file by file.
 */
#include "tools/InstallFiles.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A drawing of one layer with the tiles at the given top-left cells.
std::string Layer(int z, const std::vector<std::pair<int, int>>& cells) {
    // The drawing is 16 rows of 30 cells and a tile covers two by two, so a top-left cell may be
    // at most (28, 14); nothing here checks that.
    std::string rows[16];
    for (auto& r : rows) {
        r.assign(30, '.');
    }
    for (auto [x, y] : cells) {
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                rows[y + dy][x + dx] = '#';
            }
        }
    }
    std::string out = "layer " + std::to_string(z) + "\n";
    for (auto& r : rows) {
        out += r + "\n";
    }
    return out;
}

// n whole tiles on the ground, row by row.
std::vector<std::pair<int, int>> Ground(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < n; ++i) {
        // Fifteen tiles fill a row of 30 cells: tile 17 lands at (4, 2) and tile 119 at (28, 14),
        // the last place, so n may be at most 120.
        cells.push_back({2 * (i % 15), 2 * (i / 15)});
    }
    return cells;
}

// n tiles on the first layer up, each over the corner of four below.
std::vector<std::pair<int, int>> HalfOffsets(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < n; ++i) {
        // Odd coordinates straddle the even ones of Ground: the tile at (1, 1) rests on those at
        // (0, 0), (2, 0), (0, 2) and (2, 2). With n = 24, 14 tiles lie at y = 1 and 10 at y = 5.
        cells.push_back({1 + 2 * (i % 14), 1 + 4 * (i / 14)});
    }
    return cells;
}

struct DrawingCase {
    const char* what;
    std::string text;
    bool parses;
    bool valid;
};

// Shares its name with the drawing type under test, which therefore has to be written with a
// leading :: in this namespace.
class LayoutDrawing : public testing::TestWithParam<DrawingCase> {};

TEST_P(LayoutDrawing, IsReadAndChecked) {
    const DrawingCase& c = GetParam();
    ::LayoutDrawing layout;
    std::string error;
    const HRESULT parsed = ParseLayoutDrawing(c.text, layout, error);
    ASSERT_EQ(Succeeded(parsed), c.parses) << error;
    // valid counts only for a text that parses; the cases that fail to parse just carry false.
    if (c.parses) {
        EXPECT_EQ(Succeeded(CheckLayout(layout, error)), c.valid) << error;
    }
}

const std::string HEAD = "name: Test\nauthor: Me\n";

// A valid layout has 144 tiles. The floating case keeps that number (119 + 24 + 1) but leaves out
// the ground tile at (28, 14), so only the missing support can fail it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutDrawing,
    testing::Values(
        DrawingCase{"120 below, 24 above", HEAD + Layer(0, Ground(120)) + Layer(1, Ground(24)), true, true},
        DrawingCase{"143 tiles", HEAD + Layer(0, Ground(120)) + Layer(1, Ground(23)), true, false},
        DrawingCase{"145 tiles", HEAD + Layer(0, Ground(120)) + Layer(1, Ground(25)), true, false},
        DrawingCase{"a floating tile",
                    HEAD + Layer(0, Ground(119)) + Layer(1, Ground(24)) + Layer(2, {{28, 14}}), true, false},
        DrawingCase{"half offsets above", HEAD + Layer(0, Ground(120)) + Layer(1, HalfOffsets(24)), true,
                    true},
        DrawingCase{"a block of three cells", HEAD + "layer 0\n##\n#.\n", false, false},
        DrawingCase{"an unknown mark", HEAD + "layer 0\n#x\n##\n", false, false},
        DrawingCase{"a repeated layer", HEAD + "layer 0\n##\n##\nlayer 0\n##\n##\n", false, false},
        DrawingCase{"no name", "author: Me\n" + Layer(0, Ground(120)) + Layer(1, Ground(24)), false, false}),
    [](const testing::TestParamInfo<DrawingCase>& param) { return support::CaseName(param.param.what); });

TEST(LayoutXml, ListsEveryTileWithItsCoordinates) {
    ::LayoutDrawing layout{"A & B", "C <D>", {{2, 4, 0}, {3, 5, 1}}};
    const std::string xml = LayoutXml(layout);
    EXPECT_NE(xml.find("<jw:name language=\"english\">A &amp; B</jw:name>"), std::string::npos);
    EXPECT_NE(xml.find("C &lt;D&gt;"), std::string::npos);
    // The three coordinates differ, so a swapped pair would show.
    EXPECT_NE(xml.find("i=\"3\" j=\"5\" k=\"1\""), std::string::npos);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Two runs on the same sources give the same bytes in every file.
TEST(Generator, IsDeterministic) {
    const fs::path root = fs::path(JW_TEST_SCRATCH) / "datagen";
    // A run that stops at a failed assertion leaves its files behind; they must not mix with the
    // new ones.
    fs::remove_all(root);
    for (const char* run : {"a", "b"}) {
        fs::create_directories(root / run / "bin");
        const std::string command = std::string("'") + JW_DATAGEN + "' --data '" + JW_SOURCE_DIR +
                                    "data' --fonts '" + JW_FONT_DIR + "' --out '" +
                                    (root / run / "bin").string() + "' --icons '" +
                                    (root / run / "icons").string() + "' --icon-name test";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "a")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path other = root / "b" / fs::relative(entry.path(), root / "a");
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(other)) << entry.path();
        ++files;
    }
    // Without this, an empty output folder would pass, as the loop would compare nothing.
    EXPECT_GT(files, 10);
    fs::remove_all(root);
}

} // namespace
