#include "platform/WindowFit.h"

#include <gtest/gtest.h>

namespace {

// The window fits the usable area in the shape shown; a zoom that does not
// fit is lowered, and a screen larger than the desktop gets a smaller window.
TEST(WindowFit, WindowFitsTheDesktopInTheShapeShown) {
    struct Case {
        std::int32_t w, h, zoom, usableW, usableH;
        WindowSize want;
    };
    const Case cases[] = {
        {480, 640, 0, 1024, 768, {480, 640, 1, false}},
        {640, 480, 0, 1920, 1080, {1280, 960, 2, false}}, // landscape on a landscape desktop
        {640, 480, 2, 1920, 1080, {1280, 960, 2, false}}, // an explicit zoom of the turned shape fits
        {480, 640, 2, 1920, 1080, {480, 640, 1, true}},   // portrait: 1280 high does not
        {480, 640, 0, 1080, 1920, {960, 1280, 2, false}}, // a portrait monitor
        {240, 320, 0, 1024, 768, {480, 640, 2, false}},
        {240, 320, 3, 1024, 768, {480, 640, 2, true}},
        {240, 320, 16, 1920, 1080, {720, 960, 3, true}},
        {240, 320, 1, 1920, 1080, {240, 320, 1, false}}, // an explicit zoom below the largest stays
        {320, 240, 0, 1024, 768, {960, 720, 3, false}},
        {800, 480, 0, 640, 1000, {640, 384, 0, false}}, // not even zoom 1 fits
        {800, 480, 1, 640, 1000, {640, 384, 0, true}},
    };
    for (const Case& c : cases) {
        const WindowSize got = FitDeviceWindow(c.w, c.h, c.zoom, c.usableW, c.usableH);
        EXPECT_EQ(got.width, c.want.width) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.height, c.want.height) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.zoom, c.want.zoom) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.lowered, c.want.lowered) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_LE(got.width, c.usableW);
        EXPECT_LE(got.height, c.usableH);
    }
}

TEST(WindowFit, PlacedFullyOnTheDesktopKeepingItsShape) {
    const Rect usable{0, 30, 1024, 768}; // a panel at the top
    EXPECT_EQ(PlaceOnDesktop({100, 100, 580, 740}, usable), (Rect{100, 100, 580, 740})) << "it fits";
    EXPECT_EQ(PlaceOnDesktop({-50, -128, 430, 512}, usable), (Rect{0, 30, 480, 670})) << "moved on";
    EXPECT_EQ(PlaceOnDesktop({900, 700, 1380, 1340}, usable), (Rect{544, 128, 1024, 768}));
    // Too large: shrunk in its shape about its centre, and moved on where needed.
    EXPECT_EQ(PlaceOnDesktop({0, 0, 1000, 2000}, usable), (Rect{316, 30, 685, 768}));
    EXPECT_EQ(PlaceOnDesktop({0, 0, 2048, 369}, usable), (Rect{0, 92, 1024, 276}));
}

// The picture fills the output as far as its shape allows, centred, with bars
// only on the side where the shapes differ.
TEST(WindowFit, PictureFillsTheOutputWithItsShapeKept) {
    struct Case {
        std::int32_t pw, ph, ow, oh;
        Rect rect;
    };
    const Case cases[] = {
        {240, 320, 240, 320, {0, 0, 240, 320}},
        {240, 320, 480, 640, {0, 0, 480, 640}}, // whole multiples
        {240, 320, 500, 700, {0, 16, 500, 683}},
        {240, 320, 1100, 900, {212, 0, 887, 900}},
        {640, 480, 1100, 900, {0, 37, 1100, 862}},
        {640, 480, 1920, 1080, {240, 0, 1680, 1080}},
        {480, 640, 1920, 1080, {555, 0, 1365, 1080}},
        {240, 320, 180, 240, {0, 0, 180, 240}},
        {240, 320, 120, 400, {0, 120, 120, 280}},
        {240, 320, 400, 160, {140, 0, 260, 160}},
    };
    for (const Case& c : cases) {
        const Rect got = PlacePicture(c.pw, c.ph, c.ow, c.oh);
        EXPECT_EQ(got, c.rect) << c.pw << "x" << c.ph << " in " << c.ow << "x" << c.oh;
        EXPECT_TRUE(got.Width() == c.ow || got.Height() == c.oh) << "it fills one side";
        EXPECT_NEAR(double(got.Width()) / got.Height(), double(c.pw) / c.ph, 1.0 / got.Height())
            << "its shape";
    }
    EXPECT_TRUE(PlacePicture(240, 320, 0, 100).IsEmpty());
}

} // namespace
