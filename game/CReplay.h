#pragma once

#include "game/BoardTypes.h"
#include "game/CPlayGrid.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>

// A won game watched again. A score entry keeps every pair of its game with
// the kinds, so the deal and the way it was solved come back from the entry
// alone, without its layout. The board then steps through the pairs.
class CReplay {
public:
    using Moves = std::array<MoveRecord, MAX_MOVES>;

    // Whether the moves are one whole game: 144 distinct positions holding
    // four tiles of each regular kind and one of each group kind, every pair
    // matching and free on the board it was taken from, the last one leaving
    // the board empty. A damaged or hand-made score entry is not.
    static bool IsWholeGame(const Moves& moves);

    // Rebuilds the deal and goes to it. E_INVALIDARG, and nothing changes,
    // when the moves are not a whole game.
    HRESULT Open(const Moves& moves);

    // The board after the first Step() pairs came off.
    const TileGrid& Grid() const { return m_board.grid; }
    const TileGrid& Deal() const { return m_deal; }
    std::uint32_t Step() const { return m_board.moveCount; }
    bool AtEnd() const { return m_board.moveCount == MAX_MOVES; }
    // The pair taken off at step i (0 to 71).
    const MoveRecord& Move(std::uint32_t i) const { return m_moves[i]; }

    // One pair more off the board; false at the end.
    bool Forward();
    // The last pair back; false at the deal.
    bool Back();
    // The board after `step` pairs (at most 72).
    void Seek(std::uint32_t step);

private:
    // The deal the moves were played on; false when they are not a whole game.
    static bool Rebuild(const Moves& moves, TileGrid& deal);

    Moves m_moves{};
    TileGrid m_deal;
    CPlayGrid m_board;
};
