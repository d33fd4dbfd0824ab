#include "platform/CPictureScaler.h"

#include "platform/Rotation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// An image of 4 x 2 physical pixels in 32-bit output, each its own colour,
// drawn into a window of its own size plus a margin that must stay untouched.
class PictureScalerTest : public ::testing::Test {
protected:
    static constexpr int W = 4, H = 2;
    static constexpr std::uint32_t MARGIN = 0xABCDEFu;
    void SetUp() override {
        for (int i = 0; i < W * H; ++i)
            bits[i] = 0x101010u * static_cast<std::uint32_t>(i + 1);
    }
    OutputImage Image() const {
        return {reinterpret_cast<const std::uint8_t*>(bits), W, H, W * 4, FORMAT_XRGB32};
    }
    std::uint32_t Pixel(int x, int y) const { return bits[y * W + x]; }
    void Window(int w, int h) {
        ww = w;
        wh = h;
        window.assign(static_cast<std::size_t>(w) * h, MARGIN);
    }
    std::uint32_t At(int x, int y) const { return window[static_cast<std::size_t>(y) * ww + x]; }
    Rect Draw(const Rect& physical) { return scaler.Draw(Image(), physical, window.data(), ww * 4); }

    std::uint32_t bits[W * H];
    CPictureScaler scaler;
    std::vector<std::uint32_t> window;
    int ww = 0, wh = 0;
};

// At a whole multiple each pixel becomes a block, upright in every rotation;
// the bars beside the place are never written.
TEST_F(PictureScalerTest, WholeMultiplesArePixelExactInEveryRotation) {
    for (int e : {0, 90, 180, 270}) {
        const int uw = IsQuarterTurn(e) ? H : W, uh = IsQuarterTurn(e) ? W : H;
        Window(uw * 3 + 2, uh * 3);
        scaler.SetPlace(W, H, e, Rect{1, 0, 1 + uw * 3, uh * 3});
        EXPECT_EQ(Draw({0, 0, W, H}), (Rect{1, 0, 1 + uw * 3, uh * 3})) << e;
        for (int y = 0; y < uh * 3; ++y) {
            EXPECT_EQ(At(0, y), MARGIN);
            EXPECT_EQ(At(ww - 1, y), MARGIN);
            for (int x = 0; x < uw * 3; ++x) {
                const Point p = LogicalToPhysical(e, uw, uh, Point{x / 3, y / 3});
                ASSERT_EQ(At(1 + x, y), Pixel(p.x, p.y)) << "rotation " << e << " at " << x << "," << y;
            }
        }
    }
}

// Between multiples every window pixel is one image pixel, or a mix of two
// neighbours on their border: never anything farther away, and no border
// is more than one window pixel wide.
TEST_F(PictureScalerTest, BetweenMultiplesOnlyTheBordersMix) {
    for (const int width : {5, 7, 10, 11, 3}) {
        Window(width, 2);
        scaler.SetPlace(W, 1, 0, Rect{0, 0, width, 1});
        std::uint32_t row[W];
        for (int x = 0; x < W; ++x)
            row[x] = 0x000100u * static_cast<std::uint32_t>(x * 60); // green 0, 60, 120, 180
        const OutputImage image{reinterpret_cast<const std::uint8_t*>(row), W, 1, W * 4, FORMAT_XRGB32};
        ASSERT_FALSE(scaler.Draw(image, {0, 0, W, 1}, window.data(), ww * 4).IsEmpty());
        int mixed = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t g = (At(x, 0) >> 8) & 0xFF;
            const double at = (x + 0.5) * W / width - 0.5; // the image pixel under its centre
            EXPECT_LE(std::abs(int(g) - int(at * 60 + 0.5)), 60) << width << ": " << x;
            if (g % 60 != 0)
                ++mixed;
            EXPECT_EQ(At(x, 1), MARGIN);
        }
        if (width > W) {
            EXPECT_LE(mixed, W - 1) << width << ": one window pixel at most on each border";
        }
        if (width > W) {
            EXPECT_EQ((At(0, 0) >> 8) & 0xFF, 0u) << width;
            EXPECT_EQ((At(width - 1, 0) >> 8) & 0xFF, 180u) << width;
        }
    }
}

// A changed rectangle redraws the window pixels that show it (with the mixed
// ones beside it) and nothing else; the formats read as their colours.
TEST_F(PictureScalerTest, ChangedRectanglesDrawOnlyWhatShowsThem) {
    Window(8, 4);
    scaler.SetPlace(W, H, 0, Rect{0, 0, 8, 4});
    EXPECT_EQ(Draw({2, 1, 3, 2}), (Rect{4, 2, 6, 4}));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(x, y), x / 2 == 2 && y / 2 == 1 ? Pixel(2, 1) : MARGIN) << x << "," << y;
    }
    Window(6, 3); // 1.5 times: the pixels beside the rectangle mix it in
    scaler.SetPlace(W, H, 0, Rect{0, 0, 6, 3});
    const Rect drawn = Draw({1, 0, 2, 1});
    EXPECT_LE(drawn.left, 1);
    EXPECT_GE(drawn.right, 3);
    EXPECT_LT(drawn.Width(), 6);
    EXPECT_EQ(Draw({4, 0, 9, 9}), Rect{}) << "outside the image";

    const std::uint16_t p555[2] = {0x7C00, 0x7FFF}, p565[2] = {0xF800, 0x07E0};
    const std::uint8_t bgr[6] = {0x10, 0x20, 0x30, 0, 0, 0};
    const OutputImage formats[] = {{reinterpret_cast<const std::uint8_t*>(p555), 2, 1, 4, FORMAT_RGB555},
                                   {reinterpret_cast<const std::uint8_t*>(p565), 2, 1, 4, FORMAT_RGB565},
                                   {bgr, 2, 1, 6, FORMAT_BGR24},
                                   {bgr, 2, 1, 2, FORMAT_ZERO8}};
    const std::uint32_t want[][2] = {{0xFF0000, 0xFFFFFF}, {0xFF0000, 0x00FF00}, {0x302010, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        Window(2, 1);
        scaler.SetPlace(2, 1, 0, Rect{0, 0, 2, 1});
        ASSERT_FALSE(scaler.Draw(formats[i], {0, 0, 2, 1}, window.data(), 8).IsEmpty());
        EXPECT_EQ(At(0, 0), want[i][0]) << "format " << formats[i].format;
        EXPECT_EQ(At(1, 0), want[i][1]) << "format " << formats[i].format;
    }
}

} // namespace
