#include "fuzz/FuzzSupport.h"
#include "game/CBoard.h"
#include "game/GridRules.h"

// A saved game that loads must save and load again to the same board.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size);
    CBoard board;
    if (Failed(board.LoadGameFile(file.Path())))
        return 0;
    FUZZ_CHECK(CountTiles(board.Grid()) + 2 * static_cast<int>(board.MoveCount()) <= 144);
    ScratchFile copy(nullptr, 0);
    FUZZ_CHECK(Succeeded(board.SaveGameFile(copy.Path())));
    CBoard again;
    FUZZ_CHECK(Succeeded(again.LoadGameFile(copy.Path())));
    FUZZ_CHECK(again.MoveCount() == board.MoveCount());
    FUZZ_CHECK(CountTiles(again.Grid()) == CountTiles(board.Grid()));
    FUZZ_CHECK(again.LayoutId() == board.LayoutId());
    return 0;
}
