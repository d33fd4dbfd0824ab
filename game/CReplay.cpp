/*
 * Turns a stored list of pairs back into the deal and steps a board through it. Rebuild puts the
 * tiles of all moves on one grid, then plays the moves on a copy to prove their order possible.
 * Open keeps the deal, and Forward and Back move the board, with moveCount as the place in
 * m_moves.
 */
#include "game/CReplay.h"

#include "game/CTileTally.h"
#include "game/GridRules.h"

#include <utility>

bool CReplay::Rebuild(const Moves& moves, TileGrid& deal) {
    CTileTally tally;
    TileGrid grid;
    for (const MoveRecord& move : moves) {
        const std::pair<TilePos, TileCell> halves[] = {{move.first, move.firstCell},
                                                       {move.second, move.secondCell}};
        for (const auto& [pos, cell] : halves) {
            if (!cell.IsPresent() || !tally.Take(pos, cell.Kind()))
                return false;
            grid.At(pos).SetKind(cell.Kind());
        }
        if (!TilesMatch(move.firstCell, move.secondCell))
            return false;
    }
    if (!tally.IsOneGame())
        return false;
    // Play it through: each pair must have been free where it was taken.
    TileGrid board = grid;
    for (const MoveRecord& move : moves) {
        if (!IsTileFree(board, move.first) || !IsTileFree(board, move.second))
            return false;
        board.At(move.first).Clear();
        board.At(move.second).Clear();
    }
    if (CountTiles(board) != 0)
        return false;
    // Written only now, so a refused list leaves the caller's grid untouched.
    deal = grid;
    return true;
}

bool CReplay::IsWholeGame(const Moves& moves) {
    TileGrid deal;
    return Rebuild(moves, deal);
}

HRESULT CReplay::Open(const Moves& moves) {
    TileGrid deal;
    if (!Rebuild(moves, deal))
        return E_INVALIDARG;
    m_moves = moves;
    m_deal = deal;
    m_board = CPlayGrid{};
    m_board.grid = deal;
    return S_OK;
}

bool CReplay::Forward() {
    if (AtEnd())
        return false;
    const MoveRecord& move = m_moves[m_board.moveCount];
    return m_board.RemovePair(move.first, move.second);
}

bool CReplay::Back() {
    return m_board.UndoMove();
}

void CReplay::Seek(std::uint32_t step) {
    // Starts over from the deal when that takes fewer steps: from 60 to 10 it goes 10 forward, not
    // 50 back; from 60 to 40 it walks 20 back.
    if (step < m_board.moveCount / 2) {
        m_board.grid = m_deal;
        m_board.moveCount = 0;
    }
    while (m_board.moveCount > step && Back()) {
    }
    // Forward fails at the end, so a step beyond 72 stops there.
    while (m_board.moveCount < step && Forward()) {
    }
}
