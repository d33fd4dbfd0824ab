/*
 * Checks that the recorder keeps a bounded list of played sounds, that Take empties it, and that
 * PlayWave fails once no player is installed.
 */
#include "platform/headless/WaveRecorder.h"
#include "platform/WavePlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(WaveRecorder, KeepsTheLatestSoundsInOrder) {
    InstallWavePlayer(&wave_recorder::Player());
    // Drops sounds left from before, as the count below must start at zero.
    wave_recorder::Take();
    for (std::uint8_t i = 0; i < 255; ++i)
        ASSERT_TRUE(PlayWave(&i, 1));
    const std::uint8_t more[] = {1, 2};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PlayWave(more, 2));
    const auto played = wave_recorder::Take();
    // 255 and 3 sounds make 258; 256 are kept, so 0 and 1 are gone.
    ASSERT_EQ(played.size(), 256u);
    EXPECT_EQ(played.front(), std::vector<std::uint8_t>{2}) << "the two oldest went";
    EXPECT_EQ(played.back(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(wave_recorder::Take().empty());
    InstallWavePlayer(nullptr);
    EXPECT_FALSE(PlayWave(more, 2));
}

} // namespace
