#include "platform/CInstanceLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

CString Folder(const char* name) {
    const std::string folder = std::string(JW_TEST_SCRATCH) + "lock/" + name + "/";
    std::filesystem::remove_all(folder);
    return CString::FromUtf8(folder);
}

TEST(InstanceLockTest, OneHolderPerFolderAndItAnswersRaiseRequests) {
    const CString folder = Folder("raise");
    CInstanceLock first(folder), second(folder);
    ASSERT_EQ(first.TryAcquire(), S_OK);
    EXPECT_EQ(second.TryAcquire(), S_FALSE);
    // Held but not listening yet: the first instance has no window.
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::NoWindow);

    std::atomic<int> raised{0};
    ASSERT_EQ(first.Listen([&] { ++raised; }), S_OK);
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::Raised);
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::Raised);
    EXPECT_EQ(raised.load(), 2);

    first.StopListening();
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::NoWindow);
}

TEST(InstanceLockTest, LockIsFreedWithItsHolderAndStaleSocketsAreReplaced) {
    const CString folder = Folder("stale");
    {
        CInstanceLock first(folder);
        ASSERT_EQ(first.TryAcquire(), S_OK);
        ASSERT_EQ(first.Listen(nullptr), S_OK);
    }
    // A socket file left by a crash must not stop the next holder from listening.
    std::FILE* stale = std::fopen((folder + u"jadewick.sock").ToUtf8().c_str(), "w");
    ASSERT_NE(stale, nullptr);
    std::fclose(stale);
    CInstanceLock next(folder);
    ASSERT_EQ(next.TryAcquire(), S_OK);
    EXPECT_EQ(next.Listen(nullptr), S_OK);
    CInstanceLock other(folder);
    EXPECT_EQ(other.RequestRaise(), CInstanceLock::RaiseResult::Raised);
}

// A runtime folder too long for a socket address (108 bytes) still raises the
// first instance, and the lock alone tells a second start that it runs.
TEST(InstanceLockTest, ALongRuntimeFolderStillRaisesTheHolder) {
    std::string name = "long";
    while (name.size() < 150)
        name += "/folder-of-a-long-runtime-path";
    const CString folder = Folder(name.c_str());
    CInstanceLock first(folder), second(folder);
    ASSERT_EQ(first.TryAcquire(), S_OK);
    std::atomic<int> raised{0};
    ASSERT_EQ(first.Listen([&] { ++raised; }), S_OK);
    EXPECT_GT(first.GetSocketPath().ToUtf8().size(), 108u);
    EXPECT_TRUE(std::filesystem::is_socket(first.GetSocketPath().ToUtf8()));
    EXPECT_EQ(second.TryAcquire(), S_FALSE);
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::Raised);
    EXPECT_EQ(raised.load(), 1);
    first.StopListening();
    EXPECT_FALSE(std::filesystem::exists(first.GetSocketPath().ToUtf8()));
}

} // namespace
