#include "gfx/CDisplay.h"

#include "platform/DeviceProfile.h"
#include "platform/headless/CHeadlessScreen.h"

#include <benchmark/benchmark.h>

namespace {

struct NoOwner : IDisplayOwner {
    HRESULT OnDisplaySize(std::int32_t, std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT ComposeDisplayArea(CSurface&, const Rect&) override { return S_OK; }
};

// A failed step leaves no figure to report.
bool Ok(benchmark::State& state, HRESULT hr) {
    if (Failed(hr))
        state.SkipWithError("a display step failed");
    return Succeeded(hr);
}

// One frame of the display: the change, its conversion and presenting it.
bool Frame(benchmark::State& state, CDisplay& display, const Rect& change) {
    return Ok(state, display.AddDirtyRect(change)) && Ok(state, display.Flush()) &&
           Ok(state, display.Present());
}

// Converting the whole 480 x 640 screen, per output depth and requested rotation:
// what a full redraw (a new screen, a turn of the display) costs.
void BM_FlushWholeScreen(benchmark::State& state) {
    DeviceProfile device;
    device.depth = static_cast<std::int32_t>(state.range(0));
    SetDeviceProfile(device);
    CHeadlessScreen screen;
    NoOwner owner;
    CDisplay display(&screen, &owner);
    Rect all;
    if (!Ok(state,
            display.SetGeometry(device.width, device.height, static_cast<std::int32_t>(state.range(1)))) ||
        !Ok(state, display.GetLogicalRect(all)))
        return;
    for (auto _ : state) {
        if (!Frame(state, display, all))
            break;
    }
    state.SetItemsProcessed(state.iterations() * all.Width() * all.Height());
}
BENCHMARK(BM_FlushWholeScreen)->ArgsProduct({{16, 24, 32}, {0, 90, 270}});

// A button's worth of change: the common frame.
void BM_FlushButton(benchmark::State& state) {
    SetDeviceProfile(DeviceProfile{});
    CHeadlessScreen screen;
    NoOwner owner;
    CDisplay display(&screen, &owner);
    if (!Ok(state, display.SetGeometry(480, 640, static_cast<std::int32_t>(state.range(0)))))
        return;
    for (auto _ : state) {
        if (!Frame(state, display, {40, 200, 440, 260}))
            break;
    }
}
BENCHMARK(BM_FlushButton)->Arg(0)->Arg(90);

} // namespace
