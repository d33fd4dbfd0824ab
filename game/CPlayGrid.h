#pragma once

#include "game/BoardTypes.h"
#include "platform/Status.h"

class CLayout;
class CRandom;

// The dealt board and the history of removed pairs, which undo walks back.
class CPlayGrid {
public:
    TileGrid grid;
    std::array<MoveRecord, MAX_MOVES> history{};
    std::uint32_t moveCount = 0;

    // A layout can be dealt when it holds exactly 144 empty slots (a position
    // listed twice is one slot).
    static bool CanDeal(const CLayout& layout);

    // Puts the 144 tiles on the layout's slots at random. Fails with E_FAIL,
    // and leaves this grid as it was, when the layout does not hold exactly
    // 144 empty slots.
    HRESULT DealTiles(const CLayout& layout, CRandom& random);

    // Records the pair in the next history slot and takes both tiles off.
    // False only when the history is full.
    bool RemovePair(TilePos first, TilePos second);

    // Puts the last removed pair back; false when there is nothing to undo.
    bool UndoMove();
};
