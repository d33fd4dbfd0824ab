#include "BenchSupport.h"

#include "gfx/CDisplay.h"
#include "platform/DeviceProfile.h"
#include "platform/headless/CHeadlessScreen.h"

#include <cstring>
#include <vector>

namespace {

using bench::Ok;

struct NoOwner : IDisplayOwner {
    HRESULT OnDisplaySize(std::int32_t, std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT ComposeDisplayArea(CSurface&, const Rect&) override { return S_OK; }
};

// The effective rotation e comes from the system's and the requested one:
// 180 only from a system already turned by 90 and a request of 90.
DeviceProfile ProfileFor(std::int32_t depth, std::int32_t effective) {
    DeviceProfile device;
    device.depth = depth;
    device.systemRotation = effective == 180 ? 90 : 0;
    return device;
}

std::int32_t RequestFor(std::int32_t effective) {
    return effective == 180 ? 90 : effective;
}

// Converting the whole 480 x 640 screen (a new screen, a turn of the display),
// per output depth (8: format 1, 16: 3, 24: 4, 32: 5) and effective rotation.
// Only Flush: the present list is dropped without copying it anywhere.
void BM_FlushWholeScreen(benchmark::State& state) {
    const auto depth = static_cast<std::int32_t>(state.range(0));
    const auto rotation = static_cast<std::int32_t>(state.range(1));
    const DeviceProfile device = ProfileFor(depth, rotation);
    NoOwner owner;
    CDisplay display(nullptr, &owner, device);
    Rect all;
    if (!Ok(state, display.SetGeometry(device.width, device.height, RequestFor(rotation))) ||
        !Ok(state, display.GetLogicalRect(all)))
        return;
    if (display.GetEffectiveRotation() != rotation) {
        state.SkipWithError("not the rotation asked for");
        return;
    }
    for (auto _ : state) {
        if (!Ok(state, display.AddDirtyRect(all)) || !Ok(state, display.Flush()) ||
            !Ok(state, display.BlitTo(nullptr)))
            break;
        benchmark::DoNotOptimize(display.GetOutputImage().bits);
    }
    const std::int64_t pixels = std::int64_t(all.Width()) * all.Height();
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * CDisplay::BytesPerPixel(display.GetOutputFormat()));
}
BENCHMARK(BM_FlushWholeScreen)->ArgsProduct({{8, 16, 24, 32}, {0, 90, 180, 270}});

// What Flush is measured against: a memcpy of the same number of output bytes
// (bytes per pixel 1, 2, 3, 4), from one 480 x 640 image to another.
void BM_MemcpyOutput(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(480 * 640 * state.range(0));
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyOutput)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

// A button's worth of change, converted and presented: the common frame.
void BM_FlushButton(benchmark::State& state) {
    CHeadlessScreen screen;
    NoOwner owner;
    CDisplay display(&screen, &owner, DeviceProfile{});
    if (!Ok(state, display.SetGeometry(480, 640, static_cast<std::int32_t>(state.range(0)))))
        return;
    for (auto _ : state) {
        if (!Ok(state, display.AddDirtyRect({40, 200, 440, 260})) || !Ok(state, display.Flush()) ||
            !Ok(state, display.Present()))
            break;
    }
}
BENCHMARK(BM_FlushButton)->Arg(0)->Arg(90);

} // namespace
