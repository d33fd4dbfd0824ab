#pragma once

#include "game/BoardTypes.h"

#include <array>
#include <bitset>
#include <cstdint>

// Counts the tiles of a game as they are named one by one, to tell whether
// they are the 144 tiles of one game: every position once, four tiles of each
// regular kind and one of each group kind.
class CTileTally {
public:
    // False for a position outside the grid, one named before, or no kind.
    bool Take(TilePos pos, std::uint32_t kind);
    bool IsOneGame() const;

private:
    std::bitset<GRID_CELLS> m_used;
    std::array<int, LAST_KIND + 1> m_kinds{};
};
