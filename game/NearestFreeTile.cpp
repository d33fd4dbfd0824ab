/*
 * Chooses a free tile for the cursor by where tile faces lie on the screen, not by grid
 * coordinates. Both searches scan the whole grid, skip empty and blocked cells and turn the others
 * into points with Centre. NearestFreeTile ranks them by their offset ahead and aside,
 * ClosestFreeTile by plain distance.
 */
#include "game/NearestFreeTile.h"

#include "game/GridRules.h"

#include <cstdlib>
#include <limits>

namespace {

struct ScreenPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// Where the tile's face lies, up to one offset common to every tile.
ScreenPoint Centre(TilePos p, const CursorAxes& axes) {
    // Grid steps are half tiles. Multiplying before halving loses less on odd sizes: 3 steps of a
    // 45-pixel tile give 67, not 3 * 22 = 66.
    const std::int64_t across = axes.portrait ? p.y : p.x;
    const std::int64_t down = axes.portrait ? p.x : p.y;
    return {across * axes.tileWidth / 2 + p.z * axes.layerShift,
            down * axes.tileHeight / 2 - p.z * axes.layerShift};
}

// The distance ahead and aside of `to` seen from `from` in the direction.
void Split(ScreenPoint from, ScreenPoint to, CursorDirection direction, std::int64_t& ahead,
           std::int64_t& aside) {
    const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
    switch (direction) {
    case CursorDirection::Left:
        ahead = -dx, aside = dy;
        break;
    case CursorDirection::Right:
        ahead = dx, aside = dy;
        break;
    case CursorDirection::Up:
        ahead = -dy, aside = dx;
        break;
    case CursorDirection::Down:
        ahead = dy, aside = dx;
        break;
    }
    aside = std::abs(aside);
}

} // namespace

TilePos NearestFreeTile(const TileGrid& grid, TilePos from, CursorDirection direction,
                        const CursorAxes& axes) {
    struct Best {
        TilePos pos;
        bool inCone = false;
        std::int64_t score = std::numeric_limits<std::int64_t>::max();
        std::int64_t aside = 0;

        // A candidate in the cone beats one outside it whatever their scores. A full tie returns
        // false, so the tile met first in grid order stays.
        bool LosesTo(bool cone, std::int64_t s, std::int64_t a) const {
            if (cone != inCone)
                return cone;
            return s < score || (s == score && a < aside);
        }
    } best;
    const bool hasFrom = from.IsInGrid();
    const ScreenPoint origin = hasFrom ? Centre(from, axes) : ScreenPoint{};
    const bool across = direction == CursorDirection::Left || direction == CursorDirection::Right;
    const bool backwards = direction == CursorDirection::Left || direction == CursorDirection::Up;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (p == from || !grid.cells[i].IsPresent() || !IsTileFree(grid, p))
            continue;
        if (!hasFrom) {
            // The farthest back first, then the topmost or leftmost of those.
            const ScreenPoint c = Centre(p, axes);
            const std::int64_t along = across ? c.x : c.y;
            const std::int64_t other = across ? c.y : c.x;
            // Negated so that the lowest score wins both ways: for Left, tiles at x 10 and 90
            // score -10 and -90, and the one at 90 is taken.
            const std::int64_t score = backwards ? -along : along;
            if (best.LosesTo(true, score, other))
                best = {p, true, score, other};
            continue;
        }
        std::int64_t ahead = 0, aside = 0;
        Split(origin, Centre(p, axes), direction, ahead, aside);
        // Tiles level with the origin or behind it are dropped, so a move always gains ground in
        // its direction.
        if (ahead <= 0)
            continue;
        const bool cone = aside <= ahead;
        // For Right, a tile 10 ahead and 4 aside scores 18 inside the cone; one 5 ahead and 6
        // aside scores 17 outside it and loses.
        const std::int64_t score = ahead + 2 * aside;
        if (best.LosesTo(cone, score, aside))
            best = {p, cone, score, aside};
    }
    return best.pos;
}

TilePos ClosestFreeTile(const TileGrid& grid, TilePos from, const CursorAxes& axes) {
    if (!from.IsInGrid())
        return TilePos::None();
    const ScreenPoint origin = Centre(from, axes);
    TilePos best;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (!grid.cells[i].IsPresent() || !IsTileFree(grid, p))
            continue;
        const ScreenPoint c = Centre(p, axes);
        const std::int64_t dx = c.x - origin.x, dy = c.y - origin.y, distance = dx * dx + dy * dy;
        // Squared distances sort like real ones, so no root is needed; on a tie the earlier cell
        // stays.
        if (distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}
