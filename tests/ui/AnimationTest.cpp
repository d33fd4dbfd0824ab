#include "UiTestSupport.h"

#include "ui/CAnimation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uitest::PixelAt;

class AnimationTest : public uitest::UiTest {
protected:
    // count frames of 4 x 4, frame i in colour i + 1, 8 frames a second.
    void Build(int count) {
        for (int i = 0; i < count; ++i)
            frames.push_back(uitest::MakePicture(4, 4, static_cast<std::uint16_t>(i + 1)));
        anim.SetApplication(&app); // its timer runs on the application's table
        ASSERT_EQ(anim.Create(), S_OK);
        ASSERT_EQ(anim.SetFrameRate(8), S_OK);
        for (auto& f : frames)
            ASSERT_EQ(anim.AddFrame(f.get()), S_OK);
        ASSERT_EQ(anim.SetRect(10, 10, 4, 4), S_OK);
        ASSERT_EQ(anim.SetVisible(true), S_OK);
    }
    // The colour shown after the next update pass: the frame number + 1, or 0 for none.
    int Shown() {
        EXPECT_EQ(anim.DrawDirty(), S_OK);
        return PixelAt(anim.GetSurface(), 1, 1);
    }
    // The colours shown after each of n frame intervals.
    std::vector<int> Ticks(int n) {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            RunFor(125);
            shown.push_back(Shown());
        }
        return shown;
    }

    // Declared before the animation, so that the pictures handed to AddFrame are destroyed after
    // it.
    std::vector<std::unique_ptr<CImage>> frames;
    CAnimation anim;
};

TEST_F(AnimationTest, ALoopingAnimationPlaysOnceThenCyclesFromTheRestartFrame) {
    Build(12);
    ASSERT_EQ(anim.SetLoop(11), S_OK);
    ASSERT_EQ(anim.Play(), S_OK);
    EXPECT_EQ(Shown(), 1);
    // The loop restarts at index 11, the last of the twelve frames, so colour 12 stays.
    EXPECT_EQ(Ticks(14), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12, 12}));
    EXPECT_TRUE(anim.IsPlaying());

    // A wider loop cycles through the frames from the restart frame to the last.
    ASSERT_EQ(anim.SetLoop(9), S_OK);
    ASSERT_EQ(anim.Play(), S_OK);
    // Eleven intervals lead from colour 1 to colour 12; the next one jumps back to index 9, which
    // is colour 10.
    Ticks(11);
    EXPECT_EQ(Ticks(6), (std::vector<int>{10, 11, 12, 10, 11, 12}));
}

TEST_F(AnimationTest, WithoutLoopTheLastFrameShowsForOneIntervalThenNothing) {
    Build(3);
    ASSERT_EQ(anim.Play(), S_OK);
    EXPECT_EQ(Ticks(4), (std::vector<int>{2, 3, 0, 0}));
    EXPECT_FALSE(anim.IsPlaying());
    // The position has moved one past the last index, 2.
    EXPECT_EQ(anim.GetFrame(), 3u);
}

TEST_F(AnimationTest, StopFreezesTheFrameAndTicksStillRepaint) {
    Build(5);
    RunFor(500);
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(anim.IsDirty()) << "no ticks before the first Play";
    ASSERT_EQ(anim.Play(), S_OK);
    Ticks(2);
    ASSERT_EQ(anim.Stop(), S_OK);
    EXPECT_EQ(Ticks(3), (std::vector<int>{3, 3, 3}));
    // Shown is not called here, since its update pass would clear the dirty flag being checked.
    RunFor(125);
    EXPECT_TRUE(anim.IsDirty());
    ASSERT_EQ(anim.Play(), S_OK);
    EXPECT_EQ(Shown(), 1) << "Play starts from the first frame";
}

TEST_F(AnimationTest, FramesAreBlendedOverAClearSurfaceWithAnAlphaPlane) {
    auto half = uitest::MakePicture(4, 4, 0x7C00, 255);
    for (std::int64_t i = 0; i < 8; ++i)
        half->Pixels()->Alpha()[i] = 0; // the top two rows see-through
    ASSERT_EQ(anim.Create(), S_OK);
    ASSERT_EQ(anim.AddFrame(half.get()), S_OK);
    // The surface is 6 wide and the picture 4, so the alpha of (x, y) is at y * 6 + x. The three
    // checks read a see-through pixel of the picture, a solid one in row 3 and one outside it.
    ASSERT_EQ(anim.SetRect(0, 0, 6, 6), S_OK);
    ASSERT_EQ(anim.SetAlphaPlane(true), S_OK);
    ASSERT_EQ(anim.SetVisible(true), S_OK);
    ASSERT_EQ(anim.DrawDirty(), S_OK);
    const CPixelBuffer& b = anim.GetSurface().Buffer();
    EXPECT_EQ(b.Alpha()[0], 0);
    EXPECT_GT(b.Alpha()[3 * 6 + 1], 0);
    EXPECT_EQ(b.Alpha()[5 * 6 + 5], 0) << "outside the picture";
}

TEST_F(AnimationTest, AFrameRateOfZeroIsRefused) {
    ASSERT_EQ(anim.Create(), S_OK);
    EXPECT_EQ(anim.SetFrameRate(0), E_INVALIDARG);
}

} // namespace
