#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The board is a grid of 30 columns, 16 rows and 5 layers. A tile covers two
// columns and two rows of its layer and is addressed by its top-left cell.
constexpr int GRID_WIDTH = 30;
constexpr int GRID_HEIGHT = 16;
constexpr int GRID_LAYERS = 5;
constexpr int GRID_CELLS = GRID_WIDTH * GRID_HEIGHT * GRID_LAYERS;

constexpr int TILES_PER_GAME = 144;
constexpr int MAX_MOVES = TILES_PER_GAME / 2;

// Kinds 1..34 come four times; 35..38 and 39..42 are two groups of single
// tiles that match within their group.
constexpr std::uint32_t LAST_REGULAR_KIND = 34;
constexpr std::uint32_t FIRST_GROUP_KIND = 35;
constexpr std::uint32_t SECOND_GROUP_KIND = 39;
constexpr std::uint32_t LAST_KIND = 42;

// A grid position. All three bytes 0xFF mean "no position".
struct TilePos {
    std::uint8_t x = 0xFF;
    std::uint8_t y = 0xFF;
    std::uint8_t z = 0xFF;

    static constexpr TilePos None() { return {}; }
    static constexpr TilePos At(int x, int y, int z) {
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(z)};
    }
    static constexpr TilePos FromPacked(std::uint32_t v) {
        return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v >> 16)};
    }

    constexpr bool IsValid() const { return !(x == 0xFF && y == 0xFF && z == 0xFF); }
    constexpr bool IsInGrid() const { return x < GRID_WIDTH && y < GRID_HEIGHT && z < GRID_LAYERS; }
    constexpr std::uint32_t Packed() const {
        return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 8 |
               static_cast<std::uint32_t>(z) << 16;
    }
    friend constexpr bool operator==(const TilePos&, const TilePos&) = default;
};

// One grid cell: kind in bits 0-5, then the present, selected, reserved and
// removing flags. An empty slot (a layout position without a tile yet) is
// present with kind 0.
struct TileCell {
    static constexpr std::uint32_t KIND_MASK = 0x3F;
    static constexpr std::uint32_t PRESENT = 1u << 6;
    static constexpr std::uint32_t SELECTED = 1u << 7;
    static constexpr std::uint32_t RESERVED = 1u << 8;
    static constexpr std::uint32_t REMOVING = 1u << 9;
    static constexpr std::uint32_t COPY_MASK = 0x3FF; // kind and all four flags
    static constexpr std::uint32_t CLEAR_MASK = 0x7F; // kind and present

    std::uint32_t bits = 0;

    static constexpr TileCell WithKind(std::uint32_t kind) { return {(kind & KIND_MASK) | PRESENT}; }

    constexpr std::uint32_t Kind() const { return bits & KIND_MASK; }
    constexpr bool IsPresent() const { return (bits & PRESENT) != 0; }
    constexpr bool IsSelected() const { return (bits & SELECTED) != 0; }
    constexpr bool IsRemoving() const { return (bits & REMOVING) != 0; }
    constexpr bool IsEmptySlot() const { return IsPresent() && Kind() == 0; }

    constexpr void SetKind(std::uint32_t kind) { bits = (bits & ~KIND_MASK) | (kind & KIND_MASK) | PRESENT; }
    constexpr void CopyFrom(TileCell source) { bits = (bits & ~COPY_MASK) | (source.bits & COPY_MASK); }
    // Removes the tile or slot; the other flags mean nothing on an absent cell.
    constexpr void Clear() { bits &= ~CLEAR_MASK; }
    constexpr void MakeEmptySlot() {
        Clear();
        bits |= PRESENT;
    }
    constexpr void SetSelected(bool on) { bits = on ? bits | SELECTED : bits & ~SELECTED; }
    constexpr void SetRemoving(bool on) { bits = on ? bits | REMOVING : bits & ~REMOVING; }

    friend constexpr bool operator==(const TileCell&, const TileCell&) = default;
};

// One removed pair, as it was before the removal (kind and present bit only).
struct MoveRecord {
    TilePos first;
    TileCell firstCell;
    TilePos second;
    TileCell secondCell;

    static constexpr MoveRecord Empty() { return {}; }
    friend constexpr bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

// Elapsed play time; times compare by their total in seconds.
struct PlayTime {
    std::int8_t days = 0;
    std::int8_t hours = 0;
    std::int8_t minutes = 0;
    std::int8_t seconds = 0;

    constexpr std::int32_t TotalSeconds() const {
        return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    }
    friend constexpr bool operator==(const PlayTime&, const PlayTime&) = default;
};

// The cells of one grid, column-major with the layer fastest. Walking the
// array in order is the scan order of every full pass over the grid.
struct TileGrid {
    std::array<TileCell, GRID_CELLS> cells{};

    static constexpr std::size_t Index(int x, int y, int z) {
        return static_cast<std::size_t>((x * GRID_HEIGHT + y) * GRID_LAYERS + z);
    }
    static constexpr TilePos PosOf(std::size_t index) {
        return TilePos::At(static_cast<int>(index / (GRID_HEIGHT * GRID_LAYERS)),
                           static_cast<int>(index / GRID_LAYERS % GRID_HEIGHT),
                           static_cast<int>(index % GRID_LAYERS));
    }

    TileCell& At(int x, int y, int z) { return cells[Index(x, y, z)]; }
    const TileCell& At(int x, int y, int z) const { return cells[Index(x, y, z)]; }
    TileCell& At(TilePos p) { return At(p.x, p.y, p.z); }
    const TileCell& At(TilePos p) const { return At(p.x, p.y, p.z); }
};
