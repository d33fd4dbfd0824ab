/*
 * Checks the order in which CMessageQueue hands out posted messages, due timers, the quit message
 * and calls to an idle source. The fixture's queue runs on a virtual clock, so due times can be
 * compared exactly; the last test uses the real clock on a queue of its own. Timers with a
 * procedure end up in g_ticks once CallTimerProc is given their message, while RunUntil collects
 * the other messages in taken.
 */
#include "platform/CMessageQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Tick {
    WindowId window;
    std::uintptr_t id;
    std::uint64_t time;
};
std::vector<Tick> g_ticks;

// The context and the message number are left out; window, id and time are enough to tell the
// ticks apart.
void RecordTick(void*, WindowId window, std::uint32_t, std::uintptr_t id, std::uint32_t time) {
    g_ticks.push_back({window, id, time});
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        q.Clock().UseVirtual(true);
        g_ticks.clear();
    }
    // Moves the virtual clock to t step by step, taking every message on the way.
    void RunUntil(std::uint64_t t) {
        Message m;
        for (;;) {
            // The queue is emptied before the time is checked, so a timer due exactly at t still
            // counts.
            while (q.Peek(m, true)) {
                if (!CMessageQueue::CallTimerProc(m))
                    taken.push_back(m);
            }
            if (q.Now() >= t)
                return;
            // Advance takes a point in time, not a distance. Steps of one let no due time be
            // passed over, so every tick carries its own time.
            q.Clock().Advance(std::min<std::uint64_t>(t, q.Now() + 1));
        }
    }
    CMessageQueue q;
    std::vector<Message> taken;
};

TEST_F(MessageQueueTest, MessagesPostedFromAnotherThreadArriveInOrderAndEndTheWait) {
    std::thread poster([this] {
        for (std::uintptr_t i = 0; i < 200; ++i)
            EXPECT_EQ(q.Post(MAIN_WINDOW, WM_USER + 100, i), S_OK);
    });
    std::vector<std::uintptr_t> seen;
    Message m;
    // The size is tested first: after the 200th message another Get would wait for one that nobody
    // posts.
    while (seen.size() < 200 && q.Get(m))
        seen.push_back(m.wParam);
    poster.join();
    ASSERT_EQ(seen.size(), 200u);
    for (std::uintptr_t i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST_F(MessageQueueTest, TimersWithAndWithoutWindowTickInOrderOnTheVirtualClock) {
    const std::uint64_t start = q.Now();
    const std::uintptr_t free1 = q.SetTimer(NO_WINDOW, 0, 30, RecordTick);
    // A window timer keeps the id it is given, while timers without a window pass 0 and get a new
    // id from the queue.
    ASSERT_EQ(q.SetTimer(MAIN_WINDOW, 256, 20, nullptr), 256u);
    const std::uintptr_t free2 = q.SetTimer(NO_WINDOW, 0, 50, RecordTick);
    EXPECT_NE(free1, 0u);
    EXPECT_NE(free2, 0u);
    EXPECT_NE(free1, free2);

    RunUntil(start + 100);

    // The window timer comes out as a message, the others through their procedure.
    std::vector<std::uint64_t> windowTicks;
    for (const Message& m : taken) {
        EXPECT_EQ(m.message, WM_TIMER);
        EXPECT_EQ(m.wParam, 256u);
        windowTicks.push_back(m.time - start);
    }
    EXPECT_EQ(windowTicks, (std::vector<std::uint64_t>{20, 40, 60, 80, 100}));
    std::vector<std::pair<std::uintptr_t, std::uint64_t>> ticks;
    for (const Tick& t : g_ticks)
        ticks.emplace_back(t.id, t.time - start);
    // The periods of 30 and 50 count from the start, so the last ticks by 100 are at 90 and 100.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::uintptr_t, std::uint64_t>>{
                         {free1, 30}, {free2, 50}, {free1, 60}, {free1, 90}, {free2, 100}}));
}

TEST_F(MessageQueueTest, PostedMessagesComeBeforeDueTimersAndKilledTimersStop) {
    const std::uint64_t start = q.Now();
    const std::uintptr_t id = q.SetTimer(NO_WINDOW, 0, 10, RecordTick);
    // The timer is already due when the message is posted, and the message still comes out first.
    q.Clock().Advance(start + 10);
    EXPECT_EQ(q.Post(MAIN_WINDOW, WM_USER + 1), S_OK);
    Message m;
    ASSERT_TRUE(q.Peek(m, true));
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_TRUE(q.Peek(m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    // The result tells whether there was a timer to remove, so the second call gives false.
    EXPECT_TRUE(q.KillTimer(NO_WINDOW, id));
    EXPECT_FALSE(q.KillTimer(NO_WINDOW, id));
    q.Clock().Advance(start + 100);
    EXPECT_FALSE(q.Peek(m, true));
}

TEST_F(MessageQueueTest, SettingAWindowTimerAgainReplacesIt) {
    const std::uint64_t start = q.Now();
    q.SetTimer(MAIN_WINDOW, 7, 10, nullptr);
    q.SetTimer(MAIN_WINDOW, 7, 40, nullptr);
    RunUntil(start + 80);
    // Only the period of 40 is left, with ticks at 40 and 80; had the first timer stayed, its
    // eight ticks would be here too.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].time - start, 40u);
}

TEST_F(MessageQueueTest, QuitComesAfterThePostedMessages) {
    EXPECT_EQ(q.Post(MAIN_WINDOW, WM_USER + 1), S_OK);
    q.PostQuit(0);
    Message m;
    EXPECT_TRUE(q.Get(m));
    EXPECT_EQ(m.message, WM_USER + 1);
    // Get gives false for the quit message but still fills it in.
    EXPECT_FALSE(q.Get(m));
    EXPECT_EQ(m.message, WM_QUIT);
}

// The script driver's contract: called only once everything has settled, and
// the virtual clock moves to the time it names, stopping at timers on the way.
TEST_F(MessageQueueTest, IdleSourceRunsWhenSettledAndMovesTheVirtualClock) {
    struct Source : IIdleSource {
        std::vector<std::uint64_t> calls;
        std::uint64_t OnSettled(CMessageQueue& queue, std::uint64_t now) override {
            calls.push_back(now);
            // The clock goes from 0 to 25 after the start, and the timer of 10 ticks at 10 and 20
            // on the way. The second call comes at 25, posts the message that ends the loop and
            // returns the same time, so the tick at 30 is never reached.
            if (calls.size() == 1)
                return now + 25; // "wait 25"
            EXPECT_EQ(queue.Post(NO_WINDOW, WM_USER + 2), S_OK);
            return now;
        }
    } source;
    const std::uint64_t start = q.Now();
    q.SetTimer(NO_WINDOW, 0, 10, RecordTick);
    q.SetIdleSource(&source);
    Message m;
    for (;;) {
        ASSERT_TRUE(q.Get(m));
        if (CMessageQueue::CallTimerProc(m))
            continue;
        break;
    }
    EXPECT_EQ(m.message, WM_USER + 2);
    ASSERT_EQ(source.calls.size(), 2u);
    EXPECT_EQ(source.calls[1] - start, 25u);
    ASSERT_EQ(g_ticks.size(), 2u);
    EXPECT_EQ(g_ticks[1].time - start, 20u);
}

TEST_F(MessageQueueTest, IdleSourceWaitsForWorkersToSettle) {
    struct Source : IIdleSource {
        std::uint64_t OnSettled(CMessageQueue& queue, std::uint64_t now) override {
            EXPECT_EQ(queue.Post(NO_WINDOW, WM_USER + 3), S_OK);
            return now;
        }
    } source;
    q.SetIdleSource(&source);
    // Counted before the thread exists; otherwise Get could find everything settled and ask the
    // source before the worker has posted.
    q.WorkerStarted();
    std::thread worker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(q.Post(NO_WINDOW, WM_USER + 4), S_OK);
        // Ends only after its post, so there is no moment at which no worker runs and its message
        // is not yet queued.
        q.WorkerEnded();
    });
    Message m;
    ASSERT_TRUE(q.Get(m));
    EXPECT_EQ(m.message, WM_USER + 4);
    ASSERT_TRUE(q.Get(m));
    EXPECT_EQ(m.message, WM_USER + 3);
    worker.join();
}

TEST(RealClockQueueTest, WaitReturnsWhenATimerFallsDue) {
    CMessageQueue q;
    const std::uint64_t start = q.Now();
    q.SetTimer(MAIN_WINDOW, 1, 30, nullptr);
    Message m;
    ASSERT_TRUE(q.Get(m));
    EXPECT_EQ(m.message, WM_TIMER);
    // Only a lower bound is checked, as a busy machine may wake the wait late.
    EXPECT_GE(q.Now() - start, 30u);
}

} // namespace
