#pragma once

#include "game/BoardTypes.h"

#include <array>
#include <cstdint>

// The hints the hint button cycles through: one free tile for every match
// class that has at least one free pair, regular kinds first. The game screen
// owns it and rebuilds it after every change of the board.
class CHintList {
public:
    void Build(const TileGrid& grid);

    std::uint32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::uint32_t Cursor() const { return m_cursor; }
    TilePos At(std::uint32_t i) const { return i < m_count ? m_list[i] : TilePos::None(); }

    // The next hint, starting again at the first after the last; no position
    // when the list is empty.
    TilePos Next();

private:
    std::array<TilePos, TILES_PER_GAME> m_list{};
    std::uint32_t m_count = 0;
    std::uint32_t m_cursor = 0;
};
