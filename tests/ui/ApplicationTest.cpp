/*
 * Drives an application on a headless screen and checks how commands, characters, keys, stylus and
 * wheel input reach its handlers. RecordingApp stores what each handler is given, and the tests
 * compare those lists with what they sent. Input goes in either through the queue, by posting and
 * then pumping or running the loop, or straight into WindowProc, which needs no pumping. The
 * fixture does not open the window by itself: a test calls Create first, unless it looks at the
 * state before the window exists.
 */
#include "ui/CApplication.h"

#include "platform/CMessageQueue.h"
#include "platform/Keys.h"
#include "platform/headless/CHeadlessScreen.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

namespace {

// An application on the headless screen that records what reaches it.
class RecordingApp : public CApplication {
public:
    std::vector<std::uint32_t> commands;
    std::vector<std::uint32_t> chars;
    std::vector<std::uint32_t> keys;
    std::vector<std::pair<int, int>> downs;
    std::vector<std::tuple<int, int, int>> wheels;
    // One entry for each command, in step with commands.
    std::vector<std::thread::id> commandThreads;
    // The number of commands after which the window is closed; 0 leaves it open.
    std::uint32_t closeAfter = 0;

    HRESULT OnCommand(CCommand* command) override {
        commands.push_back(command->code);
        commandThreads.push_back(std::this_thread::get_id());
        // The command is stored before the count is compared, so with closeAfter at 100 the
        // hundredth command is recorded and then closes the window, which ends Run.
        if (closeAfter && commands.size() == closeAfter)
            (void)CloseMainWindow();
        return S_OK;
    }
    HRESULT OnChar(std::uint32_t c) override {
        chars.push_back(c);
        return S_OK;
    }
    HRESULT OnKey(std::uint32_t k) override {
        keys.push_back(k);
        return S_OK;
    }
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override {
        downs.emplace_back(x, y);
        return S_OK;
    }
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override {
        wheels.emplace_back(x, y, notches);
        return S_OK;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void Create() {
        CApplication::StartParams params;
        params.device = {240, 320, 96, 96};
        ASSERT_EQ(app.CreateMainWindow(params, &screen), S_OK);
        // What Run does before its loop: the window takes the device screen.
        EXPECT_EQ(app.ApplyFullScreen(), S_OK);
        // Works off what opening the window has posted, so that the tests start with their own
        // messages only.
        app.PumpReadyMessages();
    }
    // Declared before app and therefore destroyed after it, since the application is given a
    // pointer to this screen.
    CHeadlessScreen screen;
    RecordingApp app;
};

// Each application has a queue and a window of its own; a second window is refused.
TEST_F(ApplicationTest, OneWindowPerApplicationEachOnItsOwnQueue) {
    // Before the window exists a command goes nowhere and that is no failure.
    EXPECT_EQ(app.PostCommand(CMD_MAIN_MENU), S_OK);
    Message m;
    EXPECT_FALSE(app.GetQueue().Peek(m, false));

    Create();
    EXPECT_EQ(app.GetDevice().dpiX, 96);
    CHeadlessScreen again;
    // Even with a fresh screen, a second window for the same application is refused.
    EXPECT_EQ(app.CreateMainWindow({}, &again), E_FAIL);
    CHeadlessScreen other;
    RecordingApp second;
    ASSERT_EQ(second.CreateMainWindow({}, &other), S_OK);
    EXPECT_EQ(second.GetDevice().dpiX, 192) << "the default device";
    // The command must show up in the queue of app alone, although both applications live on the
    // same thread.
    EXPECT_EQ(app.PostCommand(CMD_MAIN_MENU), S_OK);
    EXPECT_FALSE(second.GetQueue().Peek(m, false));
    EXPECT_TRUE(app.GetQueue().Peek(m, false));
}

TEST_F(ApplicationTest, CommandsPostedFromAnotherThreadArriveInOrderOnTheUiThread) {
    Create();
    // Must equal the number of commands posted below: with a higher number the window would never
    // be closed and Run would not return.
    app.closeAfter = 100;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread poster([this] {
        for (std::uint32_t i = 0; i < 100; ++i)
            EXPECT_EQ(app.PostCommand(1000 + i), S_OK);
    });
    ASSERT_EQ(app.Run(), S_OK);
    // The last command can be handled while the poster is still returning from its call, so the
    // thread is joined before the test goes on.
    poster.join();
    // Fatal on a wrong count, because the loop below indexes all hundred entries.
    ASSERT_EQ(app.commands.size(), 100u);
    for (std::uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(app.commands[i], 1000 + i);
    for (const std::thread::id& id : app.commandThreads)
        EXPECT_EQ(id, uiThread);
    EXPECT_EQ(app.GetMainWindow(), NO_WINDOW);
    // After the window has gone, posting is a quiet no-op.
    EXPECT_EQ(app.PostCommand(CMD_MAIN_MENU), S_OK);
}

TEST_F(ApplicationTest, TwoRedrawRequestsGiveASecondFrameThatCopiesNothing) {
    Create();
    // Throws away the copies made while the window was opened, so that only those of the two
    // frames are counted.
    screen.TakeCopiedRects();
    EXPECT_EQ(app.GetDisplay()->AddDirtyRect({0, 0, 10, 10}), S_OK);
    EXPECT_EQ(app.RequestRedraw(), S_OK);
    EXPECT_EQ(app.RequestRedraw(), S_OK);
    EXPECT_EQ(app.GetRedrawCount(), 2u);
    std::vector<std::uint32_t> renders;
    Message m;
    std::vector<std::vector<Rect>> copiesPerPresent;
    // Messages are taken out and dispatched one at a time, which lets the copies of each present
    // be collected separately.
    while (app.GetQueue().Peek(m, true)) {
        app.DispatchMessage(m);
        if (m.message == WM_RENDER_FRAME)
            renders.push_back(m.message);
        // Read after the dispatch, when the present has made its copies. The first takes the one
        // dirty rectangle, and the second finds none left.
        if (m.message == WM_PRESENT_FRAME)
            copiesPerPresent.push_back(screen.TakeCopiedRects());
    }
    EXPECT_EQ(renders.size(), 2u);
    ASSERT_EQ(copiesPerPresent.size(), 2u);
    EXPECT_EQ(copiesPerPresent[0], (std::vector<Rect>{{0, 0, 10, 10}}));
    EXPECT_TRUE(copiesPerPresent[1].empty());
    EXPECT_EQ(app.GetRedrawCount(), 0u);
}

// The wheel's point too, and its notches keep their sign.
TEST_F(ApplicationTest, StylusPointsAreMappedThroughTheRotation) {
    Create();
    // px and py are device coordinates on the 240 x 320 screen, lx and ly what the handler must
    // get. At 90 degrees device x runs against logical y: 0 becomes 239 and 239 becomes 0.
    struct Case {
        int rotation, px, py, lx, ly;
    } cases[] = {{0, 5, 7, 5, 7}, {270, 0, 0, 319, 0}, {90, 0, 0, 0, 239}, {90, 239, 0, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(app.GetDisplay()->SetRotation(c.rotation), S_OK);
        app.downs.clear();
        app.wheels.clear();
        app.WindowProc(WM_LBUTTONDOWN, 0, MakePointParam(c.px, c.py));
        app.WindowProc(WM_MOUSEWHEEL, MakeWheelParam(-2), MakePointParam(c.px, c.py));
        ASSERT_EQ(app.downs.size(), 1u);
        EXPECT_EQ(app.downs[0], std::make_pair(c.lx, c.ly)) << c.rotation;
        EXPECT_EQ(app.wheels, (std::vector<std::tuple<int, int, int>>{{c.lx, c.ly, -2}})) << c.rotation;
    }
}

TEST_F(ApplicationTest, CharactersAndKeysWithoutAFocusControlGoToTheApplication) {
    Create();
    EXPECT_EQ(app.PostWindowMessage(WM_CHAR, 0x10041, 0), S_OK); // only the low 16 bits count
    // The key code and its modifier bits travel in one value and must arrive unchanged.
    EXPECT_EQ(app.PostWindowMessage(WM_KEYDOWN, 'Z' | KEYMOD_CTRL | KEYMOD_SHIFT, 0), S_OK);
    EXPECT_EQ(app.PostWindowMessage(WM_CHAR, 13, 0), S_OK);
    app.PumpReadyMessages();
    EXPECT_EQ(app.chars, (std::vector<std::uint32_t>{0x41, 13}));
    EXPECT_EQ(app.keys, (std::vector<std::uint32_t>{'Z' | KEYMOD_CTRL | KEYMOD_SHIFT}))
        << "with its modifiers";
}

TEST_F(ApplicationTest, ActivationFollowsTheWindow) {
    Create();
    // WA_CLICKACTIVE differs from WA_ACTIVE, so the application has to treat both as active and
    // not compare with one of them.
    app.WindowProc(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_TRUE(app.IsActive());
    app.WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(app.IsActive());
}

} // namespace
