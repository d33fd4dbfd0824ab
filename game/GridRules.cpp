/*
 * Answers questions about a grid from its cells alone, keeping no state between calls. The freedom
 * test looks at the layer above and at both sides. The move search gathers the free tiles with it
 * and then compares them pair by pair. Matching and match classes both rest on the same two group
 * ranges of kinds, so a change to one must be made to the other.
 */
#include "game/GridRules.h"

#include <vector>

namespace {

// Columns and rows off the grid count as empty, so callers may probe past an edge; z is not
// checked and must be valid.
bool IsPresentAt(const TileGrid& grid, int x, int y, int z) {
    return x >= 0 && x < GRID_WIDTH && y >= 0 && y < GRID_HEIGHT && grid.At(x, y, z).IsPresent();
}

// Blocked on one side when a tile stands two columns away, one row up or down included.
bool IsSideBlocked(const TileGrid& grid, int sideX, int y, int z) {
    for (int dy = -1; dy <= 1; ++dy) {
        if (IsPresentAt(grid, sideX, y + dy, z))
            return true;
    }
    return false;
}

} // namespace

void ClearGrid(TileGrid& grid) {
    for (TileCell& cell : grid.cells)
        cell.Clear();
}

bool IsTileFree(const TileGrid& grid, int x, int y, int z) {
    if (!grid.At(x, y, z).IsPresent())
        return false;
    // The top layer has nothing above it, and z + 1 would leave the grid there. Tiles span two
    // cells each way, so one standing a single column or row off still covers this one.
    if (z < GRID_LAYERS - 1) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (IsPresentAt(grid, x + dx, y + dy, z + 1))
                    return false;
            }
        }
    }
    return !IsSideBlocked(grid, x - 2, y, z) || !IsSideBlocked(grid, x + 2, y, z);
}

bool TilesMatch(TileCell a, TileCell b) {
    const std::uint32_t ka = a.Kind();
    const std::uint32_t kb = b.Kind();
    if (ka >= FIRST_GROUP_KIND) {
        if (ka < SECOND_GROUP_KIND)
            return kb >= FIRST_GROUP_KIND && kb < SECOND_GROUP_KIND;
        // A kind above LAST_KIND matches nothing, not even itself.
        return ka <= LAST_KIND && kb >= SECOND_GROUP_KIND && kb <= LAST_KIND;
    }
    return kb < FIRST_GROUP_KIND && ka == kb;
}

std::uint32_t MatchClass(std::uint32_t kind) {
    if (kind >= FIRST_GROUP_KIND && kind < SECOND_GROUP_KIND)
        return FIRST_GROUP_KIND;
    if (kind >= SECOND_GROUP_KIND && kind <= LAST_KIND)
        return SECOND_GROUP_KIND;
    return kind;
}

int CountTiles(const TileGrid& grid) {
    int count = 0;
    for (const TileCell& cell : grid.cells)
        count += cell.IsPresent() ? 1 : 0;
    return count;
}

bool HasNoMoves(const TileGrid& grid) {
    // The free tiles in scan order; any matching pair among them is a move.
    std::vector<std::size_t> free;
    free.reserve(TILES_PER_GAME);
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (grid.cells[i].IsPresent() && IsTileFree(grid, p.x, p.y, p.z))
            free.push_back(i);
    }
    // Starting b after a keeps a tile from pairing with itself; with fewer than two free tiles the
    // loops find nothing and the answer is true.
    for (std::size_t a = 0; a < free.size(); ++a) {
        for (std::size_t b = a + 1; b < free.size(); ++b) {
            if (TilesMatch(grid.cells[free[a]], grid.cells[free[b]]))
                return false;
        }
    }
    return true;
}

int ExtentX(const TileGrid& grid) {
    int w = 0;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const int x = TileGrid::PosOf(i).x;
        if (grid.cells[i].IsPresent() && w <= x)
            w = x + 2;
    }
    return w;
}

int ExtentY(const TileGrid& grid) {
    int h = 0;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const int y = TileGrid::PosOf(i).y;
        if (grid.cells[i].IsPresent() && h <= y)
            h = y + 2;
    }
    return h;
}
