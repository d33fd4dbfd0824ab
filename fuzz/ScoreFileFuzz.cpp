// The score-file reader on arbitrary bytes.
#include "game/CScoreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CScoreTable table;
    (void)table.ReadScores({data, size});
    return 0;
}
