/*
 * Checks copying, blending, filling and resizing of 15-bit pictures and surfaces, mostly against
 * colours worked out by hand. It starts with the blend rule itself and then follows it through
 * FillRect, BltSurface, Blt and AlphaBlt, which differ in how they treat alpha planes. Further
 * tests cover argument and state errors, clipping with its recorded update rectangles, and
 * coordinates outside the buffers. The last ones cover nearest-neighbour and area-average
 * resizing. Surfaces must be active before they are drawn on.
 */
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Trace.h"

#include "PixelHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using namespace pixels;

namespace {

// Five bits per channel, red highest and blue lowest, with the top bit unused; white is therefore
// 0x7FFF and not 0xFFFF.
constexpr std::uint16_t WHITE = 0x7FFF;
constexpr std::uint16_t RED = 0x7C00;
constexpr std::uint16_t BLUE = 0x001F;

TEST(Blend, RuleCases) {
    struct Case {
        std::uint16_t dc;
        std::uint8_t da;
        std::uint16_t sc;
        std::uint8_t a;
        std::uint16_t colour;
        std::uint8_t alpha;
    };
    // The resulting alpha is the sum of both alphas, at most 255: 10 + 128 = 138, while 128 + 128
    // stops at 255. The colour depends on the target's alpha too, so black at alpha 10 barely
    // darkens the white laid over it.
    const Case cases[] = {
        {0, 255, WHITE, 128, 0x3DEF, 255}, // each channel 120 of 255
        {WHITE, 255, 0, 64, 0x5EF7, 255},  // 248 * 191 / 256 = 185 -> 184 -> 23
        {RED, 7, WHITE, 0, RED, 7},        // a = 0 leaves the target, alpha too
        {RED, 7, BLUE, 255, BLUE, 255},    // a = 255 copies
        // A translucent target counts with its own alpha.
        {WHITE, 0, 0, 64, 0, 64},            // a cleared pixel takes the source colour
        {0, 10, WHITE, 128, 0x7BDE, 138},    // a nearly clear one almost so
        {RED, 128, WHITE, 128, 0x7EB5, 255}, // half over half: (31, 21, 21), alpha saturates
    };
    for (const Case& c : cases) {
        const BlendResult r = Blend(c.dc, c.da, c.sc, c.a);
        EXPECT_EQ(r.colour, c.colour) << "da=" << int(c.da) << " a=" << int(c.a);
        EXPECT_EQ(r.alpha, c.alpha) << "da=" << int(c.da) << " a=" << int(c.a);
    }
}

// Opaque targets, with or without an alpha plane, blend exactly as before: every
// alpha, through Blend, FillRect and BltSurface.
TEST(Blend, OpaqueTargetsKeepTheRuleToTheBit) {
    const std::uint16_t colours[] = {0, WHITE, RED, BLUE, 0x7FD3, 0x4210, 0x1CE7, 0x6B5A};
    for (std::uint16_t dc : colours) {
        for (std::uint16_t sc : colours) {
            // Surfaces 256 pixels wide let column a carry source alpha a, so one BltSurface call
            // covers the whole range of alphas for a pair of colours.
            CSurface plain, opaque, source;
            MakeSurface(plain, 256, 1, dc);
            MakeSurface(opaque, 256, 1, dc, true, 255);
            MakeSurface(source, 256, 1, sc, true);
            for (int a = 0; a < 256; ++a) {
                ASSERT_EQ(Blend(dc, 255, sc, static_cast<std::uint8_t>(a)).colour, OpaqueRule(dc, sc, a))
                    << dc << " " << sc << " " << a;
                // The source is complete just when this loop has ended, so the copies have to come
                // after it.
                source.Buffer().Alpha()[a] = static_cast<std::uint8_t>(a);
            }
            const Rect all{0, 0, 256, 1};
            ASSERT_EQ(BltSurface(&plain, &source, &all, &all), S_OK);
            ASSERT_EQ(BltSurface(&opaque, &source, &all, &all), S_OK);
            for (int a = 0; a < 256; ++a) {
                ASSERT_EQ(At(plain, a, 0), OpaqueRule(dc, sc, a)) << dc << " " << sc << " " << a;
                ASSERT_EQ(At(opaque, a, 0), OpaqueRule(dc, sc, a)) << dc << " " << sc << " " << a;
                // An opaque target stays opaque whatever is blended over it.
                ASSERT_EQ(AlphaAt(opaque, a, 0), 255);
            }
        }
    }
    for (int a : {1, 92, 128, 192, 254}) {
        CSurface plain, opaque;
        MakeSurface(plain, 1, 1, 0x4210);
        MakeSurface(opaque, 1, 1, 0x4210, true, 255);
        ASSERT_EQ(FillRect(plain, {0, 0, 1, 1}, 0x7FD3, static_cast<std::uint8_t>(a)), S_OK);
        ASSERT_EQ(FillRect(opaque, {0, 0, 1, 1}, 0x7FD3, static_cast<std::uint8_t>(a)), S_OK);
        EXPECT_EQ(At(plain, 0, 0), OpaqueRule(0x4210, 0x7FD3, a)) << a;
        EXPECT_EQ(At(opaque, 0, 0), OpaqueRule(0x4210, 0x7FD3, a)) << a;
    }
}

// A control with an alpha plane is cleared, filled translucently and composed
// over the screen: the screen shows one blend of the fill, not a blend of the
// fill with black blended again.
TEST(Blend, TranslucentFillOnAClearedSurfaceIsComposedOnce) {
    struct Case {
        std::uint16_t screen;
        std::uint16_t fill;
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {0x4A52, 32723, 192}, // the question box over the menu
        {0x1CE7, 0x7FFF, 92}, // a white panel of the options screen
        {0x7FFF, 0, 128},     {0x2D6B, 0x7C1F, 1}, {0x0000, 0x7FFF, 254},
    };
    const auto channels = [](std::uint16_t c) {
        return std::array<int, 3>{(c >> 10) & 31, (c >> 5) & 31, c & 31};
    };
    for (const Case& c : cases) {
        CSurface control, screen, once;
        // The old colour and the alpha of 99 are there to be removed: if Clear left either behind,
        // the fill would blend with it.
        MakeSurface(control, 4, 4, 0x1234, true, 99);
        ASSERT_EQ(Clear(control, {0, 0, 4, 4}), S_OK);
        ASSERT_EQ(FillRect(control, {0, 0, 4, 4}, c.fill, c.alpha), S_OK);
        MakeSurface(screen, 4, 4, c.screen);
        const Rect all{0, 0, 4, 4};
        // The control goes onto the screen by its own alpha, and `once` below gets the same fill
        // directly. Both should look alike.
        ASSERT_EQ(BltSurface(&screen, &control, &all, &all), S_OK);
        MakeSurface(once, 4, 4, c.screen);
        ASSERT_EQ(FillRect(once, all, c.fill, c.alpha), S_OK);
        const auto got = channels(At(screen, 2, 3)), want = channels(At(once, 2, 3));
        // One step of 31 is allowed because the route through the control rounds twice. A fill
        // darkened by black would miss by far more: white at 92 over (7, 7, 7) gives about 16 per
        // channel, but only about 8 if it had been blended with black first.
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(got[i] - want[i]), 1) << "fill " << c.fill << " at " << int(c.alpha);
        // A cleared surface has alpha 0, so after one fill its alpha is exactly that of the fill.
        EXPECT_EQ(AlphaAt(control, 2, 3), c.alpha);
    }
}

TEST(Blt, ChecksArgumentsStateAndActivation) {
    CImage image;
    CSurface target;
    EXPECT_EQ(target.Resize(4, 4), S_OK);
    const Rect r{0, 0, 2, 2};
    trace::EnableCapture();
    // The picture is not loaded either, yet the inactive target is what gets reported. The result
    // is S_FALSE, which is a success code, so a caller testing just for failure would not notice.
    EXPECT_EQ(Blt(&image, &target, &r, &r), S_FALSE) << "inactive target";
    EXPECT_EQ(trace::TakeCaptured(), u"Error: Blt on inactive surface\n");
    trace::Disable();
    EXPECT_EQ(Blt(&image, nullptr, &r, &r), E_INVALIDARG);
    EXPECT_EQ(target.Activate(), S_OK);
    EXPECT_EQ(Blt(&image, &target, nullptr, &r), E_INVALIDARG);
    EXPECT_EQ(Blt(&image, &target, &r, &r), E_FAIL) << "picture not loaded";
    EXPECT_EQ(AlphaBlt(&image, &target, &r, &r, 255), E_FAIL);
    // Calls that were refused must not mark any part of the surface as changed.
    EXPECT_TRUE(target.Updates().empty());
}

TEST(Blt, CopyIsClippedAndRecordsOnlyTheClippedPart) {
    CImage image;
    // The picture's alpha is 0 throughout, so a copy that took it into account would leave no
    // visible trace.
    MakeImage(image, 4, 4, Coded, [](int, int) { return std::uint8_t(0); });
    CSurface target;
    MakeSurface(target, 8, 8, WHITE, true, 9);
    const Rect clip{0, 0, 6, 6};
    target.SetClip(&clip);
    const Rect dst{4, 4, 8, 8}, src{0, 0, 4, 4};
    ASSERT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 4, 4), Coded(0, 0));
    EXPECT_EQ(At(target, 5, 5), Coded(1, 1));
    EXPECT_EQ(AlphaAt(target, 5, 5), 255) << "a copy makes the target opaque, ignoring the picture's alpha";
    EXPECT_EQ(At(target, 6, 6), WHITE) << "outside the clip";
    EXPECT_EQ(AlphaAt(target, 6, 6), 9);
    ASSERT_EQ(target.Updates().size(), 1u);
    // The destination reaches to 8 but the clip ends at 6, and the recorded rectangle is the part
    // that was drawn.
    EXPECT_EQ(target.Updates()[0], (Rect{4, 4, 6, 6}));
}

TEST(Blt, ScaledCopyDoublesOrSkipsPixels) {
    CImage image;
    MakeImage(image, 10, 10, Coded);
    CSurface target;
    MakeSurface(target, 20, 20);
    const Rect src{0, 0, 10, 10}, big{0, 0, 20, 20}, small{0, 0, 5, 5};
    // Each source pixel fills a 2 x 2 block: target column 7 shows source column 3.
    ASSERT_EQ(Blt(&image, &target, &big, &src), S_OK);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(target, x, y), Coded(x / 2, y / 2)) << x << "," << y;
    // Drawn over the enlarged copy, so pixels left from it would show: (4, 4) held source pixel
    // (2, 2) and must now hold (8, 8).
    ASSERT_EQ(Blt(&image, &target, &small, &src), S_OK);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(At(target, x, y), Coded(2 * x, 2 * y)) << x << "," << y;
}

TEST(Blt, ScaledCopyBlendsAPictureWithAlpha) {
    CImage image;
    MakeImage(
        image, 1, 1, [](int, int) { return WHITE; }, [](int, int) { return std::uint8_t(128); });
    CSurface target;
    MakeSurface(target, 2, 2, 0, true, 10);
    const Rect src{0, 0, 1, 1}, dst{0, 0, 2, 2};
    // Unlike the copy at equal size, a scaled Blt does use the picture's alpha. The numbers are
    // those of the rule case with black at alpha 10.
    ASSERT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 1, 1), 0x7BDE) << "a nearly clear target takes most of the colour";
    EXPECT_EQ(AlphaAt(target, 1, 1), 138);
}

TEST(Blt, CompressedPicturesCannotBeScaledOrCopiedAsPng) {
    CImage image;
    // Setting the state alone is enough here, since these calls are decided before any picture
    // data is needed.
    image.state = IMAGE_COMPRESSED_PNG;
    CSurface target;
    MakeSurface(target, 4, 4);
    const Rect a{0, 0, 2, 2}, b{0, 0, 4, 4};
    EXPECT_EQ(Blt(&image, &target, &a, &a), E_NOTIMPL);
    image.state = IMAGE_COMPRESSED_JPEG;
    EXPECT_EQ(Blt(&image, &target, &b, &a), E_NOTIMPL);
    // Applies to a compressed picture; one that is not loaded fails with the same arguments.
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
    MakeSurface(target, 4, 4, WHITE, true);
    // A clip larger than the surface means that cutting to the clip is not enough: the surface's
    // own bounds have to count as well.
    const Rect wide{-100, -100, 100, 100};
    target.SetClip(&wide);
    // Target pixel (0, 0) maps to source (-3 + 10, 2 + 10) = (7, 12), far outside the 4 x 4
    // picture. The scaled rectangle stretches the same source over 100 x 7 pixels.
    const Rect dst{-10, -10, 10, 10}, src{-3, 2, 17, 22}, scaledDst{-50, 0, 50, 7};
    EXPECT_EQ(Blt(&image, &target, &dst, &src), S_OK);
    EXPECT_EQ(Blt(&image, &target, &scaledDst, &src), S_OK);
    EXPECT_EQ(AlphaBlt(&image, &target, &dst, &src, 100), S_OK);
    CSurface source;
    MakeSurface(source, 3, 3, RED, true, 255);
    EXPECT_EQ(BltSurface(&target, &source, &dst, &src), S_OK);
}

TEST(AlphaBlt, GlobalAlphaCases) {
    CImage opaque;
    MakeImage(opaque, 2, 2, [](int, int) { return RED; });
    CSurface target;
    MakeSurface(target, 2, 2, WHITE, true, 77);
    const Rect r{0, 0, 2, 2};
    ASSERT_EQ(AlphaBlt(&opaque, &target, &r, &r, 0), S_OK);
    EXPECT_EQ(At(target, 1, 1), RED) << "a picture without alpha is copied even at alpha 0";
    // The target's alpha falls from 77 to 0, whereas Blt sets it to 255.
    EXPECT_EQ(AlphaAt(target, 1, 1), 0);

    CImage translucent;
    MakeImage(
        translucent, 2, 2, [](int, int) { return WHITE; }, [](int, int) { return std::uint8_t(255); });
    MakeSurface(target, 2, 2, 0, true, 0);
    ASSERT_EQ(AlphaBlt(&translucent, &target, &r, &r, 129), S_OK);
    // 255 * 129 / 256 = 128: white at 128 on a clear target stays white.
    EXPECT_EQ(At(target, 0, 0), WHITE);
    // The target began at alpha 0, so the scaled source alpha is stored as it is.
    EXPECT_EQ(AlphaAt(target, 0, 0), 128);
    EXPECT_EQ(target.Updates().back(), r);
}

TEST(BltSurface, CopiesOrBlendsBySourceAlpha) {
    CSurface target, source;
    MakeSurface(target, 3, 1, 0, true, 50);
    MakeSurface(source, 3, 1, WHITE);
    // The target range starts one pixel further right than the source, so target pixel 0 must stay
    // as it was.
    const Rect dst{1, 0, 3, 1}, src{0, 0, 2, 1};
    EXPECT_EQ(BltSurface(&target, nullptr, &dst, &src), E_INVALIDARG);
    ASSERT_EQ(BltSurface(&target, &source, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 0, 0), 0);
    EXPECT_EQ(At(target, 1, 0), WHITE);
    EXPECT_EQ(AlphaAt(target, 1, 0), 50) << "a plain copy leaves the target's alpha";

    CSurface translucent;
    MakeSurface(translucent, 3, 1, WHITE, true, 128);
    // Made anew so that the blend starts from black at alpha 50 again; the sum is 50 + 128 = 178.
    MakeSurface(target, 3, 1, 0, true, 50);
    ASSERT_EQ(BltSurface(&target, &translucent, &dst, &src), S_OK);
    EXPECT_EQ(At(target, 1, 0), 0x6B5A) << "(26, 26, 26): the target's alpha 50 weighs its black";
    EXPECT_EQ(AlphaAt(target, 1, 0), 178);

    CSurface plain;
    MakeSurface(plain, 3, 1, 0);
    ASSERT_EQ(BltSurface(&plain, &translucent, &dst, &src), S_OK);
    // Without an alpha plane the target counts as opaque, so white at 128 over black gives (15,
    // 15, 15) instead of 26 per channel.
    EXPECT_EQ(At(plain, 2, 0), 0x3DEF);
}

TEST(Resize, NearestNeighbourWithAlpha) {
    CImage image;
    // The alpha names its own position, 21 for column 2 and row 1, so an alpha plane resized
    // differently from the colours would be found out.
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
    // The size is already right, so there is nothing to do, which S_FALSE tells apart from a
    // resize that was made.
    EXPECT_EQ(Resize(image, 2, 2, RESIZE_NEAREST), S_FALSE);
    EXPECT_EQ(Resize(image, 4, 4, 2), E_NOTIMPL);
    EXPECT_EQ(image.width, 2) << "an unknown mode leaves the picture";
    EXPECT_EQ(At(image, 1, 1), Coded(1, 1));
    // 65,536 * 65,536 is 2^32 pixels, which wraps to 0 in 32-bit arithmetic. The size must be
    // refused before the old pixels are given up, as the width checked next shows.
    EXPECT_EQ(Resize(image, 1 << 16, 1 << 16, RESIZE_NEAREST), E_OUTOFMEMORY);
    EXPECT_EQ(image.width, 2);
}

TEST(ResizeAreaAverage, AveragesAndKeepsThinStrokes) {
    // A one-pixel white column on black: nearest-neighbour halving may drop it,
    // averaging keeps it at half intensity.
    CImage image;
    MakeImage(image, 4, 2, [](int x, int) { return x == 1 ? WHITE : std::uint16_t(0); });
    ASSERT_EQ(ResizeAreaAverage(image, 2, 1), S_OK);
    EXPECT_EQ(image.width, 2);
    // The new pixel averages a 2 x 2 block with two white pixels: 31 * 2 / 4 = 15.5, rounded up to
    // 16.
    EXPECT_EQ(At(image, 0, 0), 0x4210) << "16 of 31 in each channel";
    EXPECT_EQ(At(image, 1, 0), 0);
    EXPECT_FALSE(image.HasAlpha());
}

TEST(ResizeAreaAverage, TransparentPixelsLendNoColour) {
    CImage image;
    // The red pixel is fully transparent. Colours are weighted by alpha, so it adds nothing, and a
    // plain average would have given purple.
    MakeImage(
        image, 2, 1, [](int x, int) { return x == 0 ? RED : BLUE; },
        [](int x, int) { return std::uint8_t(x == 0 ? 0 : 255); });
    ASSERT_EQ(ResizeAreaAverage(image, 1, 1), S_OK);
    EXPECT_EQ(At(image, 0, 0), BLUE);
    // Alpha itself is a plain average: (0 + 255) / 2 = 127.5, rounded to 128.
    EXPECT_EQ(image.Pixels()->Alpha()[0], 128);
}

TEST(ResizeAreaAverage, OddRatiosAndEnlarging) {
    CImage image;
    MakeImage(image, 3, 3, [](int x, int y) { return std::uint16_t(x == 1 && y == 1 ? 31 : 0); });
    // Each new pixel covers 1.5 x 1.5 = 2.25 old ones, and the centre pixel is shared equally by
    // the four.
    ASSERT_EQ(ResizeAreaAverage(image, 2, 2), S_OK);
    // Each new pixel covers a quarter of the centre pixel: 31 * 0.25 / 2.25 rounds to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.Pixels()->Pixels()[i], 3);
    // Enlarges the 2 x 2 result, where every pixel is 3, so averaging must give 3 again with no
    // loss at the edges.
    ASSERT_EQ(ResizeAreaAverage(image, 4, 4), S_OK);
    EXPECT_EQ(At(image, 0, 0), 3);
    EXPECT_EQ(ResizeAreaAverage(image, 0, 4), E_INVALIDARG);
}

} // namespace
