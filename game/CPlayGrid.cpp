/*
 * Deals tiles onto a layout's empty slots and keeps the removed pairs as a stack in history, with
 * moveCount as its top. RemovePair pushes a pair, UndoMove pops it, and a new deal sets the count
 * back to 0, which puts the old records out of reach of undo.
 */
#include "game/CPlayGrid.h"

#include "game/CLayout.h"
#include "game/CRandom.h"

namespace {

// Draws positions until one is an empty slot: rejection sampling over the whole grid.
void PlaceTile(TileGrid& grid, std::uint32_t kind, CRandom& random) {
    // Ends only while an empty slot is left. DealTiles ensures that through CanDeal: there are as
    // many slots as tiles, so even the last tile finds one.
    for (;;) {
        const auto x = static_cast<int>(random.RandomBelow(GRID_WIDTH));
        const auto y = static_cast<int>(random.RandomBelow(GRID_HEIGHT));
        const auto z = static_cast<int>(random.RandomBelow(GRID_LAYERS));
        TileCell& cell = grid.At(x, y, z);
        if (cell.IsEmptySlot()) {
            cell.SetKind(kind);
            return;
        }
    }
}

} // namespace

bool CPlayGrid::CanDeal(const CLayout& layout) {
    int slots = 0;
    for (const TileCell& cell : layout.grid.cells)
        slots += cell.IsEmptySlot() ? 1 : 0;
    return slots == TILES_PER_GAME;
}

HRESULT CPlayGrid::DealTiles(const CLayout& layout, CRandom& random) {
    // Checked before copying, so that a bad layout leaves the game in progress alone.
    if (!CanDeal(layout))
        return E_FAIL;

    for (std::size_t i = 0; i < grid.cells.size(); ++i)
        grid.cells[i].CopyFrom(layout.grid.cells[i]);
    for (std::uint32_t kind = 1; kind <= LAST_REGULAR_KIND; ++kind) {
        for (int n = 0; n < 4; ++n)
            PlaceTile(grid, kind, random);
    }
    for (std::uint32_t kind = FIRST_GROUP_KIND; kind <= LAST_KIND; ++kind)
        PlaceTile(grid, kind, random);
    moveCount = 0;
    return S_OK;
}

bool CPlayGrid::RemovePair(TilePos first, TilePos second) {
    // Tested before the first write, so a refused pair changes neither board nor history.
    if (moveCount >= history.size() || !first.IsInGrid() || !second.IsInGrid())
        return false;
    TileCell& a = grid.At(first);
    TileCell& b = grid.At(second);
    // Must come before the Clear calls, since undo needs the kinds.
    history[moveCount] = {first, TileCell::WithKind(a.Kind()), second, TileCell::WithKind(b.Kind())};
    a.Clear();
    b.Clear();
    ++moveCount;
    return true;
}

bool CPlayGrid::UndoMove() {
    if (moveCount == 0)
        return false;
    // moveCount names the next free slot: at 3, the last pair is in history[2]. The record itself
    // stays there until another removal overwrites it.
    --moveCount;
    const MoveRecord& move = history[moveCount];
    if (move.first.IsInGrid())
        grid.At(move.first).CopyFrom(move.firstCell);
    if (move.second.IsInGrid())
        grid.At(move.second).CopyFrom(move.secondCell);
    return true;
}
