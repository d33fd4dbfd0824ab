/*
 * Checks that CReplay turns the recorded pairs of a finished game back into its deal and steps
 * through it in both directions. Open first tests the moves with the rules of IsWholeGame and
 * takes them only if they pass; after that Forward, Back and Seek move a step counter and the grid
 * together. The last test plays a game on CBoard to its end and feeds the recorded moves to a
 * replay, which ties the recording side to the reading side.
 */
#include "game/CReplay.h"

#include "game/CHintList.h"
#include "game/CRandom.h"

#include "game/GridRules.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Keeps only the bits in CLEAR_MASK, so that two grids differing in other cell bits still compare
// equal.
std::vector<std::uint32_t> Tiles(const TileGrid& grid) {
    std::vector<std::uint32_t> tiles;
    for (const TileCell cell : grid.cells)
        tiles.push_back(cell.bits & TileCell::CLEAR_MASK);
    return tiles;
}

TEST(ReplayTest, RebuildsTheDealAndStepsThroughThePairs) {
    const CReplay::Moves moves = WholeGameMoves();
    CReplay replay;
    ASSERT_EQ(replay.Open(moves), S_OK);

    // The deal: every position of the layout with the kind its pair named.
    TileGrid expected;
    // A whole game takes each tile exactly once, so putting both tiles of each pair back gives the
    // full deal.
    for (const MoveRecord& m : moves) {
        expected.At(m.first).SetKind(m.firstCell.Kind());
        expected.At(m.second).SetKind(m.secondCell.Kind());
    }
    EXPECT_EQ(Tiles(replay.Deal()), Tiles(expected));
    EXPECT_EQ(Tiles(replay.Grid()), Tiles(expected));
    EXPECT_EQ(replay.Step(), 0u);
    EXPECT_FALSE(replay.Back()) << "at the deal";

    // boards[k] is the grid after k pairs: index 0 is the deal and index 72 the empty grid.
    std::vector<std::vector<std::uint32_t>> boards{Tiles(expected)};
    for (const MoveRecord& m : moves) {
        ASSERT_TRUE(replay.Forward());
        expected.At(m.first).Clear();
        expected.At(m.second).Clear();
        boards.push_back(Tiles(expected));
        EXPECT_EQ(Tiles(replay.Grid()), boards.back()) << "step " << replay.Step();
    }
    EXPECT_TRUE(replay.AtEnd());
    EXPECT_EQ(CountTiles(replay.Grid()), 0);
    EXPECT_FALSE(replay.Forward());

    // Starting at step 72, the jumps go back and ahead, by one step and by many, and touch both
    // ends.
    for (const std::uint32_t step : {36u, 35u, 71u, 1u, 0u, 72u}) {
        replay.Seek(step);
        EXPECT_EQ(replay.Step(), step);
        EXPECT_EQ(Tiles(replay.Grid()), boards[step]) << "seek to " << step;
    }
    replay.Seek(36);
    ASSERT_TRUE(replay.Back());
    EXPECT_EQ(Tiles(replay.Grid()), boards[35]);
    ASSERT_TRUE(replay.Forward());
    ASSERT_TRUE(replay.Forward());
    EXPECT_EQ(Tiles(replay.Grid()), boards[37]);
    // Moves count from zero, so Move(36) is the pair that leads from step 36 to step 37.
    EXPECT_EQ(replay.Move(36), moves[36]);
}

TEST(ReplayTest, RefusesMovesThatAreNotOneWholeGame) {
    const CReplay::Moves whole = WholeGameMoves();
    ASSERT_TRUE(CReplay::IsWholeGame(whole));
    // EXPECT is used in this lambda because ASSERT returns without a value, which a lambda
    // returning a grid cannot do.
    const TileGrid deal = [&] {
        CReplay replay;
        EXPECT_EQ(replay.Open(whole), S_OK);
        return replay.Deal();
    }();

    // Brings forward a pair that had one tile covered or enclosed on the deal and
    // the other free, the blocked one as its first tile or as its second.
    const auto bringBlockedForward = [&](CReplay::Moves& m, bool firstBlocked) {
        // Looks for a pair with exactly one free tile on the deal; taken first, it is illegal
        // although its tiles and kinds are all in order.
        const auto one = std::find_if(m.begin(), m.end(), [&](const MoveRecord& r) {
            return IsTileFree(deal, r.first) != IsTileFree(deal, r.second);
        });
        ASSERT_NE(one, m.end());
        // If the first tile is free but should be the blocked one, or the other way round, the two
        // change places. Positions and cells are swapped together, so each tile keeps its kind.
        if (IsTileFree(deal, one->first) == firstBlocked) {
            std::swap(one->first, one->second);
            std::swap(one->firstCell, one->secondCell);
        }
        ASSERT_EQ(IsTileFree(deal, one->first), !firstBlocked);
        ASSERT_EQ(IsTileFree(deal, one->second), firstBlocked);
        // Moves the found pair to the front and shifts the pairs before it back by one, so that
        // only the order of play changes.
        std::rotate(m.begin(), one, one + 1);
    };
    // Each entry breaks one rule. The two swaps of secondCell leave the number of tiles per kind
    // as it was, so only the check of the pairs themselves can catch them, while kind 2 six times
    // comes from its four tiles plus two more.
    const std::vector<std::pair<const char*, std::function<void(CReplay::Moves&)>>> damages{
        {"a position twice", [](CReplay::Moves& m) { m[5].second = m[3].first; }},
        {"a position off the grid", [](CReplay::Moves& m) { m[10].first.x = GRID_WIDTH; }},
        {"a short game", [](CReplay::Moves& m) { m[71] = MoveRecord::Empty(); }},
        {"no kind",
         [](CReplay::Moves& m) { m[0].firstCell = m[0].secondCell = TileCell{TileCell::PRESENT}; }},
        {"a kind beyond the last",
         [](CReplay::Moves& m) { m[70].firstCell = TileCell::WithKind(LAST_KIND + 1); }},
        {"a cell without a tile", [](CReplay::Moves& m) { m[2].firstCell.Clear(); }},
        {"a kind six times",
         [](CReplay::Moves& m) { m[0].firstCell = m[0].secondCell = TileCell::WithKind(2); }},
        {"a pair that does not match",
         [](CReplay::Moves& m) { std::swap(m[0].secondCell, m[2].secondCell); }},
        {"a regular kind with a group kind",
         [](CReplay::Moves& m) { std::swap(m[0].secondCell, m[70].secondCell); }},
        {"a pair taken first whose first tile was blocked",
         [&](CReplay::Moves& m) { bringBlockedForward(m, true); }},
        {"a pair taken first whose second tile was blocked",
         [&](CReplay::Moves& m) { bringBlockedForward(m, false); }},
    };
    for (const auto& [what, damage] : damages) {
        CReplay::Moves moves = whole;
        damage(moves);
        EXPECT_FALSE(CReplay::IsWholeGame(moves)) << what;
        // The replay is opened and moved to step 1 first, so a refused Open that had reset it
        // would show as step 0.
        CReplay replay;
        ASSERT_EQ(replay.Open(whole), S_OK);
        ASSERT_TRUE(replay.Forward());
        EXPECT_EQ(replay.Open(moves), E_INVALIDARG) << what;
        EXPECT_EQ(replay.Step(), 1u) << what << ": the open replay stays";
    }
}

TEST(ReplayTest, AGameWonOnTheBoardReplays) {
    CRandom random{7};
    CBoard board{nullptr, nullptr, &random};
    board.Layout() = OpenLayout();
    ASSERT_EQ(board.StartNewGame(), S_OK);
    // A copy, because the grid on the board is emptied by the game that follows.
    const TileGrid dealt = board.Grid();
    CHintList hints;
    RemovalOutcome outcome = RemovalOutcome::Continues;
    while (outcome == RemovalOutcome::Continues) {
        hints.Build(board.Grid());
        // Without a hint there is no pair to tap, so a game that got stuck ends the test here.
        ASSERT_FALSE(hints.IsEmpty());
        // Fills Matches with the tiles of the hint; the first tap below selects one and the second
        // completes the pair. The tiles leave the grid in CompleteRemoval, so the hints have to be
        // built anew for each round.
        board.HighlightMatches(hints.At(0));
        ASSERT_EQ(board.TapTile(board.Matches()[0]), TapOutcome::Selected);
        ASSERT_EQ(board.TapTile(board.Matches()[1]), TapOutcome::Matched);
        outcome = board.CompleteRemoval(hints);
    }
    ASSERT_EQ(outcome, RemovalOutcome::Won);
    CReplay replay;
    ASSERT_EQ(replay.Open(board.CurrentGame().moves), S_OK);
    EXPECT_EQ(Tiles(replay.Deal()), Tiles(dealt));
}

} // namespace
