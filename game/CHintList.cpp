#include "game/CHintList.h"

#include "game/GridRules.h"

namespace {

constexpr std::size_t kClasses = kLastKind;
constexpr std::size_t kSlotsPerClass = 4;

} // namespace

void CHintList::Build(const TileGrid& grid) {
    std::array<std::array<TilePos, kSlotsPerClass>, kClasses> buckets{};
    std::array<std::uint32_t, kClasses> counts{};
    for (int z = 0; z < kGridLayers; ++z) {
        for (int x = 0; x < kGridWidth; ++x) {
            for (int y = 0; y < kGridHeight; ++y) {
                if (!IsTileFree(grid, x, y, z))
                    continue;
                const std::uint32_t matchClass = MatchClass(grid.At(x, y, z).Kind());
                if (matchClass < 1 || matchClass > kClasses)
                    continue;
                const std::size_t c = matchClass - 1;
                // A board that is not a real deal may hold more than four of a class.
                if (counts[c] < kSlotsPerClass)
                    buckets[c][counts[c]] = TilePos::At(x, y, z);
                ++counts[c];
            }
        }
    }
    m_count = 0;
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (counts[c] >= 2)
            m_list[m_count++] = buckets[c][0];
    }
    m_cursor = 0;
}

TilePos CHintList::Next() {
    if (m_count == 0)
        return TilePos::None();
    if (m_cursor >= m_count)
        m_cursor = 0;
    return m_list[m_cursor++];
}
