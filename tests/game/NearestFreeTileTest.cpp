/*
 * Checks where the cursor goes for a pressed direction, by calling NearestFreeTile with a board, a
 * start, a direction and the screen axes. Distance along the direction and distance aside both
 * count, and tiles within 45 degrees come before those further aside. Without a start position the
 * search begins at the edge opposite to the direction. Both orientations use the same six tiles,
 * so only the axes change the answers.
 */
#include "game/NearestFreeTile.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Dir = CursorDirection;

// The game screen's axes at 192 dpi: faces of 36 x 48 in landscape and 48 x 36
// in portrait, and layers 8 pixels apart.
constexpr CursorAxes LANDSCAPE{false, 36, 48, 8};
// The flag lays grid rows across the screen and grid columns down it, and the two face sizes
// change places with it.
constexpr CursorAxes PORTRAIT{true, 48, 36, 8};

TileGrid BoardOf(std::initializer_list<TilePos> tiles) {
    TileGrid grid;
    for (const TilePos p : tiles)
        grid.At(p).SetKind(1);
    return grid;
}

struct Case {
    const char* what;
    TilePos from;
    Dir direction;
    TilePos expected;
};

void Check(const TileGrid& grid, const CursorAxes& axes, std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(NearestFreeTile(grid, c.from, c.direction, axes), c.expected) << c.what;
}

// Five free tiles around a middle one, single layer, no side neighbours.
constexpr TilePos MIDDLE = TilePos::At(10, 6, 0);
constexpr TilePos SAME_ROW = TilePos::At(14, 6, 0);
// Two columns right of MIDDLE and four rows below it: nearer than SAME_ROW by columns but too far
// aside for Right, and a rival to FAR_BELOW for Down.
constexpr TilePos RIGHT_BELOW = TilePos::At(12, 10, 0);
constexpr TilePos LEFT = TilePos::At(4, 7, 0);
constexpr TilePos ABOVE = TilePos::At(10, 2, 0);
constexpr TilePos FAR_BELOW = TilePos::At(10, 12, 0);

TEST(NearestFreeTileTest, EachDirectionInLandscape) {
    const TileGrid grid = BoardOf({MIDDLE, SAME_ROW, RIGHT_BELOW, LEFT, ABOVE, FAR_BELOW});
    // From ABOVE, SAME_ROW is 4 columns right but also 4 rows down, and a row step is longer than
    // a column step, so it lies outside 45 degrees. It still beats RIGHT_BELOW, which is 2 columns
    // right and 8 rows down.
    Check(grid, LANDSCAPE,
          {
              {"right: the same row, not the nearer tile far aside", MIDDLE, Dir::Right, SAME_ROW},
              {"left: a row off is within reach", MIDDLE, Dir::Left, LEFT},
              {"up", MIDDLE, Dir::Up, ABOVE},
              {"down: straight below beats nearer but aside", MIDDLE, Dir::Down, FAR_BELOW},
              {"nothing further right", SAME_ROW, Dir::Right, TilePos::None()},
              {"nothing above the top", ABOVE, Dir::Up, TilePos::None()},
              {"right with nothing within 45 degrees: the nearest weighed", ABOVE, Dir::Right, SAME_ROW},
              {"no cursor, right: the leftmost", TilePos::None(), Dir::Right, LEFT},
              {"no cursor, left: the rightmost", TilePos::None(), Dir::Left, SAME_ROW},
              {"no cursor, down: the topmost", TilePos::None(), Dir::Down, ABOVE},
              {"no cursor, up: the bottommost", TilePos::None(), Dir::Up, FAR_BELOW},
          });
}

TEST(NearestFreeTileTest, PortraitGoesAlongTheTransposedAxes) {
    // Grid rows run across the screen, grid columns down it.
    const TileGrid grid = BoardOf({MIDDLE, SAME_ROW, RIGHT_BELOW, LEFT, ABOVE, FAR_BELOW});
    Check(grid, PORTRAIT,
          {
              {"right: the next grid rows", MIDDLE, Dir::Right, FAR_BELOW},
              {"down: the next grid columns", MIDDLE, Dir::Down, SAME_ROW},
              {"up", MIDDLE, Dir::Up, LEFT},
              {"left", MIDDLE, Dir::Left, ABOVE},
              {"no cursor, right: the smallest row", TilePos::None(), Dir::Right, ABOVE},
              {"no cursor, down: the smallest column", TilePos::None(), Dir::Down, LEFT},
          });
}

TEST(NearestFreeTileTest, OnlyFreeTilesAcrossLayers) {
    const TilePos a = TilePos::At(0, 0, 0);
    const TilePos enclosed = TilePos::At(2, 0, 0);
    const TilePos c = TilePos::At(4, 0, 0);
    const TilePos covered = TilePos::At(8, 0, 0);
    const TilePos top = TilePos::At(8, 1, 1);
    // The tile enclosed has a on its left and c on its right, and covered lies under top, one row
    // off and one layer down. That leaves a, c and top as the free tiles.
    TileGrid grid = BoardOf({a, enclosed, c, covered, top});
    Check(grid, LANDSCAPE,
          {
              {"past a tile blocked on both sides", a, Dir::Right, c},
              {"to the tile on top, not the one it covers", c, Dir::Right, top},
              {"back down from the top layer", top, Dir::Left, c},
          });
    // With c gone, enclosed becomes free, but it lies to the left. The start position needs no
    // tile of its own.
    grid.At(c).Clear();
    Check(grid, LANDSCAPE, {{"from the place of a tile taken off", c, Dir::Right, top}});
    EXPECT_EQ(NearestFreeTile(TileGrid{}, TilePos::None(), Dir::Right, LANDSCAPE), TilePos::None())
        << "an empty board";
}

} // namespace
