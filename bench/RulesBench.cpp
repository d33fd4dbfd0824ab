#include "BenchSupport.h"

#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"

#include <string>

// The deal and the move search on every shipped layout: the built-in one
// (range 0) and the files in the program folder's layouts/ (range 1 and on).

namespace {

using bench::Ok;

const char* const LAYOUT_FILES[] = {nullptr,     "bridge.jwl", "butterfly.jwl", "fortress.jwl",
                                    "lotus.jwl", "pagoda.jwl", "peaks.jwl"};

HRESULT LoadShipped(std::int64_t index, CLayout& layout) {
    const char* file = LAYOUT_FILES[index];
    if (!file)
        return LoadBuiltInLayout(layout, nullptr);
    return LoadLayoutFile(layout, bench::ProgramFolder() + u"layouts/" + CString::FromUtf8(file));
}

void Label(benchmark::State& state) {
    const char* file = LAYOUT_FILES[state.range(0)];
    state.SetLabel(file ? file : "built-in");
}

void BM_StartNewGame(benchmark::State& state) {
    CLayout layout;
    if (!Ok(state, LoadShipped(state.range(0), layout)))
        return;
    CRandom random(1);
    CBoard board(nullptr, nullptr, &random);
    for (auto _ : state) {
        if (!Ok(state, board.StartNewGame(layout, u"bench")))
            break;
    }
    Label(state);
}

// The move search on the board of a fresh deal, as after every removal.
void BM_HasNoMoves(benchmark::State& state) {
    CLayout layout;
    if (!Ok(state, LoadShipped(state.range(0), layout)))
        return;
    CRandom random(1);
    CBoard board(nullptr, nullptr, &random);
    if (!Ok(state, board.StartNewGame(layout, u"bench")))
        return;
    const TileGrid grid = board.Grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(HasNoMoves(grid));
    Label(state);
}

} // namespace

BENCHMARK(BM_StartNewGame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasNoMoves)->DenseRange(0, 6);
