#include "gfx/CDisplay.h"

#include "platform/DeviceProfile.h"
#include "platform/headless/CHeadlessScreen.h"

#include <benchmark/benchmark.h>

namespace {

struct NoOwner : IDisplayOwner {
    HRESULT OnDisplaySize(std::int32_t, std::int32_t, std::int32_t) override { return S_OK; }
    void ComposeDisplayArea(CSurface&, const Rect&) override {}
};

// Converting the whole 480 x 640 screen, per output depth and requested rotation:
// what a full redraw (a new screen, a turn of the display) costs.
void BM_FlushWholeScreen(benchmark::State& state) {
    DeviceProfile device;
    device.depth = static_cast<std::int32_t>(state.range(0));
    SetDeviceProfile(device);
    CHeadlessScreen screen;
    NoOwner owner;
    CDisplay display(&screen, &owner);
    display.SetGeometry(device.width, device.height, static_cast<std::int32_t>(state.range(1)));
    Rect all;
    display.GetLogicalRect(all);
    for (auto _ : state) {
        display.AddDirtyRect(all);
        display.Flush();
        display.Present();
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
    display.SetGeometry(480, 640, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        display.AddDirtyRect({40, 200, 440, 260});
        display.Flush();
        display.Present();
    }
}
BENCHMARK(BM_FlushButton)->Arg(0)->Arg(90);

} // namespace
