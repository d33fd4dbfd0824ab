#include "BenchSupport.h"

#include "platform/CPictureScaler.h"

#include <cstdint>
#include <vector>

namespace {

// The window's share of a frame: the 480 x 640 output image (32-bit) drawn
// upright into window pixels of the given place, whole (a new window size, a
// turn, the first frame) or as a tile's changed rectangle, per effective
// rotation. Zoom 1 and 2 are whole multiples; 1440 x 1080 is the landscape
// screen full screen on a 1920 x 1080 desktop (2.25 times), 1100 x 825 a
// resized window.
void BM_ScalePicture(benchmark::State& state) {
    const auto placeW = static_cast<std::int32_t>(state.range(0));
    const auto placeH = static_cast<std::int32_t>(state.range(1));
    const auto rotation = static_cast<std::int32_t>(state.range(2));
    const bool tile = state.range(3) != 0;
    constexpr std::int32_t W = 480, H = 640;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(W) * H);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    const OutputImage image{reinterpret_cast<const std::uint8_t*>(bits.data()), W, H, W * 4, FORMAT_XRGB32};
    std::vector<std::uint32_t> window(static_cast<std::size_t>(placeW) * placeH);
    CPictureScaler scaler;
    scaler.SetPlace(W, H, rotation, Rect{0, 0, placeW, placeH});
    const Rect area = tile ? Rect{200, 300, 244, 356} : Rect{0, 0, W, H};
    std::int64_t pixels = 0;
    for (auto _ : state) {
        const Rect drawn = scaler.Draw(image, area, window.data(), placeW * 4);
        pixels += std::int64_t(drawn.Width()) * drawn.Height();
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_ScalePicture)
    ->Args({480, 640, 0, 0})
    ->Args({640, 480, 90, 0})
    ->Args({1280, 960, 90, 0})
    ->Args({1100, 825, 90, 0})
    ->Args({1440, 1080, 90, 0})
    ->Args({1440, 1080, 90, 1})
    ->Args({810, 1080, 0, 0});

} // namespace
