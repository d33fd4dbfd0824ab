#include "platform/CDeferredWavePlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A player that records what it is asked, behind a loader that takes as long as the test says.
struct Fake {
    std::atomic<int> loads{0};
    std::atomic<int> closes{0};
    std::atomic<bool> release{true};
    std::atomic<bool> present{true};
    std::vector<std::size_t> played;
    std::mutex mutex;
};
Fake g_fake;

bool FakeOpen(void*) {
    return true;
}
bool FakePlay(void*, const std::uint8_t*, std::size_t size) {
    std::lock_guard lock(g_fake.mutex);
    g_fake.played.push_back(size);
    return true;
}
void FakeClose(void*) {
    ++g_fake.closes;
}
const WavePlayerOps FAKE{"fake", FakeOpen, FakePlay, FakeClose, nullptr};

const WavePlayerOps* Load() {
    ++g_fake.loads;
    while (!g_fake.release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_fake.present.load() ? &FAKE : nullptr;
}

class DeferredWavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake.loads = 0;
        g_fake.closes = 0;
        g_fake.release = true;
        g_fake.present = true;
        g_fake.played.clear();
    }
    std::vector<std::size_t> Played() {
        std::lock_guard lock(g_fake.mutex);
        return g_fake.played;
    }
    const std::uint8_t wave[4] = {1, 2, 3, 4};
};

// Nothing is loaded until the first need; the sound asked for while the player
// loads plays once it is there (the latest one only); later ones play at once.
TEST_F(DeferredWavePlayerTest, LoadsAtTheFirstNeedAndPlaysTheWaitingSound) {
    CDeferredWavePlayer player(&Load);
    const WavePlayerOps& ops = player.Ops();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_fake.loads.load(), 0);
    g_fake.release = false;
    ops.prepare(ops.context);
    ops.prepare(ops.context); // once is enough
    EXPECT_TRUE(ops.play(ops.context, wave, 3));
    EXPECT_TRUE(ops.play(ops.context, wave, 2));
    EXPECT_TRUE(Played().empty());
    g_fake.release = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Played().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Played(), std::vector<std::size_t>{2});
    EXPECT_TRUE(ops.play(ops.context, wave, 4));
    EXPECT_EQ(Played(), (std::vector<std::size_t>{2, 4}));
    EXPECT_EQ(g_fake.loads.load(), 1);
    ops.close(ops.context);
    EXPECT_EQ(g_fake.closes.load(), 1);
}

// A sound that waited longer than a press's sound may is left out.
TEST_F(DeferredWavePlayerTest, AStaleSoundIsLeftOut) {
    CDeferredWavePlayer player(&Load);
    const WavePlayerOps& ops = player.Ops();
    g_fake.release = false;
    EXPECT_TRUE(ops.play(ops.context, wave, 3));
    std::this_thread::sleep_for(CDeferredWavePlayer::FRESH + std::chrono::milliseconds(50));
    g_fake.release = true;
    EXPECT_TRUE(ops.open(ops.context)); // waits for the loading
    EXPECT_TRUE(Played().empty());
}

// Without a player every sound fails once the loading has ended; closing
// while it loads waits for it.
TEST_F(DeferredWavePlayerTest, NoPlayerMeansFailureAndCloseWaits) {
    g_fake.present = false;
    {
        CDeferredWavePlayer player(&Load);
        const WavePlayerOps& ops = player.Ops();
        EXPECT_FALSE(ops.open(ops.context));
        EXPECT_FALSE(ops.play(ops.context, wave, 3));
    }
    g_fake.present = true;
    g_fake.release = false;
    CDeferredWavePlayer player(&Load);
    player.Ops().prepare(player.Ops().context);
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        g_fake.release = true;
    });
    player.Ops().close(player.Ops().context);
    EXPECT_TRUE(g_fake.release.load());
    EXPECT_EQ(g_fake.closes.load(), 1);
    later.join();
}

} // namespace
