/*
 * Drives timers with a virtual clock and counts their callbacks. A timer needs its callback first,
 * then an interval, which claims one of the 100 slots in a table shared by the timers, and ticks
 * once started. Destroying a timer gives the slot back.
 */
#include "ui/CTimer.h"

#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "support/ProgramState.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Counter {
    int ticks = 0;
    // The pointer registered with the callback comes back as self, so it must point to a Counter
    // that outlives the timer's ticks.
    static HRESULT Tick(void* self) {
        ++static_cast<Counter*>(self)->ticks;
        return S_OK;
    }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests that fill the table need all 100 slots free at the start.
        state.EmptyTimerTable<CTimer>();
        state.UseVirtualClock();
    }
    // There is no application here to pump messages, so the timers are delivered directly.
    void RunFor(std::uint64_t ms) { support::RunVirtualTime(ms, support::DeliverTimers); }

    support::ProgramState state;
};

TEST_F(TimerTest, TwoTimersTickAtTheirOwnIntervalsAndAStoppedOneNeverTicks) {
    Counter fast, slow, idle;
    CTimer a, b, c;
    ASSERT_EQ(a.SetCallback(&fast, Counter::Tick), S_OK);
    ASSERT_EQ(b.SetCallback(&slow, Counter::Tick), S_OK);
    ASSERT_EQ(c.SetCallback(&idle, Counter::Tick), S_OK);
    ASSERT_EQ(a.SetInterval(100), S_OK);
    ASSERT_EQ(b.SetInterval(250), S_OK);
    ASSERT_EQ(c.SetInterval(50), S_OK); // an interval but never started
    EXPECT_EQ(a.Start(), S_OK);
    EXPECT_EQ(b.Start(), S_OK);
    RunFor(1000);
    // 1000 / 100 gives 10 ticks and 1000 / 250 gives 4. The slow timer runs on for another 500 ms
    // below and reaches 6.
    EXPECT_EQ(fast.ticks, 10);
    EXPECT_EQ(slow.ticks, 4);
    EXPECT_EQ(idle.ticks, 0);

    EXPECT_EQ(a.Stop(), S_OK);
    EXPECT_EQ(a.Stop(), S_OK); // out of the table: nothing to do
    RunFor(500);
    EXPECT_EQ(fast.ticks, 10);
    EXPECT_EQ(slow.ticks, 6);
}

// Refused callbacks leave the timer without one, so the later calls fail too and no timer id is
// taken.
TEST_F(TimerTest, MissingTargetOrCallbackIsRefused) {
    Counter counter;
    CTimer t;
    EXPECT_EQ(t.SetCallback(nullptr, Counter::Tick), E_INVALIDARG);
    EXPECT_EQ(t.SetCallback(&counter, nullptr), E_INVALIDARG);
    EXPECT_EQ(t.SetInterval(10), E_FAIL);
    EXPECT_EQ(t.Start(), E_FAIL);
    EXPECT_EQ(t.GetTimerId(), CTimer::NO_TIMER_ID);
}

TEST_F(TimerTest, TheHundredAndFirstTimerGetsNoSlotUntilOneIsFreed) {
    Counter counter;
    std::vector<std::unique_ptr<CTimer>> timers;
    // SetInterval alone takes the slot. These timers are never started, so the single tick counted
    // at the end belongs to the late one.
    for (int i = 0; i < 100; ++i) {
        timers.push_back(std::make_unique<CTimer>());
        EXPECT_EQ(timers.back()->SetCallback(&counter, Counter::Tick), S_OK);
        ASSERT_EQ(timers.back()->SetInterval(10), S_OK);
    }
    CTimer extra;
    EXPECT_EQ(extra.SetCallback(&counter, Counter::Tick), S_OK);
    EXPECT_EQ(extra.SetInterval(10), E_FAIL);

    timers[42].reset(); // the destructor frees its slot
    CTimer late;
    EXPECT_EQ(late.SetCallback(&counter, Counter::Tick), S_OK);
    EXPECT_EQ(late.SetInterval(10), S_OK);
    EXPECT_EQ(late.Start(), S_OK);
    RunFor(10);
    EXPECT_EQ(counter.ticks, 1);
}

// A second interval replaces the first: one slot, one platform timer, and
// nothing left that ticks the timer once it has gone.
TEST_F(TimerTest, ASecondIntervalRestartsTheOneSlot) {
    Counter counter;
    {
        // The block ends the timer's life before the clock runs on, so a platform timer left
        // behind would show up as extra ticks.
        CTimer timer;
        ASSERT_EQ(timer.SetCallback(&counter, Counter::Tick), S_OK);
        ASSERT_EQ(timer.SetInterval(100), S_OK);
        ASSERT_EQ(timer.SetInterval(50), S_OK);
        ASSERT_EQ(timer.Start(), S_OK);
        RunFor(100);
        // Had the 100 ms interval survived beside the 50 ms one, there would be 3 ticks.
        EXPECT_EQ(counter.ticks, 2) << "the second interval, once per tick";
    }
    RunFor(300);
    EXPECT_EQ(counter.ticks, 2);
    std::vector<std::unique_ptr<CTimer>> timers;
    // A single slot still held would make the last SetInterval fail.
    for (int i = 0; i < 100; ++i) {
        timers.push_back(std::make_unique<CTimer>());
        ASSERT_EQ(timers.back()->SetCallback(&counter, Counter::Tick), S_OK);
        EXPECT_EQ(timers.back()->SetInterval(10), S_OK) << "every slot is free again";
    }
}

} // namespace
