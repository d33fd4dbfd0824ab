/*
 * Checks the script driver in two stages: the text is parsed first, then its commands are played.
 * Parsing is judged by the result code and the exact error text. For playing, the driver becomes
 * the idle source of the single message queue, and a loop takes messages out until WM_CLOSE,
 * noting each with its time on the virtual clock. Those notes are then compared with a fixed
 * table, so both the order and the timing of the messages count.
 */
#include "platform/headless/CScriptDriver.h"

#include "platform/Clock.h"
#include "platform/Keys.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The number before the colon is the script line, counted from 1: "wait 10" followed by "tap 1"
// reports 2. Several cases sit just past a limit, such as windowshot 17 where 16 is accepted, or
// wheel -1001 where 1000 is.
TEST(ScriptDriverTest, LinesAreCheckedWithAReasonForTheFirstBadOne) {
    struct Case {
        const char* script;
        const char* error; // empty: accepted
    } cases[] = {
        {"# comment only\n\n   \nwait 10 # trailing comment\r\n", ""},
        {"tap 1 2\ndown 0 0\nmove 65535 3\nup 4 5\nactivate 1\nshot a b.png\nclose\n", ""},
        {"char #13\nchar hello world\nchar #\n", ""},
        {"wait\n", "1: usage: wait MS"},
        {"wait -5\n", "1: bad number '-5' (wait MS)"},
        {"wait 10\ntap 1\n", "2: usage: tap X Y"},
        {"down 1 70000\n", "1: bad number '70000' (down X Y)"},
        {"activate 2\n", "1: bad number '2' (activate 0|1)"},
        {"shot\n", "1: usage: shot FILE"},
        {"windowshot 2 a b.png\nwindowshot 16 c.png # zoom 16\n", ""},
        {"windowshot 2\n", "1: usage: windowshot N FILE"},
        {"windowshot a.png\n", "1: usage: windowshot N FILE"},
        {"windowshot 0 a.png\n", "1: bad number '0' (windowshot N FILE)"},
        {"windowshot 17 a.png\n", "1: bad number '17' (windowshot N FILE)"},
        {"close now\n", "1: close takes nothing"},
        {"char\n", "1: char needs a text"},
        {"wheel 1 2 -3\nwheel 0 65535 1000\n", ""},
        {"wheel 1 2\n", "1: usage: wheel X Y N"},
        {"wheel 1 2 0\n", "1: bad number '0' (wheel X Y N)"},
        {"wheel 1 2 -1001\n", "1: bad number '-1001' (wheel X Y N)"},
        {"wheel -1 2 1\n", "1: bad number '-1' (wheel X Y N)"},
        {"key left\nkey CTRL+Shift+z\nkey f12\nkey 7\nkey return # enter\n", ""},
        {"key\n", "1: usage: key NAME"},
        {"key ctrl z\n", "1: usage: key NAME"},
        {"key f13\n", "1: unknown key 'f13'"},
        {"key ctrl+\n", "1: unknown key 'ctrl+'"},
        {"key ctrl+ctrl+z\n", "1: unknown key 'ctrl+ctrl+z'"},
        {"key meta+z\n", "1: unknown key 'meta+z'"},
        {"key zz\n", "1: unknown key 'zz'"},
        {"jump 3\n", "1: unknown command 'jump'"},
    };
    for (const Case& c : cases) {
        CScriptDriver driver;
        std::string error;
        const HRESULT hr = driver.OpenText(c.script, error);
        EXPECT_EQ(Succeeded(hr), std::string(c.error).empty()) << c.script;
        // This holds for accepted scripts too: they must leave the error text empty.
        EXPECT_EQ(error, c.error) << c.script;
    }
}

// The driver acts only when the queue has settled; a tap holds the stylus down
// for 20 ms of the clock, a wait lets its time pass, and the end closes.
TEST(ScriptDriverTest, ActionsBecomeMessagesAtTheirTimes) {
    support::ProgramState state;
    // Exact times can be compared below only because the clock is virtual.
    state.UseVirtualClock();
    CMessageQueue& q = CMessageQueue::Instance();
    CScriptDriver driver;
    std::string error;
    // "A#" types two characters, while "#8" is one character with code 8.
    ASSERT_EQ(driver.OpenText("tap 10 20\nwait 100\nchar A#\nchar #8\nkey ctrl+z\nkey shift+h\nkey "
                              "return\nkey left\nwheel 30 40 -2\nactivate 0\n",
                              error),
              S_OK);
    q.SetIdleSource(&driver);
    const std::uint64_t start = NowMs();
    struct Seen {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        std::uint64_t at;
    };
    std::vector<Seen> seen;
    Message m;
    while (q.Get(m)) {
        seen.push_back({m.message, m.wParam, m.lParam, NowMs() - start});
        if (m.message == WM_CLOSE)
            break;
    }
    // The queue is shared and the driver is local, so it is detached before the assertions, which
    // may leave the test early.
    q.SetIdleSource(nullptr);
    // The third column is milliseconds since the start: the tap ends at 20, the wait of 100 brings
    // 120, and nothing after it takes time.
    const std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::uint64_t>> expected = {
        {WM_LBUTTONDOWN, 0, 0},
        {WM_LBUTTONUP, 0, 20},
        {WM_CHAR, 'A', 120},
        {WM_CHAR, '#', 120},
        {WM_CHAR, 8, 120},
        // A key and, where the window's text input types one, its character.
        {WM_KEYDOWN, 'Z' | KEYMOD_CTRL, 120},
        {WM_KEYDOWN, 'H' | KEYMOD_SHIFT, 120},
        {WM_CHAR, 'H', 120},
        {WM_KEYDOWN, VK_RETURN, 120},
        {WM_CHAR, 13, 120},
        {WM_KEYDOWN, VK_LEFT, 120},
        {WM_MOUSEWHEEL, MakeWheelParam(-2), 120},
        {WM_ACTIVATE, WA_INACTIVE, 120},
        {WM_CLOSE, 0, 120},
    };
    // Must stop the test on a mismatch, as the indexing below relies on equal sizes.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].message, std::get<0>(expected[i])) << i;
        EXPECT_EQ(seen[i].wParam, std::get<1>(expected[i])) << i;
        EXPECT_EQ(seen[i].at, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(seen[0].lParam, MakePointParam(10, 20));
    // Entry 11 is the wheel message.
    EXPECT_EQ(seen[11].lParam, MakePointParam(30, 40));
    EXPECT_TRUE(driver.IsFinished());
}

} // namespace
