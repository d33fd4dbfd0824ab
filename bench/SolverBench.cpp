#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Seeds of the deals on every layout, of the long run on the built-in one, and
// of the dead ends on every layout.
constexpr std::uint32_t SEEDS = 1000;
constexpr std::uint32_t LONG_RUN_SEEDS = 20000;

// Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500. Time the
// thread spends waiting or preempted is not counted, so a busy machine disturbs the figures less.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

void ReportTimes(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}

// The first deal of seed `seed` as the game makes it (--seed N), and the
// generator as the deal left it.
bool DealOf(const CLayout& layout, std::uint32_t seed, CRandom& random, CPlayGrid& deal) {
    random.Seed(seed);
    CBoard board(nullptr, nullptr, &random);
    board.Layout() = layout;
    if (Failed(board.StartNewGame()))
        return false;
    deal = board.PlayGrid();
    return true;
}

// A player who takes any pair of free tiles at random; false when the board
// is cleared rather than stuck.
bool PlayToDeadEnd(CPlayGrid& game, CRandom& random) {
    std::vector<TilePos> free;
    std::vector<std::pair<TilePos, TilePos>> pairs;
    for (;;) {
        free.clear();
        pairs.clear();
        for (std::size_t i = 0; i < game.grid.cells.size(); ++i) {
            if (game.grid.cells[i].IsPresent() && IsTileFree(game.grid, TileGrid::PosOf(i)))
                free.push_back(TileGrid::PosOf(i));
        }
        for (std::size_t a = 0; a < free.size(); ++a) {
            for (std::size_t b = a + 1; b < free.size(); ++b) {
                if (TilesMatch(game.grid.At(free[a]), game.grid.At(free[b])))
                    pairs.emplace_back(free[a], free[b]);
            }
        }
        if (pairs.empty())
            return CountTiles(game.grid) != 0;
        const auto [first, second] = pairs[random.RandomBelow(static_cast<std::uint32_t>(pairs.size()))];
        (void)game.RemovePair(first, second);
    }
}

// The deals of seeds 1..`seeds`, each decided once. CPU time per deal, on
// this thread only.
void SolveDeals(benchmark::State& state, const CLayout& layout, std::uint32_t seeds) {
    std::vector<CPlayGrid> deals(seeds);
    CRandom random;
    for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        if (!DealOf(layout, seed, random, deals[seed - 1])) {
            state.SkipWithError("the layout cannot be dealt");
            return;
        }
    }
    CSolver solver;
    std::vector<double> ms(deals.size());
    std::size_t decided = 0, winnable = 0;
    std::uint64_t work = 0;
    for (auto _ : state) {
        decided = winnable = 0;
        work = 0;
        for (std::size_t i = 0; i < deals.size(); ++i) {
            SolveResult result;
            const double start = ThreadCpuMs();
            const HRESULT hr = solver.Solve(deals[i].grid, result);
            ms[i] = ThreadCpuMs() - start;
            benchmark::DoNotOptimize(hr);
            decided += result.verdict != SolveVerdict::Unknown ? 1 : 0;
            winnable += result.verdict == SolveVerdict::Winnable ? 1 : 0;
            work += result.work;
        }
    }
    const double n = static_cast<double>(deals.size());
    state.counters["decided_%"] = 100.0 * static_cast<double>(decided) / n;
    state.counters["undecided"] = static_cast<double>(deals.size() - decided);
    state.counters["winnable_%"] = 100.0 * static_cast<double>(winnable) / n;
    ReportTimes(state, ms);
    state.counters["work/deal"] = static_cast<double>(work) / n;
}

// The dead ends that random play reaches from the deals of seeds 1..1000 of
// each layout given (the deal's generator plays on), each put to the undo
// advice of the no-moves question. Answered: a count of undos or the proof
// that the deal is lost.
void AdviseDeadEnds(benchmark::State& state, std::vector<const CLayout*> layouts) {
    std::vector<CPlayGrid> ends;
    CRandom random;
    for (const CLayout* layout : layouts) {
        for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
            CPlayGrid game;
            if (!DealOf(*layout, seed, random, game)) {
                state.SkipWithError("a layout cannot be dealt");
                return;
            }
            if (PlayToDeadEnd(game, random))
                ends.push_back(game);
        }
    }
    CSolver solver(CSolver::DEFAULT_BUDGET, 16);
    std::vector<double> ms(ends.size());
    std::size_t counted = 0, lost = 0;
    std::uint64_t work = 0, undos = 0;
    for (auto _ : state) {
        counted = lost = 0;
        work = undos = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            UndoAdvice advice;
            const double start = ThreadCpuMs();
            const HRESULT hr = solver.FindWinnableUndo(ends[i], advice);
            ms[i] = ThreadCpuMs() - start;
            benchmark::DoNotOptimize(hr);
            counted += advice.verdict == SolveVerdict::Winnable ? 1 : 0;
            lost += advice.verdict == SolveVerdict::NotWinnable ? 1 : 0;
            undos += advice.undos;
            work += advice.work;
        }
    }
    const double n = static_cast<double>(std::max<std::size_t>(ends.size(), 1));
    state.counters["dead_ends"] = static_cast<double>(ends.size());
    state.counters["answered_%"] = 100.0 * static_cast<double>(counted + lost) / n;
    state.counters["unanswered"] = static_cast<double>(ends.size() - counted - lost);
    state.counters["lost_deal_%"] = 100.0 * static_cast<double>(lost) / n;
    state.counters["undos/count"] =
        static_cast<double>(undos) / static_cast<double>(std::max<std::size_t>(counted, 1));
    ReportTimes(state, ms);
    state.counters["work/end"] = static_cast<double>(work) / n;
}

// Per layout, the built-in one and every shipped layout file: its deals and
// its dead ends; then the long run of deals on the built-in layout and the
// dead ends of all layouts together.
const bool REGISTERED = [] {
    static std::vector<CLayout> layouts;
    static std::vector<std::string> names;
    layouts.reserve(64);
    CLayout builtIn;
    if (Succeeded(LoadBuiltInLayout(builtIn, nullptr))) {
        layouts.push_back(builtIn);
        names.push_back("built-in");
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(JW_PROGRAM_DIR "layouts", ec)) {
        if (entry.path().extension() == ".jwl")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        CLayout layout;
        if (Succeeded(LoadLayoutFile(layout, CString::FromUtf8(file.string())))) {
            layouts.push_back(layout);
            names.push_back(file.stem().string());
        }
    }
    std::vector<const CLayout*> all;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const CLayout* layout = &layouts[i];
        all.push_back(layout);
        benchmark::RegisterBenchmark(("BM_SolveDeals/" + names[i]).c_str(),
                                     [layout](benchmark::State& s) { SolveDeals(s, *layout, SEEDS); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const CLayout* layout = &layouts[i];
        benchmark::RegisterBenchmark(("BM_UndoAdvice/" + names[i]).c_str(),
                                     [layout](benchmark::State& s) { AdviseDeadEnds(s, {layout}); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    if (!layouts.empty() && names.front() == "built-in") {
        const CLayout* first = &layouts.front();
        benchmark::RegisterBenchmark("BM_SolveDeals/built-in-20000",
                                     [first](benchmark::State& s) { SolveDeals(s, *first, LONG_RUN_SEEDS); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    if (!layouts.empty()) {
        benchmark::RegisterBenchmark("BM_UndoAdvice/every-layout",
                                     [all](benchmark::State& s) { AdviseDeadEnds(s, all); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
