/*
 * Ticks off each named cell and counts tiles per kind, so a finished set can be checked against
 * the make-up of one game.
 */
#include "game/CTileTally.h"

bool CTileTally::Take(TilePos pos, std::uint32_t kind) {
    if (!pos.IsInGrid() || kind < 1 || kind > LAST_KIND)
        return false;
    const std::size_t index = TileGrid::Index(pos.x, pos.y, pos.z);
    if (m_used.test(index))
        return false;
    m_used.set(index);
    ++m_kinds[kind];
    return true;
}

bool CTileTally::IsOneGame() const {
    for (std::uint32_t kind = 1; kind <= LAST_KIND; ++kind) {
        if (m_kinds[kind] != (kind <= LAST_REGULAR_KIND ? 4 : 1))
            return false;
    }
    return true;
}
