#include "platform/sdl/SdlWavePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A WAV file image of 8-bit mono samples.
std::string Wav(int rate, int samples) {
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data(static_cast<std::size_t>(samples), '\x80');
    std::string fmt = u16(1) + u16(1) + u32(rate) + u32(rate) + u16(1) + u16(8);
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(samples) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// SDL's dummy driver stands in for a sound card, so the parsing, conversion
// and queueing run on any machine.
class SdlWavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { SdlWavePlayer().close(nullptr); }
};

TEST_F(SdlWavePlayerTest, PlaysWaveFilesFromMemory) {
    const WavePlayerOps& player = SdlWavePlayer();
    ASSERT_TRUE(player.open(nullptr));
    const std::string a = Wav(22050, 2000), b = Wav(44100, 100);
    EXPECT_TRUE(player.play(nullptr, reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
    EXPECT_TRUE(player.play(nullptr, reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
}

// Prepared, the device opens on a thread of its own: a sound played meanwhile
// is dropped, never waited for, and once it is open sounds play.
TEST_F(SdlWavePlayerTest, APreparedDeviceOpensInTheBackground) {
    const WavePlayerOps& player = SdlWavePlayer();
    ASSERT_NE(player.prepare, nullptr);
    player.prepare(nullptr);
    player.prepare(nullptr); // once is enough; a second call starts nothing
    const std::string a = Wav(22050, 100);
    const auto play = [&] {
        return player.play(nullptr, reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!play() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(play());
}

// Closing while the device still opens waits for the opening, then closes.
TEST_F(SdlWavePlayerTest, CloseRightAfterPrepare) {
    SdlWavePlayer().prepare(nullptr);
    SdlWavePlayer().close(nullptr);
    EXPECT_TRUE(SdlWavePlayer().open(nullptr));
}

TEST_F(SdlWavePlayerTest, RefusesWhatIsNotAWave) {
    const WavePlayerOps& player = SdlWavePlayer();
    const std::string junk = "RIFF-tap", cut = Wav(22050, 2000).substr(0, 30);
    EXPECT_FALSE(player.play(nullptr, reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()));
    EXPECT_FALSE(player.play(nullptr, reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()));
    EXPECT_FALSE(player.play(nullptr, nullptr, 0));
}

TEST_F(SdlWavePlayerTest, NoDeviceMeansFailure) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::string a = Wav(22050, 100);
    EXPECT_FALSE(SdlWavePlayer().play(nullptr, reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
}

} // namespace
