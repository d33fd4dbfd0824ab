// Every shipped layout loads with the game's reader, deals, and is no trap:
// greedy play-outs (always take the first free pair found) clear on average at
// least as many tiles as on the built-in layout, and the solver proves most
// of its deals winnable.
#include "game/CBoard.h"
#include "game/CLayout.h"
#include "game/CPlayGrid.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<TilePos> Slots(const TileGrid& grid) {
    std::vector<TilePos> slots;
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 16; ++y) {
            for (int z = 0; z < 5; ++z) {
                if (grid.At(x, y, z).IsPresent()) {
                    slots.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>(z)});
                }
            }
        }
    }
    return slots;
}

// Deals as a new game does (until a move exists) and plays greedily to the
// end; returns the tiles removed.
int GreedyPlayOut(const CLayout& layout, CRandom& random) {
    CPlayGrid play;
    do {
        if (Failed(play.DealTiles(layout, random))) {
            return -1;
        }
    } while (HasNoMoves(play.grid));
    std::vector<TilePos> tiles = Slots(play.grid); // in scan order
    int removed = 0;
    for (;;) {
        std::vector<TilePos> free;
        for (TilePos p : tiles) {
            if (play.grid.At(p).IsPresent() && IsTileFree(play.grid, p)) {
                free.push_back(p);
            }
        }
        bool found = false;
        for (size_t a = 0; a < free.size() && !found; ++a) {
            for (size_t b = a + 1; b < free.size() && !found; ++b) {
                if (TilesMatch(play.grid.At(free[a]), play.grid.At(free[b]))) {
                    play.RemovePair(free[a], free[b]);
                    removed += 2;
                    found = true;
                }
            }
        }
        if (!found) {
            return removed;
        }
    }
}

double AverageRemoved(const CLayout& layout, int games) {
    CRandom random(20240601); // the same deals for every layout
    long total = 0;
    for (int i = 0; i < games; ++i) {
        total += GreedyPlayOut(layout, random);
    }
    return static_cast<double>(total) / games;
}

std::vector<fs::path> ShippedLayouts() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(JW_PROGRAM_DIR) / "layouts", ec)) {
        if (e.path().extension() == ".jwl") {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

constexpr int GAMES = 60;

TEST(ShippedLayouts, LoadWith144SlotsDealAndPlayAtLeastAsWellAsTheBuiltInOne) {
    CLayout builtIn;
    ASSERT_EQ(LoadBuiltInLayout(builtIn, nullptr), S_OK);
    const double baseline = AverageRemoved(builtIn, GAMES);

    const std::vector<fs::path> files = ShippedLayouts();
    EXPECT_GE(files.size(), 23u);
    for (const fs::path& file : files) {
        CLayout layout;
        ASSERT_EQ(LoadLayoutFile(layout, CString::FromUtf8(file.string())), S_OK) << file;
        EXPECT_FALSE(layout.name.View().empty()) << file;
        EXPECT_FALSE(layout.author.View().empty()) << file;
        // the grid holds one cell per position, so 144 slots are 144 distinct positions
        EXPECT_EQ(Slots(layout.grid).size(), 144u) << file;
        const double average = AverageRemoved(layout, GAMES);
        EXPECT_GE(average, baseline) << file << " is a trap: " << average << " tiles against " << baseline;
    }
}

// The built-in layout (an empty path) and every shipped layout file, each a
// test of its own so that they run side by side.
std::vector<std::string> LayoutsToDeal() {
    std::vector<std::string> layouts{""};
    for (const fs::path& file : ShippedLayouts())
        layouts.push_back(file.string());
    return layouts;
}

class ShippedLayoutDeals : public testing::TestWithParam<std::string> {};

// The deals of seeds 1 to 200 as a first new game makes them, each put to the
// solver with its default budget: a deal it cannot decide counts as lost.
TEST_P(ShippedLayoutDeals, TheSolverWinsAtLeast95PercentOfSeeds1To200) {
    CLayout layout;
    if (GetParam().empty())
        ASSERT_EQ(LoadBuiltInLayout(layout, nullptr), S_OK);
    else
        ASSERT_EQ(LoadLayoutFile(layout, CString::FromUtf8(GetParam())), S_OK) << GetParam();
    constexpr std::uint32_t SEEDS = 200;
    CSolver solver;
    std::uint32_t winnable = 0;
    std::string lost, undecided;
    for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
        CRandom random(seed);
        CBoard board(nullptr, nullptr, &random);
        board.Layout() = layout;
        ASSERT_EQ(board.StartNewGame(), S_OK) << "seed " << seed;
        SolveResult result;
        ASSERT_EQ(solver.Solve(board.PlayGrid().grid, result), S_OK) << "seed " << seed;
        if (result.verdict == SolveVerdict::Winnable)
            ++winnable;
        else
            (result.verdict == SolveVerdict::NotWinnable ? lost : undecided) += " " + std::to_string(seed);
    }
    EXPECT_GE(winnable * 100, SEEDS * 95)
        << winnable << " of " << SEEDS << " won; lost:" << lost << "; undecided:" << undecided;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShippedLayoutDeals, testing::ValuesIn(LayoutsToDeal()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return support::CaseName(
                                 param.param.empty() ? "built_in" : fs::path(param.param).stem().string());
                         });

} // namespace
