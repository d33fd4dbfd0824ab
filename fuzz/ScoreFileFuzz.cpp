// The score-file reader on arbitrary bytes, and the replay of every entry it takes.
#include "game/CReplay.h"
#include "game/CScoreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CScoreTable table;
    if (Failed(table.ReadScores({data, size})))
        return 0;
    for (std::size_t r = 0; r < table.RecordCount(); ++r) {
        for (const CScoreEntry& entry : table.Record(r).entries) {
            CReplay replay;
            if (!entry.empty && Succeeded(replay.Open(entry.moves)))
                replay.Seek(MAX_MOVES);
        }
    }
    return 0;
}
