#include "app/CAutoSave.h"

#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "support/Fixtures.h"
#include "support/ProgramState.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.EmptyTimerTable<CTimer>();
        state.UseVirtualClock();
        dir = fixtures::Folder("autosave");
        for (const auto& [which, name] :
             {std::pair{CHANGED_GAME, "game.dat"}, std::pair{CHANGED_SCORES, "scores.dat"}}) {
            const CString path = CString::FromUtf8(dir + name);
            int& made = which == CHANGED_GAME ? gameBytesMade : scoreBytesMade;
            saver.SetPart(which,
                          {path, [this, &made, which](std::vector<std::uint8_t>& bytes) {
                               ++made;
                               bytes = {static_cast<std::uint8_t>(which), static_cast<std::uint8_t>(made)};
                               return writable;
                           }});
        }
    }
    void RunFor(std::uint64_t ms) { support::RunVirtualTime(ms, support::DeliverTimers); }
    std::string Stored(const char* name) { return fixtures::ReadFile(dir + name); }

    support::ProgramState state;
    std::string dir;
    CFileWriter writer;
    CAutoSave saver{writer};
    int gameBytesMade = 0;
    int scoreBytesMade = 0;
    bool writable = true;
};

// A burst of changes costs one write of each part that changed, made once the
// delay after the first change has passed; a part that is not to be written
// (a stored file left as it is) is not.
TEST_F(AutoSaveTest, ABurstOfChangesCostsOneWriteWithinTheDelay) {
    for (int i = 0; i < 10; ++i) {
        saver.OnChanged(CHANGED_GAME);
        RunFor(40);
    }
    saver.OnChanged(CHANGED_SCORES);
    EXPECT_EQ(gameBytesMade, 0) << "nothing before the delay";
    RunFor(CAutoSave::DELAY_MS - 400 + 1);
    writer.Flush();
    EXPECT_EQ(gameBytesMade, 1);
    EXPECT_EQ(scoreBytesMade, 1);
    EXPECT_EQ(Stored("game.dat"), std::string("\x01\x01"));
    EXPECT_EQ(Stored("scores.dat"), std::string("\x02\x01"));
    EXPECT_EQ(saver.Pending(), 0u);
    RunFor(2000);
    EXPECT_EQ(gameBytesMade, 1) << "no change, no write";

    saver.OnChanged(CHANGED_GAME);
    writable = false;
    RunFor(CAutoSave::DELAY_MS);
    writer.Flush();
    EXPECT_EQ(gameBytesMade, 2);
    EXPECT_EQ(Stored("game.dat"), std::string("\x01\x01")) << "not to be written: left as it was";

    // The exit drops what waits: it writes everything itself.
    writable = true;
    saver.OnChanged(CHANGED_SCORES);
    saver.Cancel();
    RunFor(2000);
    EXPECT_EQ(scoreBytesMade, 1);
}

// The writer replaces a waiting write of the same path, keeps the old file on
// a failure and tells why.
TEST_F(AutoSaveTest, TheWriterKeepsTheLatestBytesAndTellsAFailure) {
    const CString path = CString::FromUtf8(dir + "file.dat");
    for (std::uint8_t i = 1; i <= 50; ++i)
        ASSERT_EQ(writer.Submit(path, {i}), S_OK);
    writer.Flush();
    EXPECT_EQ(fixtures::ReadFile(dir + "file.dat"), std::string("\x32"));
    EXPECT_EQ(writer.LastResult(path), S_OK);

    const CString blocked = CString::FromUtf8(dir + "folder");
    ASSERT_EQ(CreateFolders(blocked), S_OK);
    ASSERT_EQ(writer.Submit(blocked, {1}), S_OK);
    writer.Stop();
    CString why;
    EXPECT_EQ(writer.LastResult(blocked, &why), E_FAIL);
    EXPECT_NE(why.Find(u"not a regular file"), CString::npos) << why.ToUtf8();
    EXPECT_TRUE(IsDirectory(blocked));
    ASSERT_EQ(writer.Submit(path, {7}), S_OK) << "a stopped writer starts again";
    writer.Flush();
    EXPECT_EQ(fixtures::ReadFile(dir + "file.dat"), std::string("\x07"));
}

} // namespace
