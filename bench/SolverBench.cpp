/*
 * Measures how a solver copes with real deals, layout by layout. A static initializer gathers the
 * layouts and registers one benchmark for each before main runs. Each benchmark first deals its
 * boards outside the timed loop, then solves them one by one, timing each call itself, and reports
 * percentages, time percentiles and work as counters.
 */
#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/LayoutFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t SEEDS = 1000;

// Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500. Time the
// thread spends waiting or preempted is not counted, so a busy machine disturbs the figures less.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Nearest-rank lookup in a sorted copy, so the caller's order stays. Of 1000 values, p = 0.5 gives
// index 500, 0.99 gives 989 and 1.0 gives 999. The list must not be empty, since size() - 1 would
// wrap around.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

// The deals of seeds 1..1000 as the game makes them, each decided once per
// iteration. CPU time per deal, on this thread only.
void SolveDeals(benchmark::State& state, const CLayout& layout) {
    std::vector<CPlayGrid> deals;
    for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
        // A fresh generator per seed makes each deal depend on its seed alone, not on the deals
        // before it.
        CRandom random(seed);
        CBoard board(nullptr, nullptr, &random);
        board.Layout() = layout;
        if (Failed(board.StartNewGame())) {
            state.SkipWithError("the layout cannot be dealt");
            return;
        }
        deals.push_back(board.PlayGrid());
    }
    CSolver solver;
    std::vector<double> ms(deals.size());
    std::size_t decided = 0, winnable = 0;
    std::uint64_t work = 0;
    for (auto _ : state) {
        // Reset on every pass, so that the counters describe one pass over the deals and not a
        // sum; ms is overwritten in the same way.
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
    // The share is taken of all deals, not just of the decided ones.
    state.counters["winnable_%"] = 100.0 * static_cast<double>(winnable) / n;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["work/deal"] = static_cast<double>(work) / n;
}

// One benchmark per layout: the built-in one and every shipped layout file.
const bool REGISTERED = [] {
    // Static because the registered lambdas keep pointers into this vector and run long after this
    // initializer has returned. The pointers are taken only once the vector is full, as growth
    // could move the layouts.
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
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, leaving just the built-in layout.
    for (const auto& entry : std::filesystem::directory_iterator(JW_PROGRAM_DIR "layouts", ec)) {
        if (entry.path().extension() == ".jwl")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the benchmarks in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        CLayout layout;
        if (Succeeded(LoadLayoutFile(layout, CString::FromUtf8(file.string())))) {
            layouts.push_back(layout);
            names.push_back(file.stem().string());
        }
    }
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const CLayout* layout = &layouts[i];
        benchmark::RegisterBenchmark(("BM_SolveDeals/" + names[i]).c_str(),
                                     [layout](benchmark::State& s) { SolveDeals(s, *layout); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
