#include "platform/sdl/WindowFit.h"

#include <gtest/gtest.h>

namespace {

// The window fits the usable area either way up; a zoom that does not fit is
// lowered, and a device larger than the desktop gets a smaller window.
TEST(WindowFit, WindowFitsTheDesktopAtAnyZoom) {
    struct Case {
        std::int32_t w, h, zoom, usableW, usableH;
        WindowSize want;
    };
    const Case cases[] = {
        {480, 640, 0, 1024, 768, {480, 640, 1, false}},
        {480, 640, 2, 1280, 1024, {480, 640, 1, true}}, // 1280 high would not fit
        {240, 320, 0, 1024, 768, {480, 640, 2, false}},
        {240, 320, 2, 1024, 768, {480, 640, 2, false}},
        {240, 320, 3, 1024, 768, {480, 640, 2, true}},
        {240, 320, 16, 1920, 1080, {720, 960, 3, true}},
        {240, 320, 1, 1920, 1080, {240, 320, 1, false}}, // an explicit zoom below the largest stays
        {320, 240, 0, 1024, 768, {640, 480, 2, false}},
        {800, 480, 0, 1024, 768, {768, 460, 0, false}}, // not even zoom 1 fits either way up
        {800, 480, 1, 1024, 768, {768, 460, 0, true}},
    };
    for (const Case& c : cases) {
        const WindowSize got = FitDeviceWindow(c.w, c.h, c.zoom, c.usableW, c.usableH);
        EXPECT_EQ(got.width, c.want.width) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.height, c.want.height) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.zoom, c.want.zoom) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_EQ(got.lowered, c.want.lowered) << c.w << "x" << c.h << " zoom " << c.zoom;
        EXPECT_LE(std::max(got.width, got.height), std::min(c.usableW, c.usableH));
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

TEST(WindowFit, PictureTakesWholeStepsOrShrinksSmoothly) {
    struct Case {
        std::int32_t ow, oh;
        Rect rect;
        bool smooth;
    };
    // A 240 x 320 picture.
    const Case cases[] = {
        {240, 320, {0, 0, 240, 320}, false},      {500, 700, {10, 30, 490, 670}, false}, // zoom 2
        {479, 1000, {119, 340, 359, 660}, false}, // not quite 2: zoom 1, never blurred
        {1024, 768, {272, 64, 752, 704}, false},  {180, 240, {0, 0, 180, 240}, true}, // three quarters
        {120, 400, {0, 120, 120, 280}, true},     {400, 160, {140, 0, 260, 160}, true},
    };
    for (const Case& c : cases) {
        const PicturePlace got = PlacePicture(240, 320, c.ow, c.oh);
        EXPECT_EQ(got.rect, c.rect) << c.ow << "x" << c.oh;
        EXPECT_EQ(got.smooth, c.smooth) << c.ow << "x" << c.oh;
        EXPECT_EQ(got.rect.Width() * 320, got.rect.Height() * 240) << "the shape is kept";
    }
    EXPECT_TRUE(PlacePicture(240, 320, 0, 100).rect.IsEmpty());
}

} // namespace
