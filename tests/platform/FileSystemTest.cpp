#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

CString Scratch(const char* name) {
    return CString::FromUtf8(std::string(JW_TEST_SCRATCH) + name);
}

TEST(FileSystem, SafeWriteReplacesAndReadsBack) {
    const CString dir = Scratch("fs-write/");
    ASSERT_EQ(CreateFolders(dir), S_OK);
    const CString path = dir + u"data.bin";
    const std::vector<std::uint8_t> first{1, 2, 3}, second{9};
    ASSERT_EQ(WriteFileSafely(path, first), S_OK);
    ASSERT_EQ(WriteFileSafely(path, second), S_OK);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(ReadWholeFile(path, got), S_OK);
    EXPECT_EQ(got, second);
    std::vector<DirEntry> names;
    ASSERT_EQ(ListDirectory(dir, names), S_OK);
    ASSERT_EQ(names.size(), 1u) << "no temporary file is left behind";
}

TEST(FileSystem, FailedWriteKeepsTheOldFile) {
    const CString dir = Scratch("fs-readonly/");
    ASSERT_EQ(CreateFolders(dir), S_OK);
    const CString path = dir + u"keep.bin";
    const std::vector<std::uint8_t> old{7, 7};
    ASSERT_EQ(WriteFileSafely(path, old), S_OK);
    ::chmod(dir.ToUtf8().c_str(), 0555);
    const bool root = ::geteuid() == 0; // root writes anyway
    const HRESULT hr = WriteFileSafely(path, std::vector<std::uint8_t>{1});
    ::chmod(dir.ToUtf8().c_str(), 0755);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(ReadWholeFile(path, got), S_OK);
    if (!root) {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(got, old);
    }
    EXPECT_EQ(WriteFileSafely(dir + u"missing/x.bin", old), E_FAIL);
}

TEST(FileSystem, ReadRefusesMissingFoldersAndOversizedFiles) {
    std::vector<std::uint8_t> got;
    EXPECT_EQ(ReadWholeFile(Scratch("no-such-file"), got), E_FAIL);
    EXPECT_EQ(ReadWholeFile(Scratch(""), got), E_FAIL);
    const CString path = Scratch("four.bin");
    ASSERT_EQ(WriteFileSafely(path, std::vector<std::uint8_t>{1, 2, 3, 4}), S_OK);
    EXPECT_EQ(ReadWholeFile(path, got, 3), E_FAIL);
    EXPECT_EQ(ReadWholeFile(path, got, 4), S_OK);
}

// A saved game may name any path as its layout file; a pipe must not hang the start.
TEST(FileSystem, ReadRefusesPipesAndFoldersWithoutWaiting) {
    const CString fifo = Scratch("fs-pipe");
    ::unlink(fifo.ToUtf8().c_str());
    ASSERT_EQ(::mkfifo(fifo.ToUtf8().c_str(), 0600), 0);
    std::vector<std::uint8_t> got;
    EXPECT_EQ(ReadWholeFile(fifo, got), E_FAIL);
    EXPECT_FALSE(FileExists(fifo));
    EXPECT_EQ(ReadWholeFile(Scratch(""), got), E_FAIL);
    ::unlink(fifo.ToUtf8().c_str());
}

} // namespace
