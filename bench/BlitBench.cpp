#include "BenchSupport.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"

#include <cstring>
#include <vector>

// The blits in pixels per second (items_per_second), beside what the memory
// moves: a memcpy of 16-bit pixels, in cache (one screen) and from memory.
// The sizes: the whole 480 x 640 screen and a 192-dpi tile body (44 x 56).

namespace {

using bench::Ok;

void Fill(CPixelBuffer& b) {
    const std::int64_t n = b.Count();
    for (std::int64_t i = 0; i < n; ++i) {
        b.Pixels()[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 17) & 0x7FFF;
        if (b.HasAlpha() && b.Alpha()) {
            // Mostly opaque with transparent corners and soft edges, as a tile.
            const std::int64_t v = (i * 40503u) & 0xFF;
            b.Alpha()[i] = static_cast<std::uint8_t>(v < 32 ? 0 : v > 200 ? 255 : v);
        }
    }
}

bool MakePicture(CImage& picture, std::int32_t w, std::int32_t h, bool alpha) {
    if (Failed(picture.AllocatePixels(w, h)) || Failed(picture.Pixels()->SetAlpha(alpha)))
        return false;
    Fill(*picture.Pixels());
    return true;
}

bool MakeSurface(CSurface& surface, std::int32_t w, std::int32_t h, bool alpha) {
    if (Failed(surface.Activate()) || Failed(surface.Resize(w, h)) ||
        Failed(surface.Buffer().SetAlpha(alpha)))
        return false;
    Fill(surface.Buffer());
    return true;
}

// range(0): width, range(1): height, range(2): target has an alpha plane.
struct Shape {
    std::int32_t w, h;
    bool targetAlpha;
    explicit Shape(const benchmark::State& s)
        : w(static_cast<std::int32_t>(s.range(0))), h(static_cast<std::int32_t>(s.range(1))),
          targetAlpha(s.range(2) != 0) {}
    Rect All() const { return {0, 0, w, h}; }
};

void Pixels(benchmark::State& state, const Shape& s) {
    state.SetItemsProcessed(state.iterations() * s.w * s.h);
}

// Same-size copy of a decoded picture (a background, a button skin).
void BM_Blt(benchmark::State& state) {
    const Shape s(state);
    CImage picture;
    CSurface target;
    if (!MakePicture(picture, s.w, s.h, false) || !MakeSurface(target, s.w, s.h, s.targetAlpha))
        return state.SkipWithError("no pixels");
    const Rect r = s.All();
    for (auto _ : state) {
        if (!Ok(state, Blt(&picture, &target, &r, &r)))
            break;
        target.ClearUpdates();
    }
    Pixels(state, s);
}

// A scaled copy: a picture of half the size, with or without alpha (range(3)),
// drawn over the whole target.
void BM_BltScaled(benchmark::State& state) {
    const Shape s(state);
    CImage picture;
    CSurface target;
    if (!MakePicture(picture, s.w / 2, s.h / 2, state.range(3) != 0) ||
        !MakeSurface(target, s.w, s.h, s.targetAlpha))
        return state.SkipWithError("no pixels");
    const Rect to = s.All(), from{0, 0, s.w / 2, s.h / 2};
    for (auto _ : state) {
        if (!Ok(state, Blt(&picture, &target, &to, &from)))
            break;
        target.ClearUpdates();
    }
    Pixels(state, s);
}

// A picture with alpha blended at a global alpha (a tile face, a fading pair).
void BM_AlphaBlt(benchmark::State& state) {
    const Shape s(state);
    CImage picture;
    CSurface target;
    if (!MakePicture(picture, s.w, s.h, true) || !MakeSurface(target, s.w, s.h, s.targetAlpha))
        return state.SkipWithError("no pixels");
    const Rect r = s.All();
    const auto alpha = static_cast<std::uint8_t>(state.range(3));
    for (auto _ : state) {
        if (!Ok(state, AlphaBlt(&picture, &target, &r, &r, alpha)))
            break;
        target.ClearUpdates();
    }
    Pixels(state, s);
}

// Composition: a control's surface into the back buffer; range(3) says whether
// the source has an alpha plane (blended) or not (copied).
void BM_BltSurface(benchmark::State& state) {
    const Shape s(state);
    CSurface source, target;
    if (!MakeSurface(source, s.w, s.h, state.range(3) != 0) || !MakeSurface(target, s.w, s.h, s.targetAlpha))
        return state.SkipWithError("no pixels");
    const Rect r = s.All();
    for (auto _ : state) {
        if (!Ok(state, BltSurface(&target, &source, &r, &r)))
            break;
        target.ClearUpdates();
    }
    Pixels(state, s);
}

// A translucent fill (range(3): alpha; 255 is opaque).
void BM_FillRect(benchmark::State& state) {
    const Shape s(state);
    CSurface target;
    if (!MakeSurface(target, s.w, s.h, s.targetAlpha))
        return state.SkipWithError("no pixels");
    const Rect r = s.All();
    const auto alpha = static_cast<std::uint8_t>(state.range(3));
    for (auto _ : state) {
        if (!Ok(state, FillRect(target, r, 0x1234, alpha)))
            break;
        target.ClearUpdates();
    }
    Pixels(state, s);
}

// memcpy of range(0) 16-bit pixels, counted as pixels like the blits.
void BM_MemcpyPixels(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint16_t> from(n, 1), to(n, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(n * sizeof(std::uint16_t)));
}

void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> last) {
    for (const std::int64_t l : last)
        for (const auto& [w, h] : {std::pair{480, 640}, std::pair{44, 56}})
            for (int alpha : {0, 1})
                b->Args({w, h, alpha, l});
}

BENCHMARK(BM_Blt)->Apply([](auto* b) { Sizes(b, {0}); });
BENCHMARK(BM_BltScaled)->Apply([](auto* b) { Sizes(b, {0, 1}); });
BENCHMARK(BM_AlphaBlt)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(BM_BltSurface)->Apply([](auto* b) { Sizes(b, {0, 1}); });
BENCHMARK(BM_FillRect)->Apply([](auto* b) { Sizes(b, {255, 128}); });
BENCHMARK(BM_MemcpyPixels)->Arg(480 * 640)->Arg(32 << 20);

} // namespace
