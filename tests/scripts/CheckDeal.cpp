// Checks the board of a saved game against the deal of a run with --seed S:
// prints "plain" when it is the plain first deal on the layout (deal until a
// pair of free tiles matches), "other" when it is not, and "winnable" when
// the solver proves it can be cleared. Given a pair of places, it also prints
// "safe" when the pair is a move on that board and the solver proves the
// board it leaves winnable. The runs of tests/scripts/solver_runs.py use it.
//
// usage: jw_check_deal SEED SAVED_GAME [X Y Z X Y Z]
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
    if (argc != 3 && argc != 9) {
        std::fprintf(stderr, "usage: jw_check_deal SEED SAVED_GAME [X Y Z X Y Z]\n");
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
    SeedRandomGenerator(seed);
    CPlayGrid plain;
    do {
        if (Failed(plain.DealTiles(layout, ProgramRandom())))
            return 2;
    } while (HasNoMoves(plain.grid));
    std::printf("%s\n", plain.grid.cells == board.cells ? "plain" : "other");

    CSolver solver;
    SolveResult result;
    if (Succeeded(solver.Solve(board, result)) && result.verdict == SolveVerdict::Winnable)
        std::printf("winnable\n");
    if (argc == 9) {
        const auto at = [&](int i) {
            return TilePos::At(std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        };
        const TilePos a = at(3), b = at(6);
        if (a != b && IsTileFree(board, a) && IsTileFree(board, b) && TilesMatch(board.At(a), board.At(b))) {
            board.At(a).Clear();
            board.At(b).Clear();
            if (Succeeded(solver.Solve(board, result)) && result.verdict == SolveVerdict::Winnable)
                std::printf("safe\n");
        }
    }
    return 0;
}
