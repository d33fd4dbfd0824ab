#include "fuzz/FuzzSupport.h"
#include "game/CScoreTable.h"

// A score file that loads must save and load again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size);
    CScoreTable table;
    if (Failed(table.LoadScores(file.Path())))
        return 0;
    ScratchFile copy(nullptr, 0);
    FUZZ_CHECK(Succeeded(table.SaveScores(copy.Path())));
    CScoreTable again;
    FUZZ_CHECK(Succeeded(again.LoadScores(copy.Path())));
    return 0;
}
