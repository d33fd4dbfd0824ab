/*
 * Runs the file functions on real files in scratch folders, one folder per test, and checks both
 * the HRESULT and what is left on disk. Tests that count folder entries look for temporary files
 * left behind, and most of them empty their folder first so that an earlier run cannot spoil the
 * count. Where the reason for a failure matters, the text from GetLastFileError is checked right
 * after the failing call. Some tests change state of the whole process, such as the file size
 * limit, a signal's handling or the umask, and put it back before they end.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name is joined straight onto JW_TEST_SCRATCH. Folder names are passed with a closing slash
// so that a file name can be appended to the result as it is.
CString Scratch(const char* name) {
    return CString::FromUtf8(std::string(JW_TEST_SCRATCH) + name);
}

// The second content is shorter than the first, one byte after three, so bytes left over from the
// old file would show when it is read back.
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

// A folder without write permission takes no new temporary file, so the save has to fail before it
// touches the old content.
TEST(FileSystem, FailedWriteKeepsTheOldFile) {
    const CString dir = Scratch("fs-readonly/");
    ASSERT_EQ(CreateFolders(dir), S_OK);
    const CString path = dir + u"keep.bin";
    const std::vector<std::uint8_t> old{7, 7};
    ASSERT_EQ(WriteFileSafely(path, old), S_OK);
    ::chmod(dir.ToUtf8().c_str(), 0555);
    const bool root = ::geteuid() == 0; // root writes anyway
    // The result is only kept here and checked after the mode is back: an ASSERT that fails
    // returns at once and would leave the folder read-only for the next run.
    const HRESULT hr = WriteFileSafely(path, std::vector<std::uint8_t>{1});
    ::chmod(dir.ToUtf8().c_str(), 0755);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(ReadWholeFile(path, got), S_OK);
    if (!root) {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(got, old);
    }
    // A save does not create the folder it is aimed at, and this fails for root as well.
    EXPECT_EQ(WriteFileSafely(dir + u"missing/x.bin", old), E_FAIL);
}

// A file that is there but cannot be read is told apart from one that is
// missing: the first must never be replaced by the exit's saves.
TEST(FileSystem, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    const CString dir = Scratch("fs-read/");
    ASSERT_EQ(CreateFolders(dir), S_OK);
    const CString four = dir + u"four.bin";
    ASSERT_EQ(WriteFileSafely(four, std::vector<std::uint8_t>{1, 2, 3, 4}), S_OK);
    // A saved game may name any path as its layout file; a pipe must not hang the start.
    const CString fifo = dir + u"pipe";
    ::unlink(fifo.ToUtf8().c_str());
    // mkfifo fails when the name exists, so a pipe left by an earlier run has to be unlinked
    // first.
    ASSERT_EQ(::mkfifo(fifo.ToUtf8().c_str(), 0600), 0);
    // The cap is the largest size accepted, itself included: four bytes pass with a cap of 4 and
    // are too large for 3. An empty path and a path below a regular file count as missing
    // (E_FAIL), while a pipe or a folder is there but cannot be read.
    struct Case {
        CString path;
        std::uint64_t cap;
        HRESULT result;
    } cases[] = {
        {dir + u"no-such-file", 100, E_FAIL},
        {dir + u"four.bin/below", 100, E_FAIL},
        {CString(), 100, E_FAIL},
        {four, 4, S_OK},
        {four, 3, E_FILE_TOO_LARGE},
        {fifo, 100, STG_E_READFAULT},
        {dir, 100, STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        // The buffer starts with a byte in it, so the check below shows that a failed read empties
        // it instead of leaving old content to be taken for the file's.
        std::vector<std::uint8_t> got{9};
        EXPECT_EQ(ReadWholeFile(c.path, got, c.cap), c.result) << c.path.ToUtf8();
        EXPECT_EQ(got.empty(), Failed(c.result));
    }
    // A pipe does not count as an existing file, although its name is taken.
    EXPECT_FALSE(FileExists(fifo));
    if (::geteuid() != 0) { // root reads anyway
        ::chmod(four.ToUtf8().c_str(), 0);
        std::vector<std::uint8_t> got;
        EXPECT_EQ(ReadWholeFile(four, got), STG_E_READFAULT);
        EXPECT_NE(GetLastFileError().Find(u"Permission denied"), CString::npos)
            << GetLastFileError().ToUtf8();
    }
}

// Reads without the functions under test, so that a fault in them cannot hide itself. A file that
// cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only a view of the string's bytes. A temporary such as Bytes("new") lasts until the call it is
// passed to has returned, so the span must not be stored.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A save cut short (a file size limit, a full disk) fails after its temporary
// file was opened and written in part: the part must never replace the old file.
TEST(FileSystem, SaveCutShortKeepsTheOldFile) {
    const std::string dir = Scratch("fs-short/").ToUtf8();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "scores.dat";
    std::ofstream(path) << "old";
    const std::vector<std::uint8_t> big(64 * 1024, 0x5A);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limit = before;
    // Only the soft limit is lowered; without privileges a lowered hard limit could not be raised
    // again. With 4096 bytes allowed, the save of 65536 gets a first part written before it fails.
    limit.rlim_cur = 4096;
    // Past the limit a write fails with EFBIG instead of raising the signal.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit holds for every file this process writes, the test log included, so it is lifted
    // before anything is checked.
    const HRESULT hr = WriteFileSafely(CString::FromUtf8(path), big);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Restored only after the limit is lifted: until then a write past it would raise SIGXFSZ,
    // whose default action ends the process.
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_NE(GetLastFileError().Find(u"too large"), CString::npos) << GetLastFileError().ToUtf8();
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
    // Within the limit the same save goes through.
    EXPECT_EQ(WriteFileSafely(CString::FromUtf8(path), std::span(big).first(1000)), S_OK);
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
}

// A player who keeps the saved game elsewhere and links to it keeps the link.
TEST(FileSystem, SaveThroughALinkReplacesTheFileItLeadsTo) {
    const std::string dir = Scratch("fs-link/").ToUtf8();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "elsewhere");
    std::ofstream(dir + "elsewhere/game.dat") << "old";
    // A relative link target is resolved from the folder the link lies in, not from the working
    // directory.
    std::filesystem::create_symlink("elsewhere/game.dat", dir + "link.dat");
    ASSERT_EQ(WriteFileSafely(CString::FromUtf8(dir + "link.dat"), Bytes("new")), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "link.dat"));
    EXPECT_EQ(ReadText(dir + "elsewhere/game.dat"), "new");
    // Looks in the target's folder, which holds game.dat alone if nothing else was left there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "elsewhere"), {}), 1)
        << "no temporary file is left behind";
}

// Only a regular file or nothing may be replaced: not a device such as
// /dev/full, a pipe, a folder, nor what a link to one of them names.
TEST(FileSystem, SaveRefusesWhatIsNotARegularFile) {
    const std::string dir = Scratch("fs-kinds/").ToUtf8();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "folder");
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", dir + "to-pipe");
    std::filesystem::create_symlink("folder", dir + "to-folder");
    std::filesystem::create_symlink("nothing", dir + "dangling");
    std::filesystem::create_symlink("/dev/null", dir + "to-null");
    for (const char* name : {"folder", "pipe", "to-pipe", "to-folder", "dangling", "to-null"}) {
        const std::string path = dir + name;
        // symlink_status does not follow links, so a link that was replaced by a regular file
        // would show as a changed type even where its target is untouched.
        const auto before = std::filesystem::symlink_status(path).type();
        EXPECT_EQ(WriteFileSafely(CString::FromUtf8(path), Bytes("x")), E_FAIL) << name;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << name;
        EXPECT_NE(GetLastFileError().Find(u"regular file"), CString::npos) << GetLastFileError().ToUtf8();
    }
    // The six are the folder, the pipe and the four links.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 6) << "no temporary file is left";
    // Root could replace the device itself, so it is checked at the far end of the link too.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type that st_mode
// also carries.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FileSystem, ReplacedFilesKeepTheirModeAndNewOnesGetTheUmasks) {
    const std::string dir = Scratch("fs-mode/").ToUtf8();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // With this mask a new file asked for with 0666 gets 0640, the mode checked at the end.
    const mode_t oldMask = ::umask(027);
    // If the mask were applied to replaced files, 0444 would come out as 0440. That mode also
    // shows that a read-only file can be replaced, which takes write permission on the folder, not
    // on the file.
    for (const mode_t mode : {0600, 0640, 0444}) {
        // The mode is printed in decimal, so 0600 gives "kept-384"; it only has to differ for each
        // round.
        const std::string path = dir + "kept-" + std::to_string(mode);
        std::ofstream(path) << "old";
        ::chmod(path.c_str(), mode);
        EXPECT_EQ(WriteFileSafely(CString::FromUtf8(path), Bytes("new")), S_OK);
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadText(path), "new");
    }
    EXPECT_EQ(WriteFileSafely(CString::FromUtf8(dir + "new"), Bytes("new")), S_OK);
    EXPECT_EQ(ModeOf(dir + "new"), 0640u);
    ::umask(oldMask);
}

// What a save killed half-way leaves, ".NAME.jwsave-XXXXXX" beside the file,
// goes at the next start; temporary files a writer still holds, every other
// name and whatever lies beside the file a link leads to stay.
TEST(FileSystem, StaleTemporaryFilesOfAStoredFileAreRemoved) {
    const std::string dir = Scratch("fs-stale/").ToUtf8();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "real");
    std::filesystem::create_symlink("real/game.dat", dir + "game.dat");
    // The two names that must go have exactly six letters or digits after "jwsave-". Near misses
    // stand beside them: five or seven characters, a dash among the six, no leading dot, or
    // another file's name in front.
    for (const char* name : {"real/game.dat", ".game.dat.jwsave-aZ09xy", ".game.dat.jwsave-Q1w2E3",
                             ".game.dat.jwsave-held1", "real/.game.dat.jwsave-Q1w2E3", "game.dat.aZ09xy",
                             ".game.dat.jwsave-aZ09x", ".game.dat.jwsave-aZ09xyz", "game.dat.damaged",
                             ".score.dat.jwsave-aZ09xy", ".game.dat.jwsave-aZ-9xy", "game.dat.jwsave-aZ09xy"})
        std::ofstream(dir + name) << "part";
    const int held = ::open((dir + ".game.dat.jwsave-held1").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(RemoveStaleTemporaryFiles(CString::FromUtf8(dir + "game.dat")), 2u);
    ::close(held);
    for (const char* gone : {".game.dat.jwsave-aZ09xy", ".game.dat.jwsave-Q1w2E3"})
        EXPECT_FALSE(std::filesystem::exists(dir + gone)) << gone;
    for (const char* kept :
         {"real/game.dat", ".game.dat.jwsave-held1", "real/.game.dat.jwsave-Q1w2E3", "game.dat.aZ09xy",
          ".game.dat.jwsave-aZ09x", ".game.dat.jwsave-aZ09xyz", "game.dat.damaged",
          ".score.dat.jwsave-aZ09xy", ".game.dat.jwsave-aZ-9xy", "game.dat.jwsave-aZ09xy"})
        EXPECT_TRUE(std::filesystem::exists(dir + kept)) << kept;
}

// The file moves to its own name with ".damaged" added and takes the place of an older one set
// aside before; the new path comes back in the second argument.
TEST(FileSystem, RefusedFileIsSetAsideOnce) {
    const CString dir = Scratch("fs-aside/");
    std::filesystem::remove_all(dir.ToUtf8());
    ASSERT_EQ(CreateFolders(dir), S_OK);
    const std::string path = (dir + u"scores.dat").ToUtf8();
    std::ofstream(path) << "damaged";
    std::ofstream(path + ".damaged") << "older";
    CString aside;
    EXPECT_EQ(SetFileAside(dir + u"scores.dat", aside), S_OK);
    EXPECT_EQ(aside.ToUtf8(), path + ".damaged");
    EXPECT_EQ(ReadText(path + ".damaged"), "damaged");
    EXPECT_FALSE(std::filesystem::exists(path));
    // With no file left to move the answer is S_FALSE, and the copy set aside earlier must survive
    // the call.
    EXPECT_EQ(SetFileAside(dir + u"scores.dat", aside), S_FALSE);
    EXPECT_EQ(ReadText(path + ".damaged"), "damaged");
}

} // namespace
