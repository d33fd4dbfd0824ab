// The saved-game reader on arbitrary bytes: it must reject or accept, never
// crash, and what it accepts must write back to a file it accepts again.
#include "game/SavedGame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SavedGame game;
    if (!game.FromBytes({data, size}))
        return 0;
    game.HoldsOneGame();
    SavedGame again;
    if (!again.FromBytes(game.ToBytes()))
        std::abort();
    return 0;
}
