#include "platform/CInstanceLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

namespace {

// A holder that is stopped takes no connection and answers nothing: a raise
// request gives up after its timeout, and at once once the backlog is full.
TEST(InstanceLockTest, AStoppedHolderIsNotWaitedForBeyondTheTimeout) {
    const CString folder = Folder("stopped");
    std::filesystem::create_directories(folder.ToUtf8());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder + u"jadewick.sock").ToUtf8();
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    CInstanceLock second(folder);
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(second.RequestRaise(100), CInstanceLock::RaiseResult::NotRaised) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << i;
    }
    close(listener);
}

// A runtime folder that cannot hold the lock gives way to the private folder,
// which is made for this user alone; one that others may enter is refused.
TEST(InstanceLockTest, ARuntimeFolderThatCannotHoldTheLockGivesWayToAPrivateOne) {
    const CString base = Folder("fallback");
    const CString privateFolder = base + u"private/";
    // /proc takes no new file, not even from root.
    CInstanceLock first(std::vector<CString>{u"/proc/", privateFolder});
    ASSERT_EQ(first.TryAcquire(), S_OK);
    EXPECT_EQ(first.GetLockPath(), privateFolder + u"jadewick.lock");
    EXPECT_EQ(std::filesystem::status(privateFolder.ToUtf8()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    ASSERT_EQ(first.Listen(nullptr), S_OK);
    CInstanceLock second(std::vector<CString>{u"/proc/", privateFolder});
    EXPECT_EQ(second.TryAcquire(), S_FALSE);
    EXPECT_EQ(second.RequestRaise(), CInstanceLock::RaiseResult::Raised);

    const CString shared = base + u"shared/";
    std::filesystem::create_directories(shared.ToUtf8());
    std::filesystem::permissions(shared.ToUtf8(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_all |
                                                      std::filesystem::perms::others_all);
    CInstanceLock refused(std::vector<CString>{u"/proc/", shared});
    EXPECT_EQ(refused.TryAcquire(), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists((shared + u"jadewick.lock").ToUtf8()));
}

} // namespace
