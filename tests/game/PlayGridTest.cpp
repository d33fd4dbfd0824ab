/*
 * Follows a game's grid and move history through deal, removal and undo. DealTiles puts tiles on a
 * layout's 144 slots, RemovePair takes two tiles off and records them, and UndoMove puts the last
 * record back. moveCount ties these together: it is the number of moves that can be undone and the
 * index of the next history slot to write. A refused call must leave the grid and the count as
 * they were.
 */
#include "game/CPlayGrid.h"

#include "game/CRandom.h"
#include "game/GridRules.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(DealTiles, PutsEveryKindOfTheGameOnTheLayoutsSlots) {
    const CLayout layout = BuiltInLayout();
    CRandom random(99);
    CPlayGrid play;
    // Stands for a count left over from an earlier game, which the deal has to reset.
    play.moveCount = 5;
    ASSERT_EQ(play.DealTiles(layout, random), S_OK);
    EXPECT_EQ(play.moveCount, 0u);
    std::map<std::uint32_t, int> kinds;
    for (std::size_t i = 0; i < play.grid.cells.size(); ++i) {
        const TileCell cell = play.grid.cells[i];
        EXPECT_EQ(cell.IsPresent(), layout.grid.cells[i].IsPresent()) << "tiles lie exactly on the slots";
        EXPECT_FALSE(cell.IsEmptySlot());
        if (cell.IsPresent())
            ++kinds[cell.Kind()];
    }
    ASSERT_EQ(kinds.size(), 42u);
    // 34 kinds with four tiles and 8 kinds with one make 34 * 4 + 8 = 144, one tile for each slot.
    for (const auto& [kind, count] : kinds)
        EXPECT_EQ(count, kind <= 34 ? 4 : 1) << "kind " << kind;
}

TEST(DealTiles, ConsecutiveDealsDiffer) {
    const CLayout layout = BuiltInLayout();
    CRandom random(7);
    CPlayGrid a;
    CPlayGrid b;
    ASSERT_EQ(a.DealTiles(layout, random), S_OK);
    // Both deals draw from one generator, so the second goes on where the first stopped; the fixed
    // seed makes the outcome repeatable.
    ASSERT_EQ(b.DealTiles(layout, random), S_OK);
    EXPECT_NE(a.grid.cells, b.grid.cells);
}

TEST(DealTiles, RefusesALayoutWithout144SlotsAndKeepsTheGame) {
    CRandom random(7);
    CPlayGrid play;
    ASSERT_EQ(play.DealTiles(BuiltInLayout(), random), S_OK);
    play.RemovePair(TilePos::At(0, 7, 0), TilePos::At(28, 7, 0));
    const CPlayGrid before = play;

    CLayout missing = BuiltInLayout();
    missing.grid.At(13, 7, 4).Clear();
    CLayout extra = BuiltInLayout();
    extra.grid.At(0, 0, 4).MakeEmptySlot();
    // These have 143 slots, 145 slots and none.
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
    // 36 and 38 are different kinds of one match class, so the record has to keep each tile's own
    // kind.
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
    EXPECT_EQ(play.history[0].first, a) << "the slot keeps its contents";

    const CPlayGrid before = play;
    EXPECT_FALSE(play.UndoMove());
    EXPECT_EQ(play.grid.cells, before.grid.cells);
}

TEST(RemovePair, NeverWritesPastTheHistory) {
    CPlayGrid play;
    // The history is full. The refusal must come before the tiles are cleared, or they would
    // vanish without a record to restore them from.
    play.moveCount = MAX_MOVES;
    play.grid.At(0, 0, 0).SetKind(1);
    play.grid.At(4, 0, 0).SetKind(1);
    EXPECT_FALSE(play.RemovePair(TilePos::At(0, 0, 0), TilePos::At(4, 0, 0)));
    EXPECT_TRUE(play.grid.At(0, 0, 0).IsPresent());
    EXPECT_EQ(play.moveCount, static_cast<std::uint32_t>(MAX_MOVES));
}

} // namespace
