/*
 * Checks the board rules on small hand-made grids and on the built-in layout. The helpers turn
 * positions into tiles by giving cells a kind, and the tests then ask whether a tile is free,
 * which tiles match, whether a move is left and how far the board reaches. All of it rests on one
 * geometry: a tile takes up two columns and two rows from its position, so neighbours and covers
 * are found by coordinate offsets, not in adjacent cells.
 */
#include "game/GridRules.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

namespace {

TileGrid GridWith(const std::vector<TilePos>& tiles, std::uint32_t kind = 1) {
    TileGrid grid;
    for (const TilePos& p : tiles)
        grid.At(p).SetKind(kind);
    return grid;
}

TileGrid FullBuiltInBoard() {
    TileGrid grid = BuiltInLayout().grid;
    for (TileCell& cell : grid.cells) {
        if (cell.IsPresent())
            cell.SetKind(1);
    }
    return grid;
}

TEST(TileCell, FlagsFollowTheCellRules) {
    TileCell cell;
    // Bits 10-31 are set beforehand to show that SetKind and Clear leave them alone; the kind and
    // the present flag lie below bit 7.
    cell.bits = TileCell::SELECTED | TileCell::REMOVING | 0xFFFFFC00u;
    cell.SetKind(42);
    EXPECT_TRUE(cell.IsPresent());
    EXPECT_EQ(cell.Kind(), 42u);
    cell.Clear();
    EXPECT_EQ(cell.bits, TileCell::SELECTED | TileCell::REMOVING | 0xFFFFFC00u) << "clearing keeps bits 7-31";

    TileCell target;
    target.bits = 0xFFFFFC00u;
    TileCell source;
    source.bits = 0xFFFFFFFFu;
    target.CopyFrom(source);
    EXPECT_EQ(target.bits, 0xFFFFFFFFu) << "bits 0-9 copied, the rest kept";
    target.bits = 0;
    target.CopyFrom(source);
    EXPECT_EQ(target.bits, 0x3FFu);

    // x is the lowest byte, y the next and z the third, so (1, 2, 3) packs to 0x030201. IsValid
    // tells a position from None and is no range check, as (0xFF, 0xFF, 0) passes.
    EXPECT_EQ(TilePos::At(1, 2, 3).Packed(), 0x030201u);
    EXPECT_EQ(TilePos::FromPacked(0x030201u), TilePos::At(1, 2, 3));
    EXPECT_FALSE(TilePos::None().IsValid());
    EXPECT_TRUE(TilePos::At(0xFF, 0xFF, 0).IsValid());
}

TEST(BuiltInLayout, HasItsPositionsPerLayerAndExtents) {
    const CLayout layout = BuiltInLayout();
    int perLayer[GRID_LAYERS] = {};
    for (std::size_t i = 0; i < layout.grid.cells.size(); ++i) {
        if (layout.grid.cells[i].IsEmptySlot())
            ++perLayer[TileGrid::PosOf(i).z];
    }
    // The layers add up to 87 + 36 + 16 + 4 + 1 = 144 slots, the number a deal needs.
    EXPECT_EQ(std::vector<int>(perLayer, perLayer + GRID_LAYERS), (std::vector<int>{87, 36, 16, 4, 1}));
    EXPECT_EQ(ExtentX(layout.grid), 30);
    EXPECT_EQ(ExtentY(layout.grid), 16);
}

TEST(IsTileFree, FullBuiltInBoardHas35FreeTiles) {
    const TileGrid grid = FullBuiltInBoard();
    int free = 0;
    for (std::size_t i = 0; i < grid.cells.size(); ++i)
        free += IsTileFree(grid, TileGrid::PosOf(i)) ? 1 : 0;
    EXPECT_EQ(free, 35);
    for (const TilePos p : {TilePos::At(0, 7, 0), TilePos::At(28, 7, 0), TilePos::At(13, 7, 4)})
        EXPECT_TRUE(IsTileFree(grid, p)) << int(p.x) << "," << int(p.y) << "," << int(p.z);
    // Tiles a row off block these: (0, 7) lies to the left of both (2, 6) and (2, 8), and (26, 7)
    // has (28, 7) on its right and (24, 6) and (24, 8) on its left.
    for (const TilePos p : {TilePos::At(2, 6, 0), TilePos::At(2, 8, 0), TilePos::At(24, 6, 0),
                            TilePos::At(24, 8, 0), TilePos::At(26, 7, 0)})
        EXPECT_FALSE(IsTileFree(grid, p)) << int(p.x) << "," << int(p.y) << "," << int(p.z);
}

TEST(IsTileFree, SideAndCoverRules) {
    struct Case {
        const char* what;
        std::vector<TilePos> others;
        TilePos tile;
        bool free;
    };
    // A side neighbour lies exactly two columns away and at most one row off, on the same layer,
    // and both sides must be taken to block. A cover lies one layer up, at most one column and one
    // row off. So (8, 4, 0) and (12, 6, 0) block (10, 5, 0) together, while (9, 4, 1) covers it
    // alone. At the edges some places to check lie outside the grid, such as x + 2 = 30 for a tile
    // at x = 28.
    const Case cases[] = {
        {"alone", {}, TilePos::At(10, 5, 0), true},
        {"x = 0 has an open left side", {TilePos::At(2, 5, 0)}, TilePos::At(0, 5, 0), true},
        {"x = 1 has an open left side", {TilePos::At(3, 5, 0)}, TilePos::At(1, 5, 0), true},
        {"both sides blocked", {TilePos::At(8, 5, 0), TilePos::At(12, 5, 0)}, TilePos::At(10, 5, 0), false},
        {"both sides blocked on the top layer",
         {TilePos::At(8, 5, 4), TilePos::At(12, 5, 4)},
         TilePos::At(10, 5, 4),
         false},
        {"one side blocked", {TilePos::At(8, 5, 0)}, TilePos::At(10, 5, 0), true},
        {"x+1 and x-1 are no side neighbours",
         {TilePos::At(9, 5, 0), TilePos::At(11, 5, 0)},
         TilePos::At(10, 5, 0),
         true},
        {"a row off still blocks",
         {TilePos::At(8, 4, 0), TilePos::At(12, 6, 0)},
         TilePos::At(10, 5, 0),
         false},
        {"two rows off does not block",
         {TilePos::At(8, 3, 0), TilePos::At(12, 7, 0)},
         TilePos::At(10, 5, 0),
         true},
        {"covered straight above", {TilePos::At(10, 5, 1)}, TilePos::At(10, 5, 0), false},
        {"covered half a tile off", {TilePos::At(11, 6, 1)}, TilePos::At(10, 5, 0), false},
        {"covered from the other corner", {TilePos::At(9, 4, 1)}, TilePos::At(10, 5, 0), false},
        {"two columns off above does not cover", {TilePos::At(12, 5, 1)}, TilePos::At(10, 5, 0), true},
        {"two layers up does not cover", {TilePos::At(10, 5, 2)}, TilePos::At(10, 5, 0), true},
        {"cover at the grid corner", {TilePos::At(0, 0, 1)}, TilePos::At(0, 0, 0), false},
        {"right edge of the grid", {TilePos::At(26, 15, 0)}, TilePos::At(28, 15, 0), true},
    };
    for (const Case& c : cases) {
        std::vector<TilePos> all = c.others;
        all.push_back(c.tile);
        EXPECT_EQ(IsTileFree(GridWith(all), c.tile), c.free) << c.what;
    }
    EXPECT_FALSE(IsTileFree(TileGrid{}, TilePos::At(3, 3, 0))) << "no tile";
    EXPECT_FALSE(IsTileFree(TileGrid{}, TilePos::None()));
}

TEST(TilesMatch, ClassesAndGroups) {
    struct Case {
        std::uint32_t a, b;
        bool match;
    };
    // Kinds 35 to 38 form one class and 39 to 42 another, each named by its lowest kind; the other
    // kinds match only themselves. So 35 and 38 match, while 38 and 39 do not.
    const Case cases[] = {{5, 5, true},    {5, 6, false},   {34, 34, true},  {35, 38, true},
                          {36, 35, true},  {39, 42, true},  {42, 40, true},  {38, 39, false},
                          {39, 38, false}, {34, 35, false}, {35, 34, false}, {1, 39, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TilesMatch(TileCell::WithKind(c.a), TileCell::WithKind(c.b)), c.match) << c.a << " " << c.b;
        EXPECT_EQ(MatchClass(c.a) == MatchClass(c.b), c.match) << c.a << " " << c.b;
    }
    EXPECT_EQ(MatchClass(37), 35u);
    EXPECT_EQ(MatchClass(41), 39u);
    EXPECT_EQ(MatchClass(17), 17u);
}

TEST(HasNoMoves, NeedsTwoDistinctFreeMatchingTiles) {
    EXPECT_TRUE(HasNoMoves(TileGrid{}));
    EXPECT_EQ(CountTiles(TileGrid{}), 0);

    TileGrid one = GridWith({TilePos::At(4, 4, 0)}, 7);
    EXPECT_TRUE(HasNoMoves(one)) << "a tile never pairs with itself";

    TileGrid pair = GridWith({TilePos::At(4, 4, 0), TilePos::At(20, 4, 0)}, 7);
    EXPECT_FALSE(HasNoMoves(pair));
    EXPECT_EQ(CountTiles(pair), 2);

    TileGrid differ = pair;
    differ.At(20, 4, 0).SetKind(8);
    EXPECT_TRUE(HasNoMoves(differ));

    TileGrid covered = pair;
    covered.At(20, 4, 1).SetKind(9);
    EXPECT_TRUE(HasNoMoves(covered)) << "the partner is covered";

    TileGrid group = GridWith({TilePos::At(4, 4, 0)}, 36);
    group.At(20, 4, 0).SetKind(38);
    EXPECT_FALSE(HasNoMoves(group));
}

TEST(Extents, WidenOnlyFromTheEdge) {
    EXPECT_EQ(ExtentX(TileGrid{}), 0);
    EXPECT_EQ(ExtentX(GridWith({TilePos::At(4, 3, 0)})), 6);
    EXPECT_EQ(ExtentY(GridWith({TilePos::At(4, 3, 0)})), 5);
    // A tile in the last column of the edge (w - 1) does not widen it.
    EXPECT_EQ(ExtentX(GridWith({TilePos::At(4, 0, 0), TilePos::At(5, 0, 1)})), 6);
    // The first tile gives x + 2, and a later one widens the extent only if its x reaches it. Here
    // 5 gives 7 and 6 stays below that; with 7 in the next line it grows to 9. Column 5 counts
    // first although it lies on the higher layer, else 6 would give 8.
    EXPECT_EQ(ExtentX(GridWith({TilePos::At(5, 0, 1), TilePos::At(6, 0, 0)})), 7);
    EXPECT_EQ(ExtentX(GridWith({TilePos::At(5, 0, 1), TilePos::At(7, 0, 0)})), 9);
    EXPECT_EQ(ExtentY(GridWith({TilePos::At(0, 9, 0), TilePos::At(2, 10, 0)})), 11);
    EXPECT_EQ(ExtentY(GridWith({TilePos::At(0, 9, 0), TilePos::At(2, 11, 0)})), 13);
}

} // namespace
