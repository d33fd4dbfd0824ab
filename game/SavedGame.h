#pragma once

#include "game/BoardTypes.h"
#include "platform/CString.h"

#include <cstdint>
#include <span>
#include <vector>

// The contents of the saved-game file "jwcestat.dat", between the board and
// the bytes. Only a game in progress (state 1 or 2) has tiles, moves and time.
struct SavedGame {
    struct Tile {
        TilePos pos;
        std::uint8_t kind = 0;
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    std::uint32_t variant = 0;
    std::uint32_t variantExtra = 0; // stored only for variants 4 and 7
    std::uint32_t gameState = 0;
    std::vector<Tile> tiles;
    std::vector<MoveRecord> moves;
    PlayTime time;
    CString layoutId;
    CString playerName;

    static bool HasVariantExtra(std::uint32_t variant) { return variant == 4 || variant == 7; }

    std::vector<std::uint8_t> ToBytes() const;
    // False when the bytes are not a well-formed file: wrong frame, truncated,
    // values out of range.
    bool FromBytes(std::span<const std::uint8_t> bytes);
    // True when the tiles on the board and the removed pairs are together the
    // 144 tiles of one game on distinct positions, so that every undo puts a
    // tile on a free cell. A file without a game in progress passes.
    bool HoldsOneGame() const;
};
