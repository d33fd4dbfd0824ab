#include "BenchSupport.h"

#include "app/CGameApp.h"
#include "platform/headless/CHeadlessScreen.h"
#include "services/CGraphics.h"
#include "services/CSettings.h"

#include <memory>

// Loading at start-up, on the 480 x 640 screen at 192 dpi: one tile set's 45
// pictures, and the whole of LoadData (language, stored files, fonts, tile
// set, catalogues) in a program made afresh for each run.

namespace {

using bench::Ok;

void BM_LoadTileSet(benchmark::State& state) {
    CSettings settings(bench::ProgramFolder());
    CGraphics graphics(settings, bench::ProgramFolder());
    graphics.SetDpi(192, 192);
    if (!Ok(state, graphics.SetPortrait(true)))
        return;
    const CString package = bench::ProgramFolder() + u"default.jwt";
    for (auto _ : state) {
        if (!Ok(state, graphics.LoadTileSet(package)))
            break;
    }
}
BENCHMARK(BM_LoadTileSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadData(benchmark::State& state) {
    bench::UseScratchHome();
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<CHeadlessScreen>();
        auto app = std::make_unique<CGameApp>(CGameApp::Setup{bench::ProgramFolder()});
        const bool made = Ok(state, app->CreateMainWindow({}, screen.get()));
        state.ResumeTiming();
        if (!made || !Ok(state, app->LoadData()))
            break;
        state.PauseTiming();
        app->DetachScreen();
        app.reset();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
