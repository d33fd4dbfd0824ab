/*
 * Sorts the free tiles of a board into match classes, keeps in class order the first tile found of
 * each class that has two or more, and hands these positions out in a ring.
 */
#include "game/CHintList.h"

#include "game/GridRules.h"

namespace {

constexpr std::size_t CLASSES = LAST_KIND;
constexpr std::size_t SLOTS_PER_CLASS = 4;

} // namespace

void CHintList::Build(const TileGrid& grid) {
    std::array<std::array<TilePos, SLOTS_PER_CLASS>, CLASSES> buckets{};
    std::array<std::uint32_t, CLASSES> counts{};
    for (int z = 0; z < GRID_LAYERS; ++z) {
        for (int x = 0; x < GRID_WIDTH; ++x) {
            for (int y = 0; y < GRID_HEIGHT; ++y) {
                if (!IsTileFree(grid, x, y, z))
                    continue;
                const std::uint32_t matchClass = MatchClass(grid.At(x, y, z).Kind());
                if (matchClass < 1 || matchClass > CLASSES)
                    continue;
                const std::size_t c = matchClass - 1;
                // A board that is not a real deal may hold more than four of a class.
                if (counts[c] < SLOTS_PER_CLASS)
                    buckets[c][counts[c]] = TilePos::At(x, y, z);
                ++counts[c];
            }
        }
    }
    m_count = 0;
    for (std::size_t c = 0; c < CLASSES; ++c) {
        if (counts[c] >= 2)
            m_list[m_count++] = buckets[c][0];
    }
    m_cursor = 0;
}

TilePos CHintList::Next() {
    if (m_count == 0)
        return TilePos::None();
    // The cursor rests past the last hint until the next call: with three hints, the fourth call
    // wraps, returns hint 0 and leaves the cursor at 1.
    if (m_cursor >= m_count)
        m_cursor = 0;
    return m_list[m_cursor++];
}
