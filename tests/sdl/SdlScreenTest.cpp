#include "platform/sdl/CSdlScreen.h"

#include "platform/CMessageQueue.h"
#include "platform/Keys.h"
#include "platform/Rotation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// SDL's offscreen driver renders without a display, so the window's picture can be read back.
class SdlScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    void SetUp() override {
        CString reason;
        if (!CSdlScreen::InitVideo(reason))
            GTEST_SKIP() << "no SDL video: " << reason.ToUtf8();
        ASSERT_EQ(screen.Open(u"Jadewick CE", W, H, queue), S_OK);
        screen.Show();
    }
    void TearDown() override { screen.Close(); }
    // A 32-bit output image: black, with the given physical pixels coloured.
    OutputImage Image(std::initializer_list<std::pair<Point, std::uint32_t>> pixels) {
        bits.assign(static_cast<std::size_t>(W) * H, 0);
        for (const auto& [p, colour] : pixels)
            bits[static_cast<std::size_t>(p.y) * W + p.x] = colour;
        return {reinterpret_cast<const std::uint8_t*>(bits.data()), W, H, W * 4, 5};
    }
    // The messages that the pending events became, without the window's own (paint, activation).
    std::vector<Message> TakeMessages() {
        screen.WaitEvents(0);
        std::vector<Message> out;
        Message m;
        while (queue.Peek(m, true)) {
            if (m.message != WM_PAINT && m.message != WM_ACTIVATE)
                out.push_back(m);
        }
        return out;
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // The first picture maps the window, in the shape of the rotation.
    void ShowPicture() {
        ASSERT_TRUE(screen.CopyRect(Image({}), Rect{0, 0, W, H}));
        screen.Flip();
    }

    static constexpr int W = 48, H = 64;
    CMessageQueue queue;
    CSdlScreen screen{CWindowScreen::Setup{2, CString(), nullptr}};
    std::vector<std::uint32_t> bits;
};

// With a quarter turn the window takes the landscape shape and shows the
// picture upright: the logical top-left corner is the window's top-left.
TEST_F(SdlScreenTest, TurnedScreenIsShownUprightAtTheZoom) {
    for (int e : {0, 90, 180, 270}) {
        screen.SetRotation(e);
        const int lw = IsQuarterTurn(e) ? H : W, lh = IsQuarterTurn(e) ? W : H;
        const Point corner = LogicalToPhysical(e, lw, lh, Point{0, 0});
        const Point far = LogicalToPhysical(e, lw, lh, Point{lw - 1, lh - 1});
        const OutputImage image = Image({{corner, 0xFF0000}, {far, 0x00FF00}});
        ASSERT_TRUE(screen.CopyRect(image, Rect{0, 0, W, H}));
        screen.Flip();
        std::vector<std::uint32_t> shown;
        int sw = 0, sh = 0;
        ASSERT_TRUE(screen.ReadShownPixels(shown, sw, sh));
        ASSERT_EQ(sw, lw * 2) << e;
        ASSERT_EQ(sh, lh * 2) << e;
        EXPECT_EQ(shown[0], 0xFF0000u) << e;
        EXPECT_EQ(shown[static_cast<std::size_t>(sw) + 1], 0xFF0000u) << e;
        EXPECT_EQ(shown.back(), 0x00FF00u) << e;
        EXPECT_EQ(shown[static_cast<std::size_t>(sw) * 2 + 4], 0u) << e;
    }
}

// A click on the upright picture reaches the program as the physical point
// that the handheld's stylus would have touched; moves count only while held.
TEST_F(SdlScreenTest, LeftButtonIsTheStylusInPhysicalPoints) {
    screen.SetRotation(90);
    ShowPicture();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 10;
    Push(e);
    EXPECT_TRUE(TakeMessages().empty()) << "a stylus does not hover";

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1; // logical (0, 0) at zoom 2
    e.button.y = 1;
    Push(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 2 * 5 + 1; // logical (5, 3)
    e.motion.y = 2 * 3 + 1;
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 2 * 5;
    e.button.y = 2 * 3;
    Push(e);
    const std::vector<Message> m = TakeMessages();
    ASSERT_EQ(m.size(), 3u);
    const Point p0 = LogicalToPhysical(90, H, W, Point{0, 0});
    const Point p1 = LogicalToPhysical(90, H, W, Point{5, 3});
    EXPECT_EQ(m[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(m[0].lParam, MakePointParam(p0.x, p0.y));
    EXPECT_EQ(m[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(m[1].lParam, MakePointParam(p1.x, p1.y));
    EXPECT_EQ(m[2].message, WM_LBUTTONUP);
    EXPECT_EQ(m[2].lParam, MakePointParam(p1.x, p1.y));
    // And the mapping of the window procedure brings it back to the logical point.
    EXPECT_EQ(PhysicalToLogical(90, W, H, p1), (Point{5, 3}));
}

// A resized window shows the picture as large as fits with its shape kept,
// bars beside it; points map through the same scaling, and a press on a bar
// reaches nothing (nor does the release that follows it).
TEST_F(SdlScreenTest, ResizedWindowMapsPointsAndBarsTakeNoPress) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    ShowPicture();
    const auto press = [&](std::uint32_t type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    };
    const struct {
        int width, height;
        Point inside, physical, bar;
    } cases[] = {
        {150, 100, {45, 11}, {5, 7}, {10, 50}},    // 75 x 100 between bars left and right
        {100, 300, {42, 146}, {20, 30}, {50, 10}}, // 100 x 133, bars above and below
        {96, 128, {41, 61}, {20, 30}, {-1, -1}},   // zoom 2 exactly: no bars
        {36, 48, {30, 45}, {40, 60}, {-1, -1}},    // smaller than the device
    };
    for (const auto& c : cases) {
        SDL_SetWindowSize(window, c.width, c.height);
        TakeMessages();
        std::int32_t w = 0, h = 0;
        screen.GetWindowPixelSize(w, h);
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        press(SDL_MOUSEBUTTONDOWN, c.inside.x, c.inside.y);
        press(SDL_MOUSEBUTTONUP, c.inside.x, c.inside.y);
        if (c.bar.x >= 0) {
            press(SDL_MOUSEBUTTONDOWN, c.bar.x, c.bar.y);
            press(SDL_MOUSEBUTTONUP, c.bar.x, c.bar.y);
        }
        const std::vector<Message> m = TakeMessages();
        ASSERT_EQ(m.size(), 2u) << c.width << "x" << c.height;
        EXPECT_EQ(m[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(m[0].lParam, MakePointParam(c.physical.x, c.physical.y)) << c.width << "x" << c.height;
        EXPECT_EQ(m[1].message, WM_LBUTTONUP);
    }
    // A held stylus dragged onto a bar stays at the screen's edge.
    SDL_SetWindowSize(window, 150, 100);
    TakeMessages();
    press(SDL_MOUSEBUTTONDOWN, 60, 20);
    press(SDL_MOUSEBUTTONUP, 5, 99);
    const std::vector<Message> m = TakeMessages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].lParam, MakePointParam(0, H - 1));
}

// The wheel gives its notches (up positive, also from a flipped wheel) at the
// pointer, mapped as the stylus is; over a bar, or turned sideways, nothing.
TEST_F(SdlScreenTest, WheelNotchesArriveAtThePointerOnThePicture) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    ShowPicture();
    SDL_SetWindowSize(window, 150, 100); // 75 x 100 between bars left and right
    TakeMessages();
    const auto wheel = [&](int x, int y, int across, int up, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        e.wheel.x = across;
        e.wheel.y = up;
        e.wheel.direction = direction;
        Push(e);
    };
    wheel(45, 11, 0, 2, SDL_MOUSEWHEEL_NORMAL);
    wheel(45, 11, 0, 1, SDL_MOUSEWHEEL_FLIPPED);
    wheel(10, 50, 0, 1, SDL_MOUSEWHEEL_NORMAL);
    wheel(45, 11, 3, 0, SDL_MOUSEWHEEL_NORMAL);
    const std::vector<Message> m = TakeMessages();
    ASSERT_EQ(m.size(), 2u);
    for (const Message& one : m) {
        EXPECT_EQ(one.message, WM_MOUSEWHEEL);
        EXPECT_EQ(one.lParam, MakePointParam(5, 7));
    }
    EXPECT_EQ(m[0].wParam, MakeWheelParam(2));
    EXPECT_EQ(m[1].wParam, MakeWheelParam(-1));
}

TEST_F(SdlScreenTest, TypedTextArrivesAsCharacterCodeUnitsAndKeysWithTheirModifiers) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "A\xC3\xA9\xF0\x9F\x80\x84"); // A, e acute, a mahjong tile (two code units)
    Push(e);
    const auto key = [&](SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        Push(e);
    };
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    key(SDLK_z, KMOD_LCTRL | KMOD_RSHIFT);
    key(SDLK_LEFT);
    key(SDLK_F1);
    key(SDLK_KP_ENTER, KMOD_LALT);
    key(SDLK_CAPSLOCK);
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> seen;
    for (const Message& m : TakeMessages())
        seen.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<std::uint32_t, std::uintptr_t>> expected{
        {WM_CHAR, 0x41},         {WM_CHAR, 0xE9},       {WM_CHAR, 0xD83C},
        {WM_CHAR, 0xDC04},       {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8},
        {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13},         {WM_KEYDOWN, 'Z' | KEYMOD_CTRL | KEYMOD_SHIFT},
        {WM_KEYDOWN, VK_LEFT},   {WM_KEYDOWN, VK_F1},   {WM_KEYDOWN, VK_RETURN | KEYMOD_ALT},
        {WM_CHAR, 13},
    };
    EXPECT_EQ(seen, expected) << "a key without a number posts nothing";
}

TEST_F(SdlScreenTest, ClosingTheWindowAsksTheProgramToClose) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    const std::vector<Message> m = TakeMessages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_CLOSE);
}

} // namespace
