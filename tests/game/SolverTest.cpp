/*
 * Checks the answers of CSolver against references that do not share its search. Small boards are
 * compared with an exhaustive search, and winning orders are replayed by the plain rules or tapped
 * through on a real board. Heaps too large for the exhaustive search are solved twice with
 * different quick work, and the two verdicts must agree. The last tests walk a played game back
 * with UndoMove to check the advice of FindWinnableUndo. Random boards come from fixed seeds, so a
 * failing round or seed can be run again.
 */
#include "game/CSolver.h"

#include "game/CHintList.h"
#include "game/CRandom.h"
#include "game/GridRules.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Placed {
    TilePos pos;
    std::uint32_t kind;
};

TileGrid GridOf(const std::vector<Placed>& tiles) {
    // Positions that are not listed stay as the default grid has them, which the empty board case
    // relies on.
    TileGrid grid;
    for (const Placed& t : tiles)
        grid.At(t.pos).SetKind(t.kind);
    return grid;
}

// The plain rules, tried in every order: the reference for small positions.
class Exhaustive {
public:
    // The order of collection matters: the index of a tile in m_tiles is its bit number in the
    // masks that Search works on.
    explicit Exhaustive(const TileGrid& grid) : m_grid(grid) {
        for (std::size_t i = 0; i < grid.cells.size(); ++i) {
            if (grid.cells[i].IsPresent())
                m_tiles.push_back(TileGrid::PosOf(i));
        }
    }
    // Starts with one set bit per tile: four tiles give (1 << 4) - 1 = 15, binary 1111. The shift
    // needs fewer than 32 tiles; the random heaps tried here have at most 16.
    bool Winnable() { return Search((1u << m_tiles.size()) - 1); }

private:
    // Depth first over sets of remaining tiles: it takes each pair that is legal now and recurses
    // on the set without it. A set is won when some line from it reaches the empty set, so a dead
    // end falls through both loops with won still false.
    bool Search(std::uint32_t present) {
        if (present == 0)
            return true;
        // Taking the same pairs in another order leads to the same set, and whether a set can be
        // won does not depend on how it was reached. One answer per set is therefore enough.
        if (const auto it = m_memo.find(present); it != m_memo.end())
            return it->second;
        // The grid is rebuilt from the full position for each set, so nothing has to be put back
        // when a line fails.
        TileGrid grid = m_grid;
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            if ((present >> i & 1) == 0)
                grid.At(m_tiles[i]).Clear();
        }
        bool won = false;
        // Both loops stop at the first win, since one winning line settles the set.
        for (std::size_t a = 0; a < m_tiles.size() && !won; ++a) {
            if ((present >> a & 1) == 0 || !IsTileFree(grid, m_tiles[a]))
                continue;
            // Starting after a tries each pair once and never pairs a tile with itself.
            for (std::size_t b = a + 1; b < m_tiles.size() && !won; ++b) {
                // Both tiles must be free in the same position, before either is taken. With mask
                // 1111, a = 0 and b = 3, the search goes on with 0110.
                if ((present >> b & 1) != 0 && IsTileFree(grid, m_tiles[b]) &&
                    TilesMatch(grid.At(m_tiles[a]), grid.At(m_tiles[b])))
                    won = Search(present & ~(1u << a) & ~(1u << b));
            }
        }
        // Losses are stored as well as wins; they are what saves the work, because a lost set is
        // left only after all its pairs have been tried.
        m_memo[present] = won;
        return won;
    }

    TileGrid m_grid;
    std::vector<TilePos> m_tiles;
    // Keyed by the mask of present tiles, and valid only for the m_grid and m_tiles of this
    // object.
    std::map<std::uint32_t, bool> m_memo;
};

// Takes the pairs off a plain grid by the rules; the reason when one is refused.
std::string Replay(TileGrid grid, const std::vector<SolvePair>& pairs) {
    // The grid is taken by value, so the caller's position stays as it was and can be replayed
    // again.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const SolvePair& p = pairs[i];
        // TilesMatch sees cells, not positions, so a tile named twice has to be caught by
        // comparing the positions. Freedom is tested for both tiles before either is cleared;
        // otherwise a tile could count as free because its own partner had just gone.
        if (p.first == p.second || !IsTileFree(grid, p.first) || !IsTileFree(grid, p.second) ||
            !TilesMatch(grid.At(p.first), grid.At(p.second)))
            return "pair " + std::to_string(i) + " is not a move";
        // Cleared before the next pair is judged, since later pairs may need the tiles that this
        // one uncovers.
        grid.At(p.first).Clear();
        grid.At(p.second).Clear();
    }
    // Legal moves alone do not make a win: an order that stops early is caught here.
    return CountTiles(grid) == 0 ? "" : "tiles are left";
}

SolveResult SolveGrid(const TileGrid& grid, std::uint64_t budget = CSolver::DEFAULT_BUDGET,
                      std::uint64_t quickWork = CSolver::DEFAULT_QUICK_WORK) {
    // A new solver for each call, so no result can depend on a position solved earlier.
    CSolver solver(budget, 12);
    solver.SetQuickWork(quickWork);
    SolveResult result;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(solver.Solve(grid, result), S_OK);
    return result;
}

CPlayGrid Deal(const CLayout& layout, std::uint32_t seed) {
    // The board keeps a pointer to this generator, so the generator is declared first and is
    // destroyed after the board.
    CRandom random(seed);
    CBoard board(nullptr, nullptr, &random);
    board.Layout() = layout;
    EXPECT_EQ(board.StartNewGame(), S_OK);
    return board.PlayGrid();
}

// Positions made by hand. Tiles four columns apart do not touch; a tile one
// layer up at the same place covers the one below.
struct Case {
    // Printed when a check fails, as the cases have no other label.
    const char* what;
    std::vector<Placed> tiles;
    // Written down by hand, then held against both the solver and the exhaustive search.
    SolveVerdict verdict;
};

// In a row only the two ends are free. Kinds 1 2 1 2 offer 1 and 2, which do not match, so the row
// is lost at once; 1 2 2 1 loses its ends first and then the middle. With three stacked and one
// beside, the top goes with the loose tile and leaves two stacked. The group cases sit on the
// borders: 35 to 38 match among themselves, 39 to 42 likewise, while 34 with 35, 38 with 39 and 43
// with 43 do not.
const Case CASES[] = {
    {"a pair stacked on itself",
     {{TilePos::At(0, 0, 0), 1}, {TilePos::At(0, 0, 1), 1}},
     SolveVerdict::NotWinnable},
    {"two pairs, each lying on the other's partner",
     {{TilePos::At(0, 0, 0), 1},
      {TilePos::At(0, 0, 1), 2},
      {TilePos::At(8, 0, 0), 2},
      {TilePos::At(8, 0, 1), 1}},
     SolveVerdict::NotWinnable},
    {"a row of four where each end holds the other kind's partner in",
     {{TilePos::At(0, 0, 0), 1},
      {TilePos::At(2, 0, 0), 2},
      {TilePos::At(4, 0, 0), 1},
      {TilePos::At(6, 0, 0), 2}},
     SolveVerdict::NotWinnable},
    {"the same row, opened from the ends",
     {{TilePos::At(0, 0, 0), 1},
      {TilePos::At(2, 0, 0), 2},
      {TilePos::At(4, 0, 0), 2},
      {TilePos::At(6, 0, 0), 1}},
     SolveVerdict::Winnable},
    {"four of a kind, two stacked: the top one must pair with a free one",
     {{TilePos::At(0, 0, 0), 1},
      {TilePos::At(0, 0, 1), 1},
      {TilePos::At(8, 0, 0), 1},
      {TilePos::At(12, 0, 0), 1}},
     SolveVerdict::Winnable},
    {"three of a kind stacked and one beside",
     {{TilePos::At(0, 0, 0), 1},
      {TilePos::At(0, 0, 1), 1},
      {TilePos::At(0, 0, 2), 1},
      {TilePos::At(8, 0, 0), 1}},
     SolveVerdict::NotWinnable},
    {"the first group matches within itself",
     {{TilePos::At(0, 0, 0), 35}, {TilePos::At(8, 0, 0), 38}},
     SolveVerdict::Winnable},
    {"the second group too",
     {{TilePos::At(0, 0, 0), 39}, {TilePos::At(8, 0, 0), 42}},
     SolveVerdict::Winnable},
    {"the two groups do not match each other",
     {{TilePos::At(0, 0, 0), 38}, {TilePos::At(8, 0, 0), 39}},
     SolveVerdict::NotWinnable},
    {"a regular kind does not match a group",
     {{TilePos::At(0, 0, 0), 34}, {TilePos::At(8, 0, 0), 35}},
     SolveVerdict::NotWinnable},
    {"an odd tile out",
     {{TilePos::At(0, 0, 0), 1}, {TilePos::At(8, 0, 0), 1}, {TilePos::At(12, 0, 0), 1}},
     SolveVerdict::NotWinnable},
    {"kinds past the last match nothing",
     {{TilePos::At(0, 0, 0), 43}, {TilePos::At(8, 0, 0), 43}},
     SolveVerdict::NotWinnable},
    {"an empty board is won", {}, SolveVerdict::Winnable},
    {"a tile two layers up does not cover",
     {{TilePos::At(0, 0, 0), 1}, {TilePos::At(0, 0, 2), 1}},
     SolveVerdict::Winnable},
    {"a cover half a tile off still covers",
     {{TilePos::At(0, 0, 0), 1}, {TilePos::At(1, 1, 1), 1}},
     SolveVerdict::NotWinnable},
    {"six of a kind in one row",
     {{TilePos::At(0, 0, 0), 3},
      {TilePos::At(2, 0, 0), 3},
      {TilePos::At(4, 0, 0), 3},
      {TilePos::At(6, 0, 0), 3},
      {TilePos::At(8, 0, 0), 3},
      {TilePos::At(10, 0, 0), 3}},
     SolveVerdict::Winnable},
};

TEST(Solver, HandMadePositionsAgreeWithTryingEveryOrder) {
    for (const Case& c : CASES) {
        const TileGrid grid = GridOf(c.tiles);
        const SolveResult result = SolveGrid(grid);
        EXPECT_EQ(result.verdict, c.verdict) << c.what;
        // Checks the table itself: a wrong verdict written above fails here even if the solver
        // makes the same mistake.
        EXPECT_EQ(Exhaustive(grid).Winnable(), c.verdict == SolveVerdict::Winnable) << c.what;
        // Depends on the solver's own verdict, so a win claimed wrongly has its order replayed
        // too.
        if (result.verdict == SolveVerdict::Winnable) {
            EXPECT_EQ(Replay(grid, result.pairs), "") << c.what;
        }
    }
}

// A tile of `kind` on a free cell of the first width x height cells of three layers.
void PlaceAtRandom(TileGrid& grid, CRandom& random, std::uint32_t kind, std::uint32_t width,
                   std::uint32_t height) {
    // Draws until it hits an empty cell, so it ends only while the box has room. The callers stay
    // far below that: at most 16 tiles in 10 x 5 x 3 = 150 cells, and at most 32 in 9 x 6 x 3 =
    // 162.
    for (;;) {
        const TilePos pos = TilePos::At(static_cast<int>(random.RandomBelow(width)),
                                        static_cast<int>(random.RandomBelow(height)),
                                        static_cast<int>(random.RandomBelow(3)));
        // Only the cell itself has to be empty. Neighbouring cells may be taken and nothing need
        // lie below, which is how half offsets and floating tiles come about.
        if (!grid.At(pos).IsPresent()) {
            grid.At(pos).SetKind(kind);
            return;
        }
    }
}

// Small random heaps: up to sixteen tiles of few kinds packed into a corner,
// with covers, half offsets and rows, so that many of them are lost.
TEST(Solver, RandomSmallHeapsAgreeWithTryingEveryOrder) {
    CRandom random(77);
    int lost = 0;
    for (int round = 0; round < 1500; ++round) {
        TileGrid grid;
        // Two to eight pairs, so 4 to 16 tiles and at most 65,536 sets for the exhaustive search.
        const int pairs = 2 + static_cast<int>(random.RandomBelow(7));
        // Kinds 1 and 2, the first group and a kind that may come six times.
        const std::uint32_t kinds[] = {1, 2, 35, 36, 37, 38, 3};
        for (int p = 0; p < pairs; ++p) {
            const std::uint32_t kind = kinds[random.RandomBelow(std::size(kinds))];
            // A regular kind is placed twice; a group kind gets any member of its group, so 35
            // with a draw of 2 is joined by 37. Each tile thus has a partner by kind, and a heap
            // is lost through its arrangement, not through an odd tile.
            const std::uint32_t mate = kind >= 35 ? 35 + random.RandomBelow(4) : kind;
            for (const std::uint32_t k : {kind, mate})
                PlaceAtRandom(grid, random, k, 10, 5);
        }
        const bool winnable = Exhaustive(grid).Winnable();
        lost += winnable ? 0 : 1;
        // Plain search first, as deals are solved, and probing from the start.
        for (const std::uint64_t quickWork : {CSolver::DEFAULT_QUICK_WORK, std::uint64_t{0}}) {
            const SolveResult result = SolveGrid(grid, CSolver::DEFAULT_BUDGET, quickWork);
            // Unknown fails here as well: with the default budget these heaps must be decided.
            ASSERT_EQ(result.verdict, winnable ? SolveVerdict::Winnable : SolveVerdict::NotWinnable)
                << "round " << round << " quick " << quickWork;
            if (winnable) {
                ASSERT_EQ(Replay(grid, result.pairs), "") << "round " << round << " quick " << quickWork;
            }
        }
    }
    EXPECT_GT(lost, 150) << "the heaps should test refutations, not only wins";
}

// Larger heaps where every kind comes four times, too large to try every
// order: probing, and fixing how a class of four pairs off before its tiles
// are free, must agree with the plain search, which only ever takes or rules
// out pairs of free tiles.
TEST(Solver, ProbingAndFixedPairingsAgreeWithThePlainSearch) {
    CRandom random(2024);
    int lost = 0;
    for (int round = 0; round < 300; ++round) {
        TileGrid grid;
        // Five to eight kinds, four copies each: 20 to 32 tiles. At 32 the mask of Exhaustive
        // would no longer fit its shift, so the plain search serves as the reference instead.
        const int kinds = 5 + static_cast<int>(random.RandomBelow(4));
        for (int k = 0; k < kinds; ++k) {
            for (int copy = 0; copy < 4; ++copy)
                PlaceAtRandom(grid, random, static_cast<std::uint32_t>(1 + k), 9, 6);
        }
        // Quick work as large as the whole budget leaves no work over for probing.
        const SolveResult plain = SolveGrid(grid, 5'000'000, 5'000'000);
        // An undecided reference would make the comparison below worthless.
        ASSERT_NE(plain.verdict, SolveVerdict::Unknown) << "round " << round;
        lost += plain.verdict == SolveVerdict::NotWinnable ? 1 : 0;
        const SolveResult probing = SolveGrid(grid, 5'000'000, 0);
        // Only the verdicts are compared. The two runs may find different winning orders, so the
        // order is judged by replaying it.
        ASSERT_EQ(probing.verdict, plain.verdict) << "round " << round;
        if (probing.verdict == SolveVerdict::Winnable) {
            ASSERT_EQ(Replay(grid, probing.pairs), "") << "round " << round;
        }
    }
    // With the next check this keeps the share of lost heaps between a tenth and nine tenths of
    // the 300 rounds.
    EXPECT_GT(lost, 30) << "the heaps should test refutations, not only wins";
    EXPECT_LT(lost, 270) << "the heaps should test wins, not only refutations";
}

// Every order of pairs found for a real deal is played through the board's
// own taps to the won game.
TEST(Solver, WinningOrdersOfDealsPlayToTheEmptyBoard) {
    struct Source {
        const char* name;
        CLayout layout;
    };
    const Source sources[] = {{"built-in", BuiltInLayout()}, {"open", OpenLayout()}};
    // One solver serves all deals of both layouts, so a leftover from one deal that spoiled the
    // next would show here.
    CSolver solver;
    for (const Source& source : sources) {
        int won = 0;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            CRandom random(seed);
            CBoard board(nullptr, nullptr, &random);
            board.Layout() = source.layout;
            ASSERT_EQ(board.StartNewGame(), S_OK);
            SolveResult result;
            ASSERT_EQ(solver.Solve(board.Grid(), result), S_OK);
            // A deal that is lost or undecided has no order to play. The count after the loop
            // keeps such skips to two of the twelve seeds.
            if (result.verdict != SolveVerdict::Winnable)
                continue;
            ++won;
            // A full deal is cleared in exactly MAX_MOVES pairs, so a shorter or longer list
            // cannot be a win.
            ASSERT_EQ(result.pairs.size(), static_cast<std::size_t>(MAX_MOVES)) << source.name << " " << seed;
            CHintList hints;
            for (std::size_t i = 0; i < result.pairs.size(); ++i) {
                const SolvePair& p = result.pairs[i];
                // Each pair takes three calls in this order: the first tap selects, the second
                // reports the match, and CompleteRemoval tells what the removal led to.
                ASSERT_EQ(board.TapTile(p.first), TapOutcome::Selected)
                    << source.name << " " << seed << " pair " << i;
                ASSERT_EQ(board.TapTile(p.second), TapOutcome::Matched)
                    << source.name << " " << seed << " pair " << i;
                const RemovalOutcome outcome = board.CompleteRemoval(hints);
                // Won may come only with the last pair; reported earlier, or missing at the end,
                // it fails.
                ASSERT_EQ(outcome,
                          i + 1 == result.pairs.size() ? RemovalOutcome::Won : RemovalOutcome::Continues)
                    << source.name << " " << seed << " pair " << i;
            }
        }
        EXPECT_GE(won, 10) << source.name;
    }
}

TEST(Solver, AnswersRepeatExactly) {
    const CPlayGrid deal = Deal(BuiltInLayout(), 5);
    CSolver one;
    CSolver other;
    // The second answer of the same solver shows that nothing carries over between calls, and the
    // answer of the other one that the result does not depend on the object.
    SolveResult first, again, elsewhere;
    ASSERT_EQ(one.Solve(deal.grid, first), S_OK);
    ASSERT_EQ(one.Solve(deal.grid, again), S_OK);
    ASSERT_EQ(other.Solve(deal.grid, elsewhere), S_OK);
    // Undecided answers carry no pairs, so comparing them would prove little.
    ASSERT_NE(first.verdict, SolveVerdict::Unknown);
    EXPECT_EQ(first.verdict, again.verdict);
    EXPECT_EQ(first.pairs, again.pairs);
    // Equal work means that a budget would also cut both runs off at the same point.
    EXPECT_EQ(first.work, again.work);
    EXPECT_EQ(first.pairs, elsewhere.pairs);
}

TEST(Solver, BudgetAndStopGiveUnknown) {
    const CPlayGrid deal = Deal(BuiltInLayout(), 5);
    // The same deal is decided under the default budget in the test above, so Unknown here comes
    // from the budget of 1.
    CSolver solver(1);
    SolveResult result;
    ASSERT_EQ(solver.Solve(deal.grid, result), S_OK);
    EXPECT_EQ(result.verdict, SolveVerdict::Unknown);
    // No partial order is handed out when the search gives up.
    EXPECT_TRUE(result.pairs.empty());

    std::stop_source stop;
    // Requested before Solve starts, so the outcome does not depend on timing.
    stop.request_stop();
    // The budget goes back to the default, so that it is the stop and not the budget that ends the
    // second run.
    solver.SetBudget(CSolver::DEFAULT_BUDGET);
    ASSERT_EQ(solver.Solve(deal.grid, result, stop.get_token()), S_OK);
    EXPECT_EQ(result.verdict, SolveVerdict::Unknown);
}

TEST(Solver, RefusesMoreTilesThanItCanNumber) {
    TileGrid grid;
    for (std::size_t i = 0; i < static_cast<std::size_t>(CSolver::MAX_TILES) + 2; ++i)
        grid.cells[i * 2].SetKind(1);
    CSolver solver;
    SolveResult result;
    // Too many tiles is an error of the call, unlike a spent budget or a stop, which return S_OK
    // with the verdict Unknown.
    EXPECT_EQ(solver.Solve(grid, result), E_INVALIDARG);
    EXPECT_EQ(result.verdict, SolveVerdict::Unknown);
}

// Four of a kind, one lying on another: taking the two free ones first leaves
// the other two stacked.
class UndoAdviceTest : public ::testing::Test {
protected:
    // TOP covers BOTTOM; the other places lie four or more columns apart and are free from the
    // start.
    static constexpr TilePos TOP = TilePos::At(0, 0, 1);
    static constexpr TilePos BOTTOM = TilePos::At(0, 0, 0);
    static constexpr TilePos LEFT = TilePos::At(8, 0, 0);
    static constexpr TilePos RIGHT = TilePos::At(12, 0, 0);
    // This pair neither blocks nor frees the four of a kind, so it can be taken at any time and
    // only adds a move to the history.
    static constexpr TilePos OTHER = TilePos::At(16, 0, 0);
    static constexpr TilePos OTHER_MATE = TilePos::At(20, 0, 0);

    void SetUp() override {
        game.grid = GridOf({{TOP, 1}, {BOTTOM, 1}, {LEFT, 1}, {RIGHT, 1}, {OTHER, 2}, {OTHER_MATE, 2}});
    }

    UndoAdvice Advise() {
        CSolver solver;
        UndoAdvice advice;
        EXPECT_EQ(solver.FindWinnableUndo(game, advice), S_OK);
        return advice;
    }

    CPlayGrid game;
};

TEST_F(UndoAdviceTest, AWinnablePositionNeedsNoUndo) {
    // What remains is still won by TOP with LEFT, then BOTTOM with RIGHT.
    ASSERT_TRUE(game.RemovePair(OTHER, OTHER_MATE));
    const UndoAdvice advice = Advise();
    EXPECT_EQ(advice.verdict, SolveVerdict::Winnable);
    EXPECT_EQ(advice.undos, 0u);
}

TEST_F(UndoAdviceTest, CountsTheUndosBackToAWinnablePosition) {
    // The losing move: TOP now has no partner but the tile beneath it. The next removal is
    // harmless and comes later, so the advice has to look past it.
    ASSERT_TRUE(game.RemovePair(LEFT, RIGHT));
    ASSERT_TRUE(game.RemovePair(OTHER, OTHER_MATE));
    ASSERT_TRUE(HasNoMoves(game.grid));
    const UndoAdvice advice = Advise();
    ASSERT_EQ(advice.verdict, SolveVerdict::Winnable);
    EXPECT_EQ(advice.undos, 2u) << "one undo brings back only the other pair";

    // Follows the advice on the game itself and solves the position reached from scratch.
    for (std::uint32_t i = 0; i < advice.undos; ++i)
        ASSERT_TRUE(game.UndoMove());
    EXPECT_EQ(SolveGrid(game.grid).verdict, SolveVerdict::Winnable);
}

TEST_F(UndoAdviceTest, ALostDealHasNoWayBack) {
    // Without LEFT and RIGHT the stacked pair is stuck from the deal on, so going back to the
    // start does not help either.
    game.grid = GridOf({{TOP, 1}, {BOTTOM, 1}, {OTHER, 2}, {OTHER_MATE, 2}});
    ASSERT_TRUE(game.RemovePair(OTHER, OTHER_MATE));
    const UndoAdvice advice = Advise();
    EXPECT_EQ(advice.verdict, SolveVerdict::NotWinnable);
}

// Plays random pairs until none is left; false when that clears the board.
bool PlayToDeadEnd(CPlayGrid& game, CRandom& random) {
    // Free tiles are gathered afresh for each move, since a removal can free others. Each turn
    // takes two tiles, so the loop ends.
    for (;;) {
        std::vector<TilePos> free;
        for (std::size_t i = 0; i < game.grid.cells.size(); ++i) {
            if (game.grid.cells[i].IsPresent() && IsTileFree(game.grid, TileGrid::PosOf(i)))
                free.push_back(TileGrid::PosOf(i));
        }
        std::vector<std::pair<TilePos, TilePos>> pairs;
        for (std::size_t a = 0; a < free.size(); ++a) {
            for (std::size_t b = a + 1; b < free.size(); ++b) {
                if (TilesMatch(game.grid.At(free[a]), game.grid.At(free[b])))
                    pairs.emplace_back(free[a], free[b]);
            }
        }
        if (pairs.empty())
            return CountTiles(game.grid) != 0;
        // The test for no pairs has to come first: there must be something to draw from.
        const auto [first, second] = pairs[random.RandomBelow(static_cast<std::uint32_t>(pairs.size()))];
        // RemovePair rather than clearing the cells, so that UndoMove can later walk the game
        // back.
        EXPECT_TRUE(game.RemovePair(first, second));
    }
}

// Dead ends of random play lie a dozen to forty undos from a winnable
// position, or on a lost deal. The advice names the fewest undos: the
// position that far back is won by the advice's own line, and the one a move
// nearer is lost.
TEST(UndoAdvice, DeadEndsOfRandomPlayGetTheFewestUndos) {
    CSolver solver;
    int counted = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        CPlayGrid game = Deal(BuiltInLayout(), seed);
        // A generator of its own for the play, with seeds 1001 to 1024 against 1 to 24 for the
        // deals.
        CRandom random(seed + 1000);
        if (!PlayToDeadEnd(game, random))
            continue;
        UndoAdvice advice;
        ASSERT_EQ(solver.FindWinnableUndo(game, advice), S_OK);
        ASSERT_NE(advice.verdict, SolveVerdict::Unknown) << "seed " << seed;
        // Undoing is done on a copy, apart from the game the advice was given for.
        CPlayGrid back = game;
        if (advice.verdict == SolveVerdict::NotWinnable) {
            // UndoMove returns false when nothing is left to undo, so this ends at the deal
            // itself.
            while (back.UndoMove()) {
            }
            // Twenty times the default budget, because a proof from scratch must be reached here:
            // Unknown would fail the check.
            EXPECT_EQ(SolveGrid(back.grid, 20 * CSolver::DEFAULT_BUDGET).verdict, SolveVerdict::NotWinnable)
                << "seed " << seed;
            continue;
        }
        ++counted;
        // The messages below also subtract one from this unsigned count, which would wrap at zero.
        ASSERT_GT(advice.undos, 0u) << "seed " << seed << ": a dead end is lost";
        // Stops one undo short of the advice: with 3 undos advised, it takes back two.
        for (std::uint32_t i = 0; i + 1 < advice.undos; ++i)
            ASSERT_TRUE(back.UndoMove());
        // Testing this one position covers all the nearer ones. If a position can be won, so can
        // each earlier one, by playing the same moves again; a loss here therefore rules out every
        // smaller number of undos.
        EXPECT_EQ(SolveGrid(back.grid, 20 * CSolver::DEFAULT_BUDGET).verdict, SolveVerdict::NotWinnable)
            << "seed " << seed << ": " << advice.undos - 1 << " undos back";
        // The last undo reaches the advised position, where the advice's own pairs must clear the
        // board.
        ASSERT_TRUE(back.UndoMove());
        EXPECT_EQ(Replay(back.grid, advice.pairs), "")
            << "seed " << seed << ": " << advice.undos << " undos back";
    }
    // Seeds that clear the board or start from a lost deal do not count, so at least 15 of the 24
    // must go through the full check.
    EXPECT_GE(counted, 15);
}

} // namespace
