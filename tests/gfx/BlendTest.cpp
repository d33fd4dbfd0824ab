/*
 * Compares the blending code with the blend rule worked out one pixel at a time by OpaqueRule and
 * OverRule. The row functions come first, over the full range of alphas and then at awkward
 * lengths and offsets. After them come the surface operations, with clipping, source offsets,
 * scaling and a surface drawn onto itself. Targets without an alpha plane are expected to behave
 * as if their alpha were 255. Inputs are computed from indices, so a failure repeats exactly.
 */
#include "gfx/Blend.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"

#include "PixelHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace pixels;

namespace {

// Colours of every kind, the unused top bit set in some: x * 40503 spreads them.
std::uint16_t AnyColour(std::uint32_t i) {
    // The product wraps in 32 bits and bits 3 to 18 of it are kept: 1 gives 40503 >> 3 = 5062, and
    // 7 gives 283521 >> 3 = 35440 (0x8A70), which has the top bit set.
    return static_cast<std::uint16_t>((i * 40503u) >> 3);
}

// The row forms against the rule written out, pixel by pixel: every source
// alpha over every target alpha, at the global alphas of AlphaBlt.
TEST(BlendRows, EveryAlphaOverEveryTargetAlpha) {
    // One pixel for each pair of alphas: the low byte of the index is the source alpha and the
    // high byte the target alpha. Index 0x1234 pairs source 52 with target 18.
    constexpr std::size_t N = 256 * 256;
    std::vector<std::uint16_t> s(N), d(N);
    std::vector<std::uint8_t> sa(N), da(N);
    for (std::size_t i = 0; i < N; ++i) {
        s[i] = AnyColour(std::uint32_t(i));
        // A different stride keeps the target colours from equalling the source colours.
        d[i] = AnyColour(std::uint32_t(i) * 7 + 3);
        sa[i] = static_cast<std::uint8_t>(i & 255);
        da[i] = static_cast<std::uint8_t>(i >> 8);
    }
    // 256 leaves the source alpha as it is, and 0 turns the whole row into a blend at alpha 0.
    for (std::uint32_t scale : {256u, 255u, 129u, 128u, 1u, 0u}) {
        std::vector<std::uint16_t> plain = d, over = d;
        std::vector<std::uint8_t> overAlpha = da;
        BlendRow(plain.data(), s.data(), sa.data(), N, scale);
        BlendRowOver(over.data(), overAlpha.data(), s.data(), sa.data(), N, scale);
        for (std::size_t i = 0; i < N; ++i) {
            // The division truncates, so 255 * 255 / 256 = 254: at scale 255 even an opaque source
            // pixel no longer counts as fully opaque.
            const std::uint32_t a = sa[i] * scale / 256;
            ASSERT_EQ(plain[i], OpaqueRule(d[i], s[i], a)) << "scale " << scale << " a " << a;
            // The expected colour uses the target alpha from before the call. A row function that
            // stored the new alpha first and then blended with it would fail here.
            ASSERT_EQ(over[i], OverRule(d[i], da[i], s[i], a))
                << "scale " << scale << " a " << a << " da " << int(da[i]);
            // Alphas add up and stop at 255 instead of wrapping.
            ASSERT_EQ(overAlpha[i], std::min<std::uint32_t>(da[i] + a, 255));
        }
    }
    // A fill is one colour at one alpha over the row.
    for (int a = 0; a < 256; ++a) {
        std::vector<std::uint16_t> plain = d, over = d;
        std::vector<std::uint8_t> overAlpha = da;
        const std::uint16_t colour = AnyColour(std::uint32_t(a) * 131);
        FillRow(plain.data(), N, colour, static_cast<std::uint8_t>(a));
        FillRowOver(over.data(), overAlpha.data(), N, colour, static_cast<std::uint8_t>(a));
        // Checking 676 of the 65,536 pixels keeps 256 fills quick. A step of 97 is less than the
        // 256 pixels that share a target alpha, so each target alpha is still met at least twice.
        for (std::size_t i = 0; i < N; i += 97) {
            ASSERT_EQ(plain[i], OpaqueRule(d[i], colour, a)) << "a " << a;
            ASSERT_EQ(over[i], OverRule(d[i], da[i], colour, a)) << "a " << a << " da " << int(da[i]);
            ASSERT_EQ(overAlpha[i], std::min(da[i] + a, 255));
        }
    }
}

// Rows of every length up to a few blocks, starting anywhere: each pixel is
// the rule's, and nothing before or after the row changes. The source rows are
// exactly as long as they are, so that the address sanitizer sees a read past them.
TEST(BlendRows, AwkwardLengthsAndStarts) {
    for (std::size_t n = 0; n <= 35; ++n) {
        for (std::size_t start = 0; start < 9; ++start) {
            // With n = 0 these vectors are empty and data() may be null; the row functions must
            // then touch nothing.
            std::vector<std::uint16_t> s(n);
            std::vector<std::uint8_t> sa(n);
            // Nine spare pixels follow the row and `start` pixels precede it, so a write outside
            // it changes a value that is checked.
            std::vector<std::uint16_t> d(start + n + 9);
            std::vector<std::uint8_t> da(d.size());
            for (std::size_t i = 0; i < n; ++i) {
                s[i] = AnyColour(std::uint32_t(i + 11 * n));
                // Every third pixel is opaque and the others mostly are not, so a shortcut for
                // opaque pixels cannot be applied to a whole block by mistake.
                sa[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : i * 37 + n);
            }
            for (std::size_t i = 0; i < d.size(); ++i) {
                d[i] = AnyColour(std::uint32_t(i + 5 * start));
                da[i] = static_cast<std::uint8_t>(i % 4 == 0 ? 255 : i * 53);
            }
            auto plain = d, over = d, fill = d, fillOver = d;
            auto overAlpha = da, fillAlpha = da;
            // The two blends use different scales: at 200 a source alpha of 255 becomes 255 * 200
            // / 256 = 199, at 256 it stays 255.
            BlendRow(plain.data() + start, s.data(), sa.data(), n, 200);
            BlendRowOver(over.data() + start, overAlpha.data() + start, s.data(), sa.data(), n, 256);
            FillRow(fill.data() + start, n, 0x5A5A, 77);
            FillRowOver(fillOver.data() + start, fillAlpha.data() + start, n, 0x5A5A, 77);
            for (std::size_t i = 0; i < d.size(); ++i) {
                const bool inside = i >= start && i < start + n;
                // Wraps to a huge number for pixels before the row, which is harmless because k is
                // used just where `inside` holds.
                const std::size_t k = i - start;
                const std::uint32_t a = inside ? sa[k] : 0;
                SCOPED_TRACE(::testing::Message() << "n " << n << " start " << start << " at " << i);
                ASSERT_EQ(plain[i], inside ? OpaqueRule(d[i], s[k], a * 200 / 256) : d[i]);
                ASSERT_EQ(over[i], inside ? OverRule(d[i], da[i], s[k], a) : d[i]);
                ASSERT_EQ(overAlpha[i], inside ? std::min<std::uint32_t>(da[i] + a, 255) : da[i]);
                ASSERT_EQ(fill[i], inside ? OpaqueRule(d[i], 0x5A5A, 77) : d[i]);
                ASSERT_EQ(fillOver[i], inside ? OverRule(d[i], da[i], 0x5A5A, 77) : d[i]);
                ASSERT_EQ(fillAlpha[i], inside ? std::min(da[i] + 77, 255) : da[i]);
            }
        }
    }
}

// The operations hand the rows the right pieces: odd rectangles, clipped and
// offset into the source, against the rule pixel by pixel.
TEST(BlendRows, OperationsOnOddRectangles) {
    constexpr int W = 29, H = 9;
    const Rect clip{2, 1, 27, 8};
    // Both rectangles are 23 x 7, so nothing is scaled. The clip leaves (2, 1) to (20, 7), and the
    // first pixel drawn, (2, 1), comes from (2 + 3 + 5, 1 + 2) = (10, 3) in the source.
    const Rect dst{-3, 0, 20, 7}, src{5, 2, 28, 9};
    const auto targetAlpha = [](int x, int y) {
        // 29 and 71 both leave 1 when divided by 7, so the opaque pixels lie on diagonals where x
        // + y is a multiple of 7, among translucent ones.
        return static_cast<std::uint8_t>((x * 29 + y * 71) % 7 == 0 ? 255 : x * 19 + y * 43);
    };
    for (const bool withAlpha : {false, true}) {
        CImage picture;
        MakeImage(
            picture, 40, 12, [](int x, int y) { return AnyColour(std::uint32_t(x * 13 + y * 101)); },
            [](int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 31); });
        CSurface source;
        MakeSurface(source, 40, 12, 0, true);
        // The surface gets the same pixels and alphas as the picture, so one expectation serves
        // both AlphaBlt and BltSurface.
        for (int i = 0; i < 40 * 12; ++i) {
            source.Buffer().Pixels()[i] = picture.Pixels()->Pixels()[i];
            source.Buffer().Alpha()[i] = picture.Pixels()->Alpha()[i];
        }
        struct Op {
            const char* name;
            std::uint32_t scale; // of the source alpha; 0: a fill
        };
        for (const Op op : {Op{"AlphaBlt", 93}, Op{"BltSurface", 256}, Op{"FillRect", 0}}) {
            CSurface target;
            MakeSurface(target, W, H, 0, withAlpha);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    target.Buffer().Pixels()[y * W + x] = AnyColour(std::uint32_t(x * 3 + y * 1000));
                    if (withAlpha)
                        target.Buffer().Alpha()[y * W + x] = targetAlpha(x, y);
                }
            // The colours must be saved before drawing; the alphas need no copy, since targetAlpha
            // can compute them again.
            const std::vector<std::uint16_t> before(target.Buffer().Pixels(),
                                                    target.Buffer().Pixels() + W * H);
            target.SetClip(&clip);
            const std::string name = op.name;
            HRESULT hr = E_FAIL;
            if (name == "AlphaBlt")
                hr = AlphaBlt(&picture, &target, &dst, &src, static_cast<std::uint8_t>(op.scale));
            else if (name == "BltSurface")
                hr = BltSurface(&target, &source, &dst, &src);
            else
                hr = FillRect(target, dst, 0x6318, 160);
            ASSERT_EQ(hr, S_OK) << name;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint16_t was = before[std::size_t(y * W + x)];
                    // A target without an alpha plane counts as opaque.
                    const std::uint8_t wasAlpha = withAlpha ? targetAlpha(x, y) : 255;
                    std::uint16_t want = was;
                    if (Intersect(dst, clip).Contains(x, y)) {
                        const int sx = x - dst.left + src.left, sy = y - dst.top + src.top;
                        const std::uint16_t colour = op.scale ? At(picture, sx, sy) : 0x6318;
                        // The factor 40 is the width of the source picture, not of the target. A
                        // fill uses its own alpha, 160, unscaled.
                        const std::uint32_t a =
                            op.scale ? picture.Pixels()->Alpha()[sy * 40 + sx] * op.scale / 256 : 160;
                        want = OverRule(was, wasAlpha, colour, a);
                    }
                    ASSERT_EQ(At(target, x, y), want)
                        << name << " at " << x << "," << y << " alpha " << withAlpha;
                }
        }
    }
}

// Scaled copies gather each row before they copy or blend it: pixel for pixel
// the rule's, also across strips of columns, with source rows partly outside
// the picture, and with a source rectangle turned around.
TEST(BlendRows, ScaledBltAgainstThePixelRule) {
    struct Case {
        Rect dst, src;
    };
    const Case cases[] = {
        {{-2, 1, 21, 6}, {0, 0, 10, 7}},  // wider and flatter, clipped on the left
        {{3, 0, 600, 3}, {1, 1, 9, 4}},   // across more than one strip of columns
        {{0, 0, 17, 7}, {-4, -2, 12, 9}}, // rows and columns beyond the picture
        {{0, 0, 12, 4}, {9, 6, 1, 0}},    // the source rectangle upside down
    };
    for (const Case& c : cases) {
        for (const bool pictureAlpha : {false, true}) {
            for (const bool targetAlpha : {false, true}) {
                CImage picture;
                const auto colour = [](int x, int y) { return AnyColour(std::uint32_t(x * 17 + y * 131)); };
                const auto alpha = [](int x, int y) { return static_cast<std::uint8_t>(x * 41 + y * 23); };
                if (pictureAlpha)
                    MakeImage(picture, 10, 7, colour, alpha);
                else
                    MakeImage(picture, 10, 7, colour);
                constexpr int W = 640, H = 8;
                CSurface target;
                MakeSurface(target, W, H, 0x1234, targetAlpha, 90);
                const Rect clip{0, 0, W, H - 1};
                target.SetClip(&clip);
                ASSERT_EQ(Blt(&picture, &target, &c.dst, &c.src), S_OK);
                // A ratio, not a result code. It is negative for the reversed rectangle: -8 / 12
                // makes target column 2 read 9 + int(-1.33) = 8. It stays in float because another
                // precision could truncate to a neighbouring pixel.
                const float hr = float(c.src.Width()) / float(c.dst.Width());
                const float vr = float(c.src.Height()) / float(c.dst.Height());
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        std::uint16_t want = 0x1234;
                        // The distance is measured from the unclipped left edge. In the first case
                        // column 0 is already 2 pixels in, and column 1 reads int(3 * 10 / 23) =
                        // 1.
                        const int sx = c.src.left + int(float(x - c.dst.left) * hr);
                        const int sy = c.src.top + int(float(y - c.dst.top) * vr);
                        // Just the index into the 70 pixels is bounded, not the column. In the
                        // third case target (0, 2) maps to column -4 of row 1, index 6, and so
                        // shows pixel (6, 0); an index outside the picture draws nothing.
                        const std::int64_t si = std::int64_t(sy) * 10 + sx;
                        if (Intersect(c.dst, clip).Contains(x, y) && si >= 0 && si < 70) {
                            const int px = int(si % 10), py = int(si / 10);
                            // A picture without alpha is copied, so the target's alpha matters
                            // just when the picture has its own.
                            want = pictureAlpha ? OverRule(0x1234, targetAlpha ? 90 : 255, colour(px, py),
                                                           alpha(px, py))
                                                : colour(px, py);
                        }
                        ASSERT_EQ(At(target, x, y), want) << x << "," << y << " alphas " << pictureAlpha
                                                          << targetAlpha << " case " << (&c - cases);
                    }
            }
        }
    }
}

// A surface blended into itself, the source one pixel behind the target, reads
// what the blend has just written, as a pixel-by-pixel pass does.
TEST(BlendRows, ASurfaceBlendedIntoItselfRunsInOrder) {
    CSurface s;
    MakeSurface(s, 20, 1, 0, true);
    for (int x = 0; x < 20; ++x) {
        s.Buffer().Pixels()[x] = AnyColour(std::uint32_t(x));
        s.Buffer().Alpha()[x] = static_cast<std::uint8_t>(40 + x * 9);
    }
    std::vector<std::uint16_t> want(s.Buffer().Pixels(), s.Buffer().Pixels() + 20);
    std::vector<std::uint8_t> wantAlpha(s.Buffer().Alpha(), s.Buffer().Alpha() + 20);
    // Each step uses the result of the one before. The alphas start at 40, 49, 58, 67, 76 and
    // become 40, 89, 147, 214, 255, while reading the old source alpha would give 58 + 49 = 107 at
    // x = 2.
    for (int x = 1; x < 20; ++x) {
        const std::uint8_t a = wantAlpha[std::size_t(x - 1)];
        // The colour comes before the alpha, because the rule needs the target alpha from before
        // this blend.
        want[std::size_t(x)] =
            OverRule(want[std::size_t(x)], wantAlpha[std::size_t(x)], want[std::size_t(x - 1)], a);
        wantAlpha[std::size_t(x)] = static_cast<std::uint8_t>(std::min(wantAlpha[std::size_t(x)] + a, 255));
    }
    const Rect dst{1, 0, 20, 1}, src{0, 0, 19, 1};
    ASSERT_EQ(BltSurface(&s, &s, &dst, &src), S_OK);
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(At(s, x, 0), want[std::size_t(x)]) << x;
        EXPECT_EQ(AlphaAt(s, x, 0), wantAlpha[std::size_t(x)]) << x;
    }
}

} // namespace
