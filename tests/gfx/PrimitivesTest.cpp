/*
 * Checks the surface life cycle and the drawing calls on tiny 16-bit surfaces. A surface has its
 * size and clip from Resize on but holds pixels only while active, so the tests that expect drawn
 * pixels get theirs from MakeSurface, which activates it. Drawing is judged by the return code, by
 * the pixels and alpha changed or left alone, and by the update rectangles gathered in the
 * surface.
 */
#include "gfx/Primitives.h"
#include "platform/Trace.h"

#include "PixelHelpers.h"

#include <gtest/gtest.h>

using namespace pixels;

namespace {

TEST(Surface, ActivateAndDeactivate) {
    CSurface s;
    EXPECT_EQ(s.Resize(5, 3), S_OK);
    EXPECT_EQ(s.GetClip(), (Rect{0, 0, 5, 3}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.Activate(), S_OK);
    EXPECT_EQ(s.Activate(), S_FALSE);
    s.Deactivate();
    EXPECT_FALSE(s.IsActive());
    // Deactivate drops the pixels but keeps the size, so the next Activate brings back 5 * 3 = 15
    // of them.
    EXPECT_EQ(s.Buffer().Count(), 0);
    EXPECT_EQ(s.Activate(), S_OK);
    EXPECT_EQ(s.Buffer().Count(), 15);
    const Rect clip{1, 1, 2, 2};
    s.SetClip(&clip);
    s.SetClip(nullptr);
    EXPECT_EQ(s.GetClip(), (Rect{0, 0, 5, 3}));
}

TEST(Primitives, RefuseAnInactiveSurface) {
    CSurface s;
    EXPECT_EQ(s.Resize(4, 4), S_OK);
    trace::EnableCapture();
    EXPECT_EQ(Clear(s, {0, 0, 4, 4}), S_FALSE);
    EXPECT_EQ(FillRect(s, {0, 0, 4, 4}, 1, 255), S_FALSE);
    EXPECT_EQ(DrawLine(s, 0, 0, 3, 3, 1), S_OK);
    // DrawLine returns S_OK even here, so its refusal shows only as the third line of the trace.
    EXPECT_EQ(trace::TakeCaptured(),
              u"Error: Inactive surface\nError: Inactive surface\nError: Inactive surface\n");
    trace::Disable();
    EXPECT_EQ(s.Buffer().Pixels()[5], 0);
}

TEST(Primitives, ClearMakesTransparentBlackInsideTheClip) {
    CSurface s;
    MakeSurface(s, 4, 4, 0x1234, true, 200);
    const Rect clip{0, 0, 2, 4};
    s.SetClip(&clip);
    EXPECT_EQ(Clear(s, {2, 0, 4, 4}), S_FALSE) << "nothing inside the clip";
    EXPECT_EQ(Clear(s, {1, 1, 4, 3}), S_OK);
    EXPECT_EQ(At(s, 1, 1), 0);
    EXPECT_EQ(AlphaAt(s, 1, 2), 0);
    EXPECT_EQ(At(s, 2, 1), 0x1234);
    EXPECT_EQ(At(s, 1, 0), 0x1234);
    ASSERT_EQ(s.Updates().size(), 1u);
    // {1, 1, 4, 3} cut by the clip {0, 0, 2, 4} leaves {1, 1, 2, 3}; the Clear that missed the
    // clip recorded nothing.
    EXPECT_EQ(s.Updates()[0], (Rect{1, 1, 2, 3}));
}

TEST(Primitives, FillRectBlends) {
    CSurface plain, withAlpha;
    MakeSurface(plain, 2, 2, 0);
    MakeSurface(withAlpha, 2, 2, 0, true, 100);
    EXPECT_EQ(FillRect(plain, {0, 0, 1, 2}, 0x7FFF, 128), S_OK);
    // Each channel is 31 * 8 * 128 / 256 = 124, whose upper five bits give 15, and three channels
    // of 15 make 0x3DEF.
    EXPECT_EQ(At(plain, 0, 1), 0x3DEF);
    EXPECT_EQ(At(plain, 1, 1), 0);
    EXPECT_EQ(FillRect(withAlpha, {0, 0, 2, 2}, 0x7C00, 255), S_OK);
    EXPECT_EQ(At(withAlpha, 1, 1), 0x7C00);
    EXPECT_EQ(AlphaAt(withAlpha, 1, 1), 255);
    EXPECT_EQ(FillRect(withAlpha, {5, 5, 6, 6}, 1, 255), S_OK) << "nothing inside the clip";
    EXPECT_EQ(withAlpha.Updates().size(), 1u);
}

TEST(Primitives, DrawLineIncludesBothEnds) {
    CSurface s;
    MakeSurface(s, 6, 4, 0, true, 0);
    EXPECT_EQ(DrawLine(s, 1, 0, 1, 2, 5), S_OK);   // vertical
    EXPECT_EQ(DrawLine(s, 3, 3, 5, 3, 6), S_OK);   // horizontal
    EXPECT_EQ(DrawLine(s, 5, 0, 2, 0, 7), S_OK);   // x1 > x2 on a row: nothing
    EXPECT_EQ(DrawLine(s, 5, 1, 0, 3, 8), S_OK);   // shallow, drawn from (0, 3) to (5, 1)
    EXPECT_EQ(DrawLine(s, 9, 9, 10, 10, 9), S_OK); // outside the buffer: skipped
    EXPECT_EQ(At(s, 1, 0), 5);
    EXPECT_EQ(At(s, 1, 2), 5);
    EXPECT_EQ(AlphaAt(s, 1, 1), 255);
    EXPECT_EQ(At(s, 2, 0), 0);
    // The line rises two rows over five columns, so y is 3 - 0.4 * x, rounded: x = 2 gives 2.2 and
    // thus row 2.
    const int expected[6][2] = {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}};
    for (const auto& p : expected)
        EXPECT_EQ(At(s, p[0], p[1]), 8) << p[0] << "," << p[1];
    EXPECT_EQ(At(s, 4, 3), 6);
    // Unlike Clear and FillRect, lines record no update rectangle.
    EXPECT_TRUE(s.Updates().empty());
}

} // namespace
