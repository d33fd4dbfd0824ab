/*
 * Checks that CSoundManager turns a sound id into a member of snd.dat, keeps the loaded bytes and
 * hands them to a player. A recorder stands in for the player, so a test can compare the exact
 * bytes played, and the captured trace shows which messages came with them. Removing the archive
 * in mid-test tells sounds held in memory from those read anew.
 */
#include "services/CSoundManager.h"

#include "platform/Trace.h"
#include "platform/headless/CWaveRecorder.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Played = std::vector<std::vector<std::uint8_t>>;

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Members are built in the order of declaration, so the settings and the recorder must stay above
// the manager that receives them. The tests count on sound being on in new settings.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fixtures::Folder("sound");
        ASSERT_TRUE(fixtures::Zip(m_dir + "snd.dat",
                                  {{"tap.wav", "text:RIFF-tap"}, {"select.wav", "text:RIFF-select"}}));
        EXPECT_EQ(m_manager.Init(CString::FromUtf8(m_dir)), S_OK);
        // Capture starts after Init, so the compared texts hold only what the requests report.
        trace::EnableCapture();
    }
    void TearDown() override { trace::Disable(); }
    void RemoveArchive() { ::unlink((m_dir + "snd.dat").c_str()); }

    std::string m_dir;
    CSettings m_settings{CString()};
    CWaveRecorder m_player;
    CSoundManager m_manager{m_settings, &m_player.Ops()};
};

// The second request can succeed only from memory, as the archive is gone by then. It traces the
// same message as the first.
TEST_F(SoundManagerTest, FirstRequestReadsTheArchiveLaterOnesPlayFromMemory) {
    EXPECT_EQ(m_manager.Play(SOUND_TAP), S_OK);
    RemoveArchive();
    EXPECT_EQ(m_manager.Play(SOUND_TAP), S_OK);
    EXPECT_EQ(m_player.Take(), (Played{Bytes("RIFF-tap"), Bytes("RIFF-tap")}));
    EXPECT_EQ(trace::TakeCaptured(),
              u"Info: Sound Manager: Playing tap.wav\nInfo: Sound Manager: Playing tap.wav\n");
}

// Both requests would fail with sound on: the archive is missing and 13 is no known id. S_OK shows
// that the setting is checked before either.
TEST_F(SoundManagerTest, SoundOffDoesNothingAtAll) {
    m_settings.sound = false;
    RemoveArchive();
    EXPECT_EQ(m_manager.Play(SOUND_TAP), S_OK);
    EXPECT_EQ(m_manager.Play(13), S_OK) << "not even the id is looked up";
    EXPECT_TRUE(m_player.Take().empty());
    EXPECT_EQ(trace::TakeCaptured(), u"");
}

// Three requests give two recordings, the middle one being silent. The manager sees the changed
// setting without a new Init, and the last request plays from memory because the archive was
// removed meanwhile.
TEST_F(SoundManagerTest, ToggleTakesEffectWithTheNextRequestAndKeepsLoadedSounds) {
    EXPECT_EQ(m_manager.Play(SOUND_SELECT), S_OK);
    m_settings.sound = false;
    EXPECT_EQ(m_manager.Play(SOUND_SELECT), S_OK);
    RemoveArchive();
    m_settings.sound = true;
    EXPECT_EQ(m_manager.Play(SOUND_SELECT), S_OK);
    EXPECT_EQ(m_player.Take(), (Played{Bytes("RIFF-select"), Bytes("RIFF-select")}));
}

// An unknown id has no file name to report; it answers E_INVALIDARG, where a known sound that
// cannot be loaded answers E_FAIL with a message.
TEST_F(SoundManagerTest, UnknownIdIsAnInvalidArgumentWithoutMessage) {
    EXPECT_EQ(m_manager.Play(13), E_INVALIDARG);
    EXPECT_EQ(m_manager.Play(-1), E_INVALIDARG);
    EXPECT_EQ(trace::TakeCaptured(), u"");
}

TEST_F(SoundManagerTest, MissingArchiveOrMemberFailsEveryTime) {
    RemoveArchive();
    EXPECT_EQ(m_manager.Play(SOUND_TAP), E_FAIL);
    EXPECT_EQ(m_manager.Play(SOUND_TAP), E_FAIL);
    ASSERT_TRUE(fixtures::Zip(m_dir + "snd.dat", {{"tap.wav", "text:RIFF-tap"}}));
    EXPECT_EQ(m_manager.Play(SOUND_REMOVE), E_FAIL) << "not in the archive";
    EXPECT_EQ(m_manager.Play(SOUND_TAP), S_OK) << "the archive is tried again";
    EXPECT_EQ(trace::TakeCaptured(), u"Error: Sound Manager: Couldn't load sound tap.wav\n"
                                     u"Error: Sound Manager: Couldn't load sound tap.wav\n"
                                     u"Error: Sound Manager: Couldn't load sound remove.wav\n"
                                     u"Info: Sound Manager: Playing tap.wav\n");
    EXPECT_EQ(m_player.Take(), (Played{Bytes("RIFF-tap")}));
}

// The Playing message is traced before the player is called, so a refused sound leaves both an
// Info and an Error line. A manager without a player still loads the sound and fails at the same
// point.
TEST_F(SoundManagerTest, PlayerFailureIsReported) {
    m_player.SetRefusing(true);
    EXPECT_EQ(m_manager.Play(SOUND_TAP), E_FAIL);
    CSoundManager silent(m_settings, nullptr);
    EXPECT_EQ(silent.Init(CString::FromUtf8(m_dir)), S_OK);
    EXPECT_EQ(silent.Play(SOUND_TAP), E_FAIL) << "no player at all";
    EXPECT_EQ(trace::TakeCaptured(), u"Info: Sound Manager: Playing tap.wav\n"
                                     u"Error: Sound Manager: Couldn't play sound tap.wav\n"
                                     u"Info: Sound Manager: Playing tap.wav\n"
                                     u"Error: Sound Manager: Couldn't play sound tap.wav\n");
}

} // namespace
