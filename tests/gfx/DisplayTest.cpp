/*
 * Runs CDisplay against a headless screen and an owner that records its callbacks, and compares
 * rectangles, rotations and output bytes with worked-out values. SetGeometry comes first in nearly
 * every case, as it settles the logical size and the output format. A frame then goes through
 * AddDirtyRect, Flush, which merges, clips, composes and converts, and Present, which copies the
 * result to the screen and empties the present list. Logical coordinates are those of the back
 * buffer, while present rectangles and the output image use physical ones. The free rotation
 * functions are tested first, because the conversion test later relies on them for its expected
 * positions.
 */
#include "gfx/CDisplay.h"
#include "gfx/OutputConversion.h"

#include "platform/CMessageQueue.h"
#include "platform/DeviceProfile.h"
#include "platform/Rotation.h"
#include "platform/headless/CHeadlessScreen.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Plays the display's owner and keeps what it is told, in call order, so that a test can compare
// both the rectangles and how often they came.
struct RecordingOwner : IDisplayOwner {
    // Each entry is the logical width and height, then the requested rotation rather than the
    // effective one: a system at 90 with a request of 90 gives (240, 320, 90), although the
    // effective rotation is 180.
    std::vector<std::tuple<int, int, int>> sizes;
    std::vector<Rect> composed;
    HRESULT OnDisplaySize(std::int32_t w, std::int32_t h, std::int32_t r) override {
        sizes.emplace_back(w, h, r);
        return S_OK;
    }
    // Composing records the area in the back buffer's update list, as drawing does.
    HRESULT ComposeDisplayArea(CSurface& backBuffer, const Rect& area) override {
        composed.push_back(area);
        backBuffer.AddUpdate(area);
        return S_OK;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { EXPECT_EQ(screen.Open(u"", 240, 320, queue), S_OK); }
    // The panel is always 240 x 320 in physical pixels. Only the system rotation and the colour
    // depth vary between tests.
    static DeviceProfile Device(int systemRotation, int depth = 32) {
        DeviceProfile p;
        p.width = 240;
        p.height = 320;
        p.systemRotation = systemRotation;
        p.depth = depth;
        return p;
    }
    // Members are destroyed in reverse order, so the screen goes before the queue it was opened
    // with. Displays are locals of the test bodies and are gone before either.
    CMessageQueue queue;
    CHeadlessScreen screen;
    RecordingOwner owner;
};

// In these cases the result is the sum of both angles modulo 360, provided each is 0, 90 or 270:
// 270 + 270 = 540 gives 180. An input of 45 or 180 on either side makes the result 0, so 180 comes
// out only as a sum.
TEST(RotationTest, EffectiveRotationTable) {
    struct Case {
        int s, r, e;
    } cases[] = {{0, 0, 0},     {0, 90, 90},  {0, 270, 270}, {0, 45, 0},   {90, 0, 90},
                 {90, 90, 180}, {90, 270, 0}, {270, 0, 270}, {270, 90, 0}, {270, 270, 180},
                 {180, 0, 0},   {180, 90, 0}, {180, 270, 0}, {90, 180, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveRotation(c.s, c.r), c.e) << "s=" << c.s << " r=" << c.r;
}

// Every logical pixel lands on the physical pixel of the table, the rectangle
// mapping agrees with the pixel mapping, and the stylus mapping undoes it.
TEST(RotationTest, PixelRectangleAndStylusMappingsAgreeBothWays) {
    // Unequal sides make a swap of width and height show up as a point out of range or a pixel hit
    // twice.
    const int W = 6, H = 4;
    for (int e : {0, 90, 180, 270}) {
        const int lw = IsQuarterTurn(e) ? H : W;
        const int lh = IsQuarterTurn(e) ? W : H;
        // One counter per physical pixel. Ending with 1 everywhere proves that the mapping neither
        // skips a pixel nor uses one twice.
        std::vector<int> hits(W * H, 0);
        for (int y = 0; y < lh; ++y) {
            for (int x = 0; x < lw; ++x) {
                const Point p = LogicalToPhysical(e, lw, lh, Point{x, y});
                // Has to stop the test on failure, since the point indexes the counters on the
                // next line.
                ASSERT_TRUE(p.x >= 0 && p.x < W && p.y >= 0 && p.y < H) << e;
                ++hits[p.y * W + p.x];
                EXPECT_EQ(PhysicalToLogical(e, W, H, p), (Point{x, y})) << e;
                const Rect pr = LogicalToPhysical(e, lw, lh, Rect{x, y, x + 1, y + 1});
                EXPECT_EQ(pr, (Rect{p.x, p.y, p.x + 1, p.y + 1})) << e;
            }
        }
        for (int h : hits)
            EXPECT_EQ(h, 1) << e;
    }
    // The corners the stylus touches first.
    EXPECT_EQ(PhysicalToLogical(270, W, H, Point{0, 0}), (Point{H - 1, 0}));
    EXPECT_EQ(PhysicalToLogical(90, W, H, Point{0, 0}), (Point{0, W - 1}));
    // At 90 degrees a logical row y becomes the column 240 - 1 - y. Rows 20 to 50 (exclusive)
    // therefore become columns 240 - 50 = 190 to 240 - 20 = 220, and columns 10 to 30 become rows
    // 10 to 30.
    EXPECT_EQ(LogicalToPhysical(90, 320, 240, Rect{10, 20, 30, 50}), (Rect{190, 10, 220, 30}));
}

TEST_F(DisplayTest, GeometryFollowsTheRequestedAndSystemRotation) {

    CDisplay display(&screen, &owner, Device(0));
    Rect r;
    EXPECT_EQ(display.GetLogicalRect(r), E_INVALIDARG); // no output yet
    EXPECT_EQ(display.GetOutputFormat(), CDisplay::FORMAT_NONE);

    ASSERT_EQ(display.SetGeometry(240, 320, 90), S_OK);
    ASSERT_EQ(display.GetLogicalRect(r), S_OK);
    EXPECT_EQ(r, (Rect{0, 0, 320, 240}));
    EXPECT_EQ(display.GetEffectiveRotation(), 90);
    EXPECT_EQ(screen.GetRotation(), 90);
    EXPECT_EQ(LogicalToPhysical(90, 320, 240, Point{0, 0}), (Point{239, 0}));
    EXPECT_EQ(PhysicalToLogical(90, 240, 320, Point{239, 0}), (Point{0, 0}));

    CDisplay turned(&screen, &owner, Device(90)); // the system already shows landscape
    // The two quarter turns add up to a half turn, so the logical size stays portrait, unlike the
    // first display, where one quarter turn swaps it.
    ASSERT_EQ(turned.SetGeometry(240, 320, 90), S_OK);
    EXPECT_EQ(turned.GetSystemRotation(), 90);
    EXPECT_EQ(turned.GetEffectiveRotation(), 180);
    ASSERT_EQ(turned.GetLogicalRect(r), S_OK);
    EXPECT_EQ(r, (Rect{0, 0, 240, 320}));

    // A zero width is turned down with S_FALSE, which still counts as success, and the earlier
    // geometry stays. The owner is not called either: the list below holds one entry for each
    // display and none for this call.
    EXPECT_EQ(display.SetGeometry(0, 320, 90), S_FALSE);
    EXPECT_EQ(display.GetPhysicalWidth(), 240);
    ASSERT_EQ(owner.sizes.size(), 2u);
    EXPECT_EQ(owner.sizes[0], std::make_tuple(320, 240, 90));
    EXPECT_EQ(owner.sizes[1], std::make_tuple(240, 320, 90));
}

TEST_F(DisplayTest, DepthChoosesTheOutputFormat) {
    struct Case {
        int depth, format, bytes;
    } cases[] = {{8, 1, 1}, {16, 3, 2}, {24, 4, 3}, {32, 5, 4}};
    for (const Case& c : cases) {

        CDisplay display(&screen, &owner, Device(0, c.depth));
        ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
        EXPECT_EQ(display.GetOutputFormat(), c.format);
        // Rows are packed without padding: at depth 24 the pitch is 240 * 3 = 720 bytes.
        EXPECT_EQ(display.GetOutputImage().pitch, 240 * c.bytes);
    }
    // unknown depths keep the format as it was
    CDisplay display(&screen, &owner, Device(0, 12));
    ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
    EXPECT_EQ(display.GetOutputFormat(), CDisplay::FORMAT_NONE);
}

TEST_F(DisplayTest, DirtyRectanglesMergeWhenTheyOverlapAndAreClippedToTheScreen) {

    CDisplay display(&screen, &owner, Device(0));
    ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
    EXPECT_EQ(display.AddDirtyRect({0, 0, 0, 10}), S_OK); // empty: not added
    EXPECT_EQ(display.AddDirtyRect({10, 10, 50, 50}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({100, 100, 120, 120}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({40, 40, 60, 60}), S_OK);     // meets the first
    EXPECT_EQ(display.AddDirtyRect({60, 0, 70, 10}), S_OK);      // touches nothing: edges are exclusive
    EXPECT_EQ(display.AddDirtyRect({200, 300, 260, 400}), S_OK); // beyond the screen
    EXPECT_EQ(display.AddDirtyRect({300, 0, 400, 10}), S_OK);    // wholly outside
    // Six of the seven calls count. The empty rectangle is dropped at once, while the one outside
    // the screen stays listed until Flush clips it away; merging waits for Flush as well.
    EXPECT_EQ(display.GetDirtyRects().size(), 6u);
    ASSERT_EQ(display.Flush(), S_OK);
    EXPECT_TRUE(display.GetDirtyRects().empty());
    // A merged rectangle keeps the place of its earliest member: {10, 10, 50, 50} and {40, 40, 60,
    // 60} become the first entry. The one reaching beyond the screen is cut to 240 x 320.
    EXPECT_EQ(
        display.GetPresentRects(),
        (std::vector<Rect>{{10, 10, 60, 60}, {100, 100, 120, 120}, {60, 0, 70, 10}, {200, 300, 240, 320}}));

    EXPECT_EQ(display.Present(), S_OK);
    EXPECT_TRUE(display.GetPresentRects().empty());
    EXPECT_EQ(screen.TakeCopiedRects().size(), 4u);
}

TEST_F(DisplayTest, MergingLooksAgainAfterEachMerge) {

    CDisplay display(&screen, &owner, Device(0));
    ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
    // The first rectangle grows with each merge until it meets the second as well.
    EXPECT_EQ(display.AddDirtyRect({0, 0, 10, 10}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({50, 50, 60, 60}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({5, 5, 30, 30}), S_OK);
    // The first rectangle is {0, 0, 30, 30} after taking in the third and {0, 0, 55, 55} after
    // this one. Only now does it overlap {50, 50, 60, 60}, which a single pass has already gone
    // by, so the search has to start again.
    EXPECT_EQ(display.AddDirtyRect({25, 25, 55, 55}), S_OK);
    ASSERT_EQ(display.Flush(), S_OK);
    EXPECT_EQ(display.GetPresentRects(), (std::vector<Rect>{{0, 0, 60, 60}}));
}

TEST_F(DisplayTest, PaintPresentsTheGivenRectangleAgain) {

    CDisplay display(&screen, &owner, Device(0));
    ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
    // Nothing is dirty and no Flush has run, yet the area is copied at once. The present list is
    // left empty, so a later Present does not copy it a second time.
    ASSERT_EQ(display.Paint(0, 0, 240, 100), S_OK);
    EXPECT_EQ(screen.TakeCopiedRects(), (std::vector<Rect>{{0, 0, 240, 100}}));
    EXPECT_TRUE(display.GetPresentRects().empty());
}

// Puts the bytes of one output pixel together with the lowest address as the least significant
// byte, whatever the pixel's size. The 24-bit bytes 00 00 F8 read as 0xF80000.
std::uint32_t ReadOutput(const OutputImage& image, int x, int y) {
    const std::uint8_t* p = image.bits + y * image.pitch + x * CDisplay::BytesPerPixel(image.format);
    std::uint32_t v = 0;
    for (int i = CDisplay::BytesPerPixel(image.format) - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Each 5-bit channel is shifted up by 3 and its low bits stay zero, so full red 31 becomes 0xF8,
// not 0xFF, and 16 becomes 0x80. At depth 16 the value passes through unchanged.
TEST_F(DisplayTest, OutputFormatsWriteKnownPixels) {
    struct Case {
        int depth;
        std::uint16_t pixel;
        std::uint32_t written;
    } cases[] = {
        {16, 0x7C00, 0x7C00},     {16, 0x1234, 0x1234},     {24, 0x7C00, 0xF80000},
        {24, 0x03E0, 0x00F800},   {24, 0x001F, 0x0000F8},   {24, 0x7FFF, 0xF8F8F8},
        {32, 0x7C00, 0x00F80000}, {32, 0x03E0, 0x0000F800}, {32, 0x001F, 0x000000F8},
        {32, 0x4210, 0x00808080},
    };
    for (const Case& c : cases) {

        CDisplay display(&screen, &owner, Device(0, c.depth));
        ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
        std::uint16_t* px = display.GetBackBuffer().Buffer().Pixels();
        px[5 * 240 + 3] = c.pixel;
        EXPECT_EQ(display.AddDirtyRect({0, 0, 240, 320}), S_OK);
        ASSERT_EQ(display.Flush(), S_OK);
        EXPECT_EQ(ReadOutput(display.GetOutputImage(), 3, 5), c.written) << c.depth << " " << c.pixel;
        // The right-hand neighbour was never set, so a conversion that writes too many bytes per
        // pixel shows here.
        EXPECT_EQ(ReadOutput(display.GetOutputImage(), 4, 5), 0u);
    }
}

// The output value of a back-buffer pixel in the format of a depth, as ReadOutput gives it.
std::uint32_t Expected(int depth, std::uint16_t p) {
    if (depth == 16)
        return p;
    // Red moves from bits 10-14 to bits 19-23, green from 5-9 to 11-15 and blue from 0-4 to 3-7:
    // 0x7C00 becomes 0xF80000.
    return ((p >> 10) & 0x1Fu) << 19 | ((p >> 5) & 0x1Fu) << 11 | (p & 0x1Fu) << 3;
}

// A pattern with one value per logical pixel comes out exactly where the
// rotation table puts it, in every format, for parts of the screen of every
// shape (the conversion works in blocks of rows and chunks of pixels; their
// edges are where it would go wrong) as for the whole of it.
TEST_F(DisplayTest, ConversionRotatesEachPixelToItsPhysicalPlace) {
    const Rect parts[] = {{17, 9, 61, 40},    {0, 0, 240, 240}, {3, 5, 4, 6},       {0, 7, 240, 16},
                          {200, 1, 209, 320}, {31, 2, 32, 319}, {1, 300, 239, 301}, {5, 3, 230, 290}};
    // Every path the conversion has, as far as this processor runs it.
    for (const ConversionLevel level :
         {ConversionLevel::Avx2, ConversionLevel::Ssse3, ConversionLevel::Sse2, ConversionLevel::Plain}) {
        if (!HasConversionLevel(level))
            continue;
        LimitConversionLevel(level);
        for (int depth : {16, 24, 32}) {
            for (int r : {0, 90, 270}) {
                // Together with the requests above, these two system rotations reach all four
                // effective ones: 90 + 90 gives 180, and 90 + 270 comes back to 0.
                for (int s : {0, 90}) {
                    for (const Rect& asked : parts) {

                        CDisplay display(&screen, &owner, Device(s, depth));
                        ASSERT_EQ(display.SetGeometry(240, 320, r), S_OK);
                        const int e = display.GetEffectiveRotation();
                        Rect logical;
                        EXPECT_EQ(display.GetLogicalRect(logical), S_OK);
                        const int lw = logical.right, lh = logical.bottom;
                        std::uint16_t* px = display.GetBackBuffer().Buffer().Pixels();
                        for (int y = 0; y < lh; ++y)
                            for (int x = 0; x < lw; ++x)
                                px[y * lw + x] = static_cast<std::uint16_t>((x * 131 + y * 7) & 0x7FFF);
                        // The parts are written for portrait. On a 320 x 240 logical screen {200,
                        // 1, 209, 320} shrinks to end at row 240, and {1, 300, 239, 301} becomes
                        // empty.
                        const Rect part = Intersect(asked, logical);
                        if (part.IsEmpty())
                            continue; // a part of the portrait screen only
                        EXPECT_EQ(display.AddDirtyRect(part), S_OK);
                        ASSERT_EQ(display.Flush(), S_OK);
                        const OutputImage out = display.GetOutputImage();
                        ASSERT_EQ(display.GetPresentRects().size(), 1u);
                        EXPECT_EQ(display.GetPresentRects()[0], LogicalToPhysical(e, lw, lh, part));
                        EXPECT_EQ(display.Present(), S_OK);
                        // Mismatches are counted and checked once per case, as a broken path could
                        // otherwise report up to 76800 pixels. Outside the part the output must
                        // still be zero, which catches blocks that write past their edges.
                        int wrong = 0, outside = 0;
                        for (int y = 0; y < lh; ++y) {
                            for (int x = 0; x < lw; ++x) {
                                const Point p = LogicalToPhysical(e, lw, lh, Point{x, y});
                                const std::uint32_t v = ReadOutput(out, p.x, p.y);
                                if (part.Contains(x, y))
                                    wrong += v != Expected(depth, px[y * lw + x]);
                                else
                                    outside += v != 0;
                            }
                        }
                        EXPECT_EQ(wrong, 0) << "depth " << depth << " e=" << e << " level "
                                            << static_cast<int>(level) << " part " << part.left << ","
                                            << part.top << "," << part.right << "," << part.bottom;
                        EXPECT_EQ(outside, 0) << "depth " << depth << " e=" << e;
                    }
                }
            }
        }
    }
    // The limit is not tied to a display, so without this line the tests that follow would keep
    // running on the plain path.
    LimitConversionLevel(ConversionLevel::Avx2);
}

TEST_F(DisplayTest, FlushComposesEachMergedRectangleOnceAndNothingWhenClean) {

    CDisplay display(&screen, &owner, Device(0));
    ASSERT_EQ(display.SetGeometry(240, 320, 0), S_OK);
    EXPECT_EQ(display.AddDirtyRect({0, 0, 20, 20}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({10, 10, 30, 30}), S_OK);
    EXPECT_EQ(display.AddDirtyRect({100, 100, 110, 110}), S_OK);
    EXPECT_EQ(display.Flush(), S_OK);
    EXPECT_EQ(owner.composed, (std::vector<Rect>{{0, 0, 30, 30}, {100, 100, 110, 110}}));
    // Clearing the record here means that anything in it later can only come from the second
    // Flush, which has no dirty rectangles to work on.
    owner.composed.clear();
    EXPECT_EQ(display.Present(), S_OK);
    EXPECT_EQ(display.Flush(), S_OK);
    EXPECT_TRUE(owner.composed.empty());
    EXPECT_TRUE(display.GetPresentRects().empty());
    // The dirty list drives the frame; the back buffer's own list must not grow frame after frame.
    EXPECT_TRUE(display.GetBackBuffer().Updates().empty());
}

} // namespace
