#include "gfx/Blit.h"
#include "platform/Trace.h"

#include "PixelHelpers.h"

#include <gtest/gtest.h>

using namespace pixels;

namespace {

constexpr std::uint16_t kWhite = 0x7FFF;
constexpr std::uint16_t kRed = 0x7C00;
constexpr std::uint16_t kBlue = 0x001F;

TEST(Blend, RuleCases) {
    struct Case {
        std::uint16_t dc;
        std::uint8_t da;
        std::uint16_t sc;
        std::uint8_t a;
        std::uint16_t colour;
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {0, 10, kWhite, 128, 0x3DEF, 138},  // each channel 120 of 255
        {0, 200, kWhite, 128, 0x3DEF, 255}, // alpha saturates
        {kRed, 7, kWhite, 0, kRed, 7},      // a = 0 leaves the target, alpha too
        {kRed, 7, kBlue, 255, kBlue, 255},  // a = 255 copies
        {kWhite, 0, 0, 64, 0x5EF7, 64},     // 248 * 191 / 256 = 185 -> 184 -> 23
    };
    for (const Case& c : cases) {
        const BlendResult r = Blend(c.dc, c.da, c.sc, c.a);
        EXPECT_EQ(r.colour, c.colour) << "a=" << int(c.a);
        EXPECT_EQ(r.alpha, c.alpha) << "a=" << int(c.a);
    }
}

TEST(Blt, ChecksArgumentsStateAndActivation) {
    CImage image;
    CSurface target;
    EXPECT_EQ(target.Resize(4, 4), S_OK);
    const Rect r{0, 0, 2, 2};
    trace::EnableCapture();
    EXPECT_EQ(Blt(&image, &target, &r, &r), S_FALSE) << "inactive target";
    EXPECT_EQ(trace::TakeCaptured(), u"Error: Blt on inactive surface\n");
    trace::Disable();
    EXPECT_EQ(Blt(&image, nullptr, &r, &r), E_INVALIDARG);
    EXPECT_EQ(target.Activate(), S_OK);
    EXPECT_EQ(Blt(&image, &target, nullptr, &r), E_INVALIDARG);
    EXPECT_EQ(Blt(&image, &target, &r, &r), E_FAIL) << "picture not loaded";
    EXPECT_EQ(AlphaBlt(&image, &target, &r, &r, 255), E_FAIL);
    EXPECT_TRUE(target.Updates().empty());
}

TEST(Blt, CopyIsClippedAndRecordsOnlyTheClippedPart) {
    CImage image;
    MakeImage(image, 4, 4, Coded, [](int, int) { return std::uint8_t(0); });
    CSurface target;
    MakeSurface(target, 8, 8, kWhite, true, 9);
    const Rect clip{0, 0, 6, 6};
    target.SetClip(&clip);
    const Rect dst{4, 4, 8, 8}, src{0, 0, 4, 4};
    ASSERT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 4, 4), Coded(0, 0));
    EXPECT_EQ(At(target, 5, 5), Coded(1, 1));
    EXPECT_EQ(AlphaAt(target, 5, 5), 255) << "a copy makes the target opaque, ignoring the picture's alpha";
    EXPECT_EQ(At(target, 6, 6), kWhite) << "outside the clip";
    EXPECT_EQ(AlphaAt(target, 6, 6), 9);
    ASSERT_EQ(target.Updates().size(), 1u);
    EXPECT_EQ(target.Updates()[0], (Rect{4, 4, 6, 6}));
}

TEST(Blt, ScaledCopyDoublesOrSkipsPixels) {
    CImage image;
    MakeImage(image, 10, 10, Coded);
    CSurface target;
    MakeSurface(target, 20, 20);
    const Rect src{0, 0, 10, 10}, big{0, 0, 20, 20}, small{0, 0, 5, 5};
    ASSERT_EQ(Blt(&image, &target, &big, &src), S_OK);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(target, x, y), Coded(x / 2, y / 2)) << x << "," << y;
    ASSERT_EQ(Blt(&image, &target, &small, &src), S_OK);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(At(target, x, y), Coded(2 * x, 2 * y)) << x << "," << y;
}

TEST(Blt, ScaledCopyBlendsAPictureWithAlpha) {
    CImage image;
    MakeImage(
        image, 1, 1, [](int, int) { return kWhite; }, [](int, int) { return std::uint8_t(128); });
    CSurface target;
    MakeSurface(target, 2, 2, 0, true, 10);
    const Rect src{0, 0, 1, 1}, dst{0, 0, 2, 2};
    ASSERT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 1, 1), 0x3DEF);
    EXPECT_EQ(AlphaAt(target, 1, 1), 138);
}

TEST(Blt, CompressedPicturesCannotBeScaledOrCopiedAsPng) {
    CImage image;
    image.state = IMAGE_COMPRESSED_PNG;
    CSurface target;
    MakeSurface(target, 4, 4);
    const Rect a{0, 0, 2, 2}, b{0, 0, 4, 4};
    EXPECT_EQ(Blt(&image, &target, &a, &a), E_NOTIMPL);
    image.state = IMAGE_COMPRESSED_JPEG;
    EXPECT_EQ(Blt(&image, &target, &b, &a), E_NOTIMPL);
    EXPECT_EQ(AlphaBlt(&image, &target, &a, &a, 255), S_OK) << "identical rectangles draw nothing";
    EXPECT_EQ(AlphaBlt(&image, &target, &b, &a, 255), E_NOTIMPL);
}

// Rectangles that reach outside the picture or the surface (a clip wider than
// the surface, a source beyond the picture) must never read or write outside a
// buffer; the address sanitizer watches this.
TEST(Blt, RectanglesOutsideTheBuffersStayInside) {
    CImage image;
    MakeImage(image, 4, 4, Coded, [](int, int) { return std::uint8_t(200); });
    CSurface target;
    MakeSurface(target, 4, 4, kWhite, true);
    const Rect wide{-100, -100, 100, 100};
    target.SetClip(&wide);
    const Rect dst{-10, -10, 10, 10}, src{-3, 2, 17, 22}, scaledDst{-50, 0, 50, 7};
    EXPECT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(Blt(&image, &target, &scaledDst, &src), S_OK);
    EXPECT_EQ(AlphaBlt(&image, &target, &dst, &src, 100), S_OK);
    CSurface source;
    MakeSurface(source, 3, 3, kRed, true, 255);
    EXPECT_EQ(BltSurface(&target, &source, &dst, &src), S_OK);
}

TEST(AlphaBlt, GlobalAlphaCases) {
    CImage opaque;
    MakeImage(opaque, 2, 2, [](int, int) { return kRed; });
    CSurface target;
    MakeSurface(target, 2, 2, kWhite, true, 77);
    const Rect r{0, 0, 2, 2};
    ASSERT_EQ(AlphaBlt(&opaque, &target, &r, &r, 0), S_OK);
    EXPECT_EQ(At(target, 1, 1), kRed) << "a picture without alpha is copied even at alpha 0";
    EXPECT_EQ(AlphaAt(target, 1, 1), 0);

    CImage translucent;
    MakeImage(
        translucent, 2, 2, [](int, int) { return kWhite; }, [](int, int) { return std::uint8_t(255); });
    MakeSurface(target, 2, 2, 0, true, 0);
    ASSERT_EQ(AlphaBlt(&translucent, &target, &r, &r, 129), S_OK);
    // 255 * 129 / 256 = 128: the blend of 128.
    EXPECT_EQ(At(target, 0, 0), 0x3DEF);
    EXPECT_EQ(AlphaAt(target, 0, 0), 128);
    EXPECT_EQ(target.Updates().back(), r);
}

TEST(BltSurface, CopiesOrBlendsBySourceAlpha) {
    CSurface target, source;
    MakeSurface(target, 3, 1, 0, true, 50);
    MakeSurface(source, 3, 1, kWhite);
    const Rect dst{1, 0, 3, 1}, src{0, 0, 2, 1};
    EXPECT_EQ(BltSurface(&target, nullptr, &dst, &src), E_INVALIDARG);
    ASSERT_EQ(BltSurface(&target, &source, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 0, 0), 0);
    EXPECT_EQ(At(target, 1, 0), kWhite);
    EXPECT_EQ(AlphaAt(target, 1, 0), 50) << "a plain copy leaves the target's alpha";

    CSurface translucent;
    MakeSurface(translucent, 3, 1, kWhite, true, 128);
    MakeSurface(target, 3, 1, 0, true, 50);
    ASSERT_EQ(BltSurface(&target, &translucent, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 1, 0), 0x3DEF);
    EXPECT_EQ(AlphaAt(target, 1, 0), 178);

    CSurface plain;
    MakeSurface(plain, 3, 1, 0);
    ASSERT_EQ(BltSurface(&plain, &translucent, &dst, &src), S_OK);
    EXPECT_EQ(At(plain, 2, 0), 0x3DEF);
}

TEST(Resize, NearestNeighbourWithAlpha) {
    CImage image;
    MakeImage(image, 3, 2, Coded, [](int x, int y) { return std::uint8_t(x * 10 + y); });
    ASSERT_EQ(Resize(image, 6, 4, RESIZE_NEAREST), S_OK);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 4);
    ASSERT_TRUE(image.HasAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(At(image, x, y), Coded(x / 2, y / 2));
            ASSERT_EQ(image.Pixels()->Alpha()[y * 6 + x], (x / 2) * 10 + y / 2);
        }
}

TEST(Resize, RefusesWhatItCannotDo) {
    CImage image;
    EXPECT_EQ(Resize(image, 2, 2, RESIZE_NEAREST), E_FAIL) << "not decoded";
    MakeImage(image, 2, 2, Coded);
    EXPECT_EQ(Resize(image, 2, 2, RESIZE_NEAREST), S_FALSE);
    EXPECT_EQ(Resize(image, 4, 4, 2), E_NOTIMPL);
    EXPECT_EQ(image.width, 2) << "an unknown mode leaves the picture";
    EXPECT_EQ(At(image, 1, 1), Coded(1, 1));
    EXPECT_EQ(Resize(image, 1 << 16, 1 << 16, RESIZE_NEAREST), E_OUTOFMEMORY);
    EXPECT_EQ(image.width, 2);
}

TEST(ResizeAreaAverage, AveragesAndKeepsThinStrokes) {
    // A one-pixel white column on black: nearest-neighbour halving may drop it,
    // averaging keeps it at half intensity.
    CImage image;
    MakeImage(image, 4, 2, [](int x, int) { return x == 1 ? kWhite : std::uint16_t(0); });
    ASSERT_EQ(ResizeAreaAverage(image, 2, 1), S_OK);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(At(image, 0, 0), 0x4210) << "16 of 31 in each channel";
    EXPECT_EQ(At(image, 1, 0), 0);
    EXPECT_FALSE(image.HasAlpha());
}

TEST(ResizeAreaAverage, TransparentPixelsLendNoColour) {
    CImage image;
    MakeImage(
        image, 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; },
        [](int x, int) { return std::uint8_t(x == 0 ? 0 : 255); });
    ASSERT_EQ(ResizeAreaAverage(image, 1, 1), S_OK);
    EXPECT_EQ(At(image, 0, 0), kBlue);
    EXPECT_EQ(image.Pixels()->Alpha()[0], 128);
}

TEST(ResizeAreaAverage, OddRatiosAndEnlarging) {
    CImage image;
    MakeImage(image, 3, 3, [](int x, int y) { return std::uint16_t(x == 1 && y == 1 ? 31 : 0); });
    ASSERT_EQ(ResizeAreaAverage(image, 2, 2), S_OK);
    // Each new pixel covers a quarter of the centre pixel: 31 * 0.25 / 2.25 rounds to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.Pixels()->Pixels()[i], 3);
    ASSERT_EQ(ResizeAreaAverage(image, 4, 4), S_OK);
    EXPECT_EQ(At(image, 0, 0), 3);
    EXPECT_EQ(ResizeAreaAverage(image, 0, 4), E_INVALIDARG);
}

} // namespace
