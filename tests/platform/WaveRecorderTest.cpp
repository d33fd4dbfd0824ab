/*
 * Checks that the wave recorder keeps a bounded list of played sounds, empties it when taken, and
 * can refuse to play.
 */
#include "platform/headless/CWaveRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(WaveRecorder, KeepsTheLatestSoundsInOrder) {
    CWaveRecorder recorder;
    const WavePlayerOps* ops = &recorder.Ops();
    for (std::uint8_t i = 0; i < 255; ++i)
        ASSERT_TRUE(PlayWave(ops, &i, 1));
    const std::uint8_t more[] = {1, 2};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PlayWave(ops, more, 2));
    // 255 + 3 = 258 sounds were played and 256 are kept, so sounds 0 and 1 are gone and 2 leads.
    const auto played = recorder.Take();
    ASSERT_EQ(played.size(), 256u);
    EXPECT_EQ(played.front(), std::vector<std::uint8_t>{2}) << "the two oldest went";
    EXPECT_EQ(played.back(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(recorder.Take().empty());
    recorder.SetRefusing(true);
    EXPECT_FALSE(PlayWave(ops, more, 2));
    EXPECT_FALSE(PlayWave(nullptr, more, 2)) << "no player";
}

} // namespace
