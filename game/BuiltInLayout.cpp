#include "game/BuiltInLayout.h"

namespace {

struct Row {
    int y;
    int z;
    int firstX;
    int lastX;
};

// Whole-tile rows: x runs from firstX to lastX in steps of two.
constexpr Row ROWS[] = {
    {0, 0, 2, 24},  {14, 0, 2, 24}, {2, 0, 6, 20},   {12, 0, 6, 20}, {4, 0, 4, 22},
    {10, 0, 4, 22}, {6, 0, 2, 24},  {8, 0, 2, 24},   {2, 1, 8, 18},  {4, 1, 8, 18},
    {6, 1, 8, 18},  {8, 1, 8, 18},  {10, 1, 8, 18},  {12, 1, 8, 18}, {4, 2, 10, 16},
    {6, 2, 10, 16}, {8, 2, 10, 16}, {10, 2, 10, 16}, {6, 3, 12, 14}, {8, 3, 12, 14},
};

// The three end tiles of layer 0 and the top tile sit half a tile off the rows.
constexpr TilePos SINGLES[] = {TilePos::At(0, 7, 0), TilePos::At(26, 7, 0), TilePos::At(28, 7, 0),
                               TilePos::At(13, 7, 4)};

constexpr std::array<TilePos, TILES_PER_GAME> Build() {
    std::array<TilePos, TILES_PER_GAME> positions{};
    std::size_t n = 0;
    for (const Row& row : ROWS) {
        for (int x = row.firstX; x <= row.lastX; x += 2)
            positions[n++] = TilePos::At(x, row.y, row.z);
    }
    for (const TilePos& p : SINGLES)
        positions[n++] = p;
    return positions;
}

constexpr std::size_t CountPositions() {
    std::size_t n = std::size(SINGLES);
    for (const Row& row : ROWS)
        n += static_cast<std::size_t>((row.lastX - row.firstX) / 2 + 1);
    return n;
}
static_assert(CountPositions() == TILES_PER_GAME);

// Built at compile time, so a wrong row table does not compile.
constexpr std::array<TilePos, TILES_PER_GAME> POSITIONS = Build();

} // namespace

const std::array<TilePos, TILES_PER_GAME>& BuiltInLayoutPositions() {
    return POSITIONS;
}
