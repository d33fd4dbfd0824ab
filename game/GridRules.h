#pragma once

#include "game/BoardTypes.h"

// The rules that are decided on a grid alone: free tiles, matches, counts,
// the move search and the occupied area.

// Clears kind and present of every cell.
void ClearGrid(TileGrid& grid);

// A tile is free when nothing on the layer above overlaps it and its left or
// its right side is open. Side neighbours stand two columns away, with a
// tolerance of one row.
bool IsTileFree(const TileGrid& grid, int x, int y, int z);
inline bool IsTileFree(const TileGrid& grid, TilePos p) {
    return p.IsInGrid() && IsTileFree(grid, p.x, p.y, p.z);
}

// Regular kinds match their own kind; 35..38 match each other, as do 39..42.
bool TilesMatch(TileCell a, TileCell b);
// The kind for 1..34, 35 for the first group and 39 for the second.
std::uint32_t MatchClass(std::uint32_t kind);

int CountTiles(const TileGrid& grid);
// True when the grid is empty or no two distinct free tiles match.
bool HasNoMoves(const TileGrid& grid);

// Width and height of the occupied area in cells, for centring the board.
int ExtentX(const TileGrid& grid);
int ExtentY(const TileGrid& grid);
