/*
 * Checks dealing, pair removal and undo on CPlayGrid, with fixed seeds so that every deal can be
 * repeated. A deal takes a layout and a generator, puts one tile on each of the layout's 144 slots
 * and sets moveCount back to zero. From there RemovePair records two cells in history, clears them
 * and raises moveCount, and UndoMove puts the cells of the last record back and lowers it. The
 * tests also check that refused calls leave the game as it was.
 */
#include "game/CPlayGrid.h"

#include "game/CRandom.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Kinds 1 to 34 come four times and kinds 35 to 42 once: 34 * 4 + 8 = 144, one tile for each slot.
TEST(DealTiles, PutsEveryKindOfTheGameOnTheLayoutsSlots) {
    const CLayout layout = BuiltInLayout();
    CRandom random(99);
    CPlayGrid play;
    // A new grid starts at zero, so without this leftover count the check below would pass even if
    // the deal did not reset it.
    play.moveCount = 5;
    ASSERT_EQ(play.DealTiles(layout, random), S_OK);
    EXPECT_EQ(play.moveCount, 0u);
    std::map<std::uint32_t, int> kinds;
    for (std::size_t i = 0; i < play.grid.cells.size(); ++i) {
        const TileCell cell = play.grid.cells[i];
        EXPECT_EQ(cell.IsPresent(), layout.grid.cells[i].IsPresent()) << "tiles lie exactly on the slots";
        // The layout's slots answer IsPresent as well, so the comparison above alone would not
        // notice a slot that got no tile.
        EXPECT_FALSE(cell.IsEmptySlot());
        if (cell.IsPresent())
            ++kinds[cell.Kind()];
    }
    ASSERT_EQ(kinds.size(), 42u);
    for (const auto& [kind, count] : kinds)
        EXPECT_EQ(count, kind <= 34 ? 4 : 1) << "kind " << kind;
}

// One generator serves both deals, so the second starts where the first stopped in the sequence.
// Two generators with the same seed would deal equal grids.
TEST(DealTiles, ConsecutiveDealsDiffer) {
    const CLayout layout = BuiltInLayout();
    CRandom random(7);
    CPlayGrid a;
    CPlayGrid b;
    ASSERT_EQ(a.DealTiles(layout, random), S_OK);
    ASSERT_EQ(b.DealTiles(layout, random), S_OK);
    EXPECT_NE(a.grid.cells, b.grid.cells);
}

// The deal, pinned: for a few seeds, where the four tiles of kind 1 (the first
// placed) and the eight group tiles 35..42 (the last) lie, and the generator's
// next draw, which counts every attempt in between. Computed once from the rules
// (the 1998 generator, kinds in order, x, y and z drawn per attempt over the whole
// grid) by an implementation of their own, on the built-in layout and a shipped one.
TEST(DealTiles, SeededDealsAreThePinnedOnes) {
    struct Cell {
        int x, y, z;
    };
    struct Case {
        const char* layout; // in the program folder; "" for the built-in one
        std::uint32_t seed;
        // The order matters: the test collects the tiles by rising cell index and compares them
        // one by one.
        Cell kind1[4]; // in the grid's scan order
        // Entry i is the place of kind 35 + i, from 35 at index 0 to 42 at index 7.
        Cell groups[8];
        std::uint32_t nextDraw;
    } cases[] = {
        {"",
         1u,
         {{6, 2, 0}, {8, 0, 0}, {18, 2, 0}, {18, 10, 1}},
         {{12, 6, 2}, {16, 0, 0}, {22, 6, 0}, {16, 4, 1}, {8, 4, 1}, {18, 6, 0}, {12, 4, 1}, {10, 2, 0}},
         0x83bfcbc0u},
        {"",
         7u,
         {{8, 2, 1}, {8, 4, 1}, {10, 10, 0}, {20, 14, 0}},
         {{8, 6, 0}, {8, 4, 0}, {2, 8, 0}, {10, 8, 0}, {12, 8, 0}, {2, 14, 0}, {8, 14, 0}, {16, 6, 1}},
         0xcfeb0518u},
        {"",
         4357u,
         {{0, 7, 0}, {2, 8, 0}, {8, 6, 0}, {10, 4, 2}},
         {{20, 8, 0}, {16, 6, 2}, {10, 0, 0}, {2, 14, 0}, {18, 12, 1}, {4, 8, 0}, {4, 10, 0}, {10, 2, 0}},
         0xfae31174u},
        {"",
         4294967295u,
         {{8, 4, 1}, {10, 6, 1}, {18, 6, 0}, {24, 6, 0}},
         {{2, 14, 0}, {8, 14, 0}, {2, 0, 0}, {6, 10, 0}, {18, 12, 0}, {10, 6, 2}, {14, 6, 3}, {16, 6, 1}},
         0x4b1ed64fu},
        {"fortress.jwl",
         1u,
         {{2, 14, 2}, {8, 0, 0}, {26, 0, 1}, {28, 12, 0}},
         {{26, 14, 2}, {16, 0, 0}, {28, 14, 1}, {24, 14, 1}, {2, 0, 1}, {4, 0, 1}, {26, 2, 1}, {2, 10, 2}},
         0xa6fe2e1bu},
        {"fortress.jwl",
         7u,
         {{2, 4, 2}, {4, 12, 2}, {20, 14, 0}, {26, 2, 3}},
         {{24, 12, 1}, {0, 0, 0}, {24, 4, 0}, {2, 14, 0}, {0, 12, 2}, {4, 2, 1}, {2, 2, 4}, {8, 14, 0}},
         0x043340b6u},
        {"fortress.jwl",
         4357u,
         {{0, 4, 1}, {2, 12, 0}, {8, 6, 0}, {26, 12, 3}},
         {{10, 0, 0}, {2, 14, 0}, {26, 14, 2}, {24, 12, 2}, {0, 12, 2}, {4, 10, 0}, {28, 2, 1}, {26, 10, 2}},
         0x3ae16e7eu},
        {"fortress.jwl",
         4294967295u,
         {{2, 2, 0}, {2, 2, 3}, {2, 10, 3}, {26, 14, 1}},
         {{28, 0, 0}, {8, 14, 0}, {4, 2, 0}, {28, 0, 1}, {0, 0, 0}, {2, 0, 0}, {26, 2, 3}, {4, 12, 1}},
         0x09128afau},
    };
    for (const Case& c : cases) {
        // The built-in layout stands when the case names no file; otherwise the file is loaded
        // over it. The path is joined without a separator, so JW_PROGRAM_DIR has to end with one.
        CLayout layout = BuiltInLayout();
        if (*c.layout) {
            ASSERT_EQ(LoadLayoutFile(layout,
                                     CString::FromUtf8(std::string(JW_PROGRAM_DIR) + "layouts/" + c.layout)),
                      S_OK);
        }
        // Each case needs a new generator, because its positions and its next draw hold only for a
        // deal that begins at the seed's first draw.
        CRandom random(c.seed);
        CPlayGrid play;
        ASSERT_EQ(play.DealTiles(layout, random), S_OK);
        const std::string what =
            std::string(*c.layout ? c.layout : "built-in") + ", seed " + std::to_string(c.seed);
        std::vector<TilePos> kind1;
        for (std::size_t i = 0; i < play.grid.cells.size(); ++i)
            if (play.grid.cells[i].IsPresent() && play.grid.cells[i].Kind() == 1)
                kind1.push_back(TileGrid::PosOf(i));
        // A wrong count has to stop the test here, since the loop below reads four elements.
        ASSERT_EQ(kind1.size(), 4u) << what;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(kind1[i], TilePos::At(c.kind1[i].x, c.kind1[i].y, c.kind1[i].z)) << what << ", kind 1";
        for (std::size_t i = 0; i < 8; ++i) {
            const Cell& g = c.groups[i];
            EXPECT_EQ(play.grid.At(g.x, g.y, g.z).Kind(), FIRST_GROUP_KIND + i) << what;
        }
        // Catches a deal that places these tiles correctly but draws too often or too rarely,
        // which would shift everything drawn from the same generator afterwards.
        EXPECT_EQ(random.Next(), c.nextDraw) << what << ": another number of draws";
    }
}

TEST(DealTiles, RefusesALayoutWithout144SlotsAndKeepsTheGame) {
    CRandom random(7);
    CPlayGrid play;
    ASSERT_EQ(play.DealTiles(BuiltInLayout(), random), S_OK);
    // With a pair taken the game is no longer a fresh deal, so a refused call that reset the count
    // or dealt again would show.
    play.RemovePair(TilePos::At(0, 7, 0), TilePos::At(28, 7, 0));
    const CPlayGrid before = play;

    // One slot less makes 143 and one more makes 145, so the count is tried on both sides of 144.
    CLayout missing = BuiltInLayout();
    missing.grid.At(13, 7, 4).Clear();
    CLayout extra = BuiltInLayout();
    extra.grid.At(0, 0, 4).MakeEmptySlot();
    const CLayout layouts[] = {missing, extra, CLayout{}};
    for (const CLayout& layout : layouts) {
        EXPECT_EQ(play.DealTiles(layout, random), E_FAIL);
        EXPECT_EQ(play.grid.cells, before.grid.cells) << "the game in progress stays";
        EXPECT_EQ(play.moveCount, before.moveCount);
    }
}

TEST(RemovePairAndUndoMove, RecordRestoreAndStopAtTheDeal) {
    CPlayGrid play;
    const TilePos a = TilePos::At(2, 2, 0);
    const TilePos b = TilePos::At(8, 2, 0);
    // The two kinds differ so that a record or an undo that mixed up the cells would be noticed.
    play.grid.At(a).SetKind(36);
    play.grid.At(b).SetKind(38);
    play.grid.At(a).SetSelected(true);
    play.grid.At(b).SetRemoving(true);

    EXPECT_TRUE(play.RemovePair(a, b));
    EXPECT_EQ(play.moveCount, 1u);
    EXPECT_FALSE(play.grid.At(a).IsPresent());
    EXPECT_FALSE(play.grid.At(b).IsPresent());
    EXPECT_EQ(play.history[0], (MoveRecord{a, TileCell::WithKind(36), b, TileCell::WithKind(38)}))
        << "the record keeps kind and present only";

    EXPECT_TRUE(play.UndoMove());
    EXPECT_EQ(play.moveCount, 0u);
    EXPECT_EQ(play.grid.At(a), TileCell::WithKind(36)) << "undo clears selected and removing";
    EXPECT_EQ(play.grid.At(b), TileCell::WithKind(38));
    // Undo steps moveCount back without wiping the record, so history entries at or beyond
    // moveCount are leftovers and not moves of the game.
    EXPECT_EQ(play.history[0].first, a) << "the slot keeps its contents";

    const CPlayGrid before = play;
    EXPECT_FALSE(play.UndoMove());
    EXPECT_EQ(play.grid.cells, before.grid.cells);
}

TEST(RemovePair, NeverWritesPastTheHistory) {
    CPlayGrid play;
    // The next record would go to index MAX_MOVES, one past the last place. The refusal has to
    // come before the cells are cleared, or two tiles would vanish with no record to bring them
    // back.
    play.moveCount = MAX_MOVES;
    play.grid.At(0, 0, 0).SetKind(1);
    play.grid.At(4, 0, 0).SetKind(1);
    EXPECT_FALSE(play.RemovePair(TilePos::At(0, 0, 0), TilePos::At(4, 0, 0)));
    EXPECT_TRUE(play.grid.At(0, 0, 0).IsPresent());
    EXPECT_EQ(play.moveCount, static_cast<std::uint32_t>(MAX_MOVES));
}

} // namespace
