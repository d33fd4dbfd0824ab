// Checks the board of a saved game against the deal of a run with --seed S:
// prints "plain" when it is the plain first deal on the layout (deal until a
// pair of free tiles matches), "other" when it is not, and "winnable" when
// the solver proves it can be cleared. The runs of tests/scripts/solver_runs.py
// use it.
//
// usage: jw_check_deal SEED SAVED_GAME
// The exit status is 2 when the file cannot be read.

#include "game/CPlayGrid.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"
#include "game/SavedGame.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jw_check_deal SEED SAVED_GAME\n");
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    std::vector<std::uint8_t> bytes;
    SavedGame saved;
    if (Failed(ReadWholeFile(CString::FromUtf8(argv[2]), bytes)) || !saved.FromBytes(bytes)) {
        std::fprintf(stderr, "jw_check_deal: cannot read %s\n", argv[2]);
        return 2;
    }
    TileGrid board;
    for (const SavedGame::Tile& t : saved.tiles)
        board.At(t.pos).SetKind(t.kind);

    // The plain deal, on the program's generator seeded as the run was.
    CLayout layout;
    if (Failed(LoadBuiltInLayout(layout, nullptr)))
        return 2;
    CRandom random(seed);
    CPlayGrid plain;
    do {
        if (Failed(plain.DealTiles(layout, random)))
            return 2;
    } while (HasNoMoves(plain.grid));
    std::printf("%s\n", plain.grid.cells == board.cells ? "plain" : "other");

    CSolver solver;
    SolveResult result;
    if (Succeeded(solver.Solve(board, result)) && result.verdict == SolveVerdict::Winnable)
        std::printf("winnable\n");
    return 0;
}
