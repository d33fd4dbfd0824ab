/*
 * Runs the intro screen on the test application and checks what it posts, plays and draws. Each
 * test shows the module, then reads the recorded commands and sounds or samples a screen pixel.
 * The cases on another device restart the application first, since the picture depends on the
 * screen found at creation.
 */
#include "ScreenTest.h"

#include "screens/CIntroModule.h"
#include "services/CGraphics.h"

namespace {

using namespace screentest;

class IntroModuleTest : public ScreenTest {};

TEST_F(IntroModuleTest, StartsTheLoadingOnceForEachCreationAndShowsItsPicture) {
    CIntroModule* intro = Show<CIntroModule>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_START_LOADING}));
    EXPECT_EQ(intro->GetBackground(), app->GetGraphics().GetImage(PIC_BKG_INTRO));
    EXPECT_TRUE(Near(screen.GetPixel(120, 160), PORTRAIT_BACKGROUND))
        << std::hex << screen.GetPixel(120, 160);

    Show<CIntroModule>();
    // The record was not cleared in between, so two entries mean one post for each showing.
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_START_LOADING, CMD_START_LOADING}));
}

TEST_F(IntroModuleTest, TapsDuringTheLoadingDoNothing) {
    CIntroModule* intro = Show<CIntroModule>();
    // Showing the intro has already posted CMD_START_LOADING, which would fail the emptiness check
    // below.
    commands.posted.clear();
    // Two opposite corners and the middle of the 240x320 screen.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{120, 160}, std::pair{239, 319}})
        Tap(x, y);
    EXPECT_EQ(app->GetCurrentModule(), intro);
    EXPECT_TRUE(commands.posted.empty());
    EXPECT_TRUE(sound.played.empty());
}

// The picture of the orientation the screen has when the intro is made.
TEST_F(IntroModuleTest, LandscapeShowsTheLandscapePicture) {
    Restart({240, 320, 96, 90});
    Show<CIntroModule>();
    EXPECT_TRUE(Near(screen.GetPixel(120, 160), LANDSCAPE_BACKGROUND))
        << std::hex << screen.GetPixel(120, 160);
}

// On a screen of another shape the picture and the margins beside it cover all of it.
TEST_F(IntroModuleTest, PictureCoversAScreenOfAnotherSize) {
    Restart({240, 400, 96, 0});
    Show<CIntroModule>();
    // A picture 320 rows high, centred on 400, would end at row 360, so row 390 tests the margin
    // below it.
    EXPECT_TRUE(Near(screen.GetPixel(120, 390), PORTRAIT_BACKGROUND))
        << std::hex << screen.GetPixel(120, 390);
}

} // namespace
