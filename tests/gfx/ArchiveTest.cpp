/*
 * Checks how members are found in zip archives, read as bytes and decoded as pictures, and how
 * failures come back to the caller. The suite builds one good archive and one file that is no zip,
 * once for all tests. Tests that need damaged, oversized or otherwise special archives write their
 * own under other names, so the shared ones stay as they were. Members are read both through
 * functions that take an archive path and through a CArchive kept for several reads.
 */
#include "gfx/Archive.h"
#include "platform/Trace.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so what it makes must be left unchanged by the
    // tests.
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("archive");
        ASSERT_TRUE(fixtures::Zip(s_dir + "graph.dat", {
                                                           {"Common/font.png", "png:2:1:ff0000"},
                                                           {"Vertical/empty.wav", "empty:"},
                                                           {"sound.wav", "text:RIFF and some bytes"},
                                                       }));
        // Starts with the two letters of a zip signature, so a look at the first two bytes would
        // not be enough to refuse it.
        fixtures::WriteFile(s_dir + "notazip.dat", "PK but not really a zip archive");
    }
    static CString Path(const std::string& name) { return CString::FromUtf8(s_dir + name); }
    static inline std::string s_dir;
};

TEST_F(ArchiveTest, FindsMembersWithoutRegardToAsciiCase) {
    // Filled beforehand to show that a read replaces the old contents and does not append to them.
    std::vector<std::uint8_t> out{1, 2, 3};
    ASSERT_EQ(ReadMember(Path("graph.dat"), u"SOUND.WAV", out), S_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "RIFF and some bytes");
    CImage picture;
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"COMMON/Font.PNG", true, IMAGE_FORMAT_PNG),
              S_OK);
    // The width in the source text of the picture, 2 by 1, shows that the right member was
    // decoded.
    EXPECT_EQ(picture.width, 2);
}

TEST_F(ArchiveTest, TheIndexKeepsTheLookupRules) {
    const std::string path = s_dir + "rules.dat";
    // One byte over the limit; dropping its first character gives 255 bytes, the longest name that
    // this test finds.
    const std::string longName(256, 'n');
    ASSERT_TRUE(fixtures::StoredZip(path, {{"Twice.txt", "text:first"},
                                           {"twice.TXT", "text:second"},
                                           {longName, "text:long"},
                                           {longName.substr(1), "text:255"}}));
    // Open is not called here: the first Read opens the archive by itself.
    CArchive archive(CString::FromUtf8(path));
    std::vector<std::uint8_t> out;
    ASSERT_EQ(archive.Read(u"TWICE.txt", out), S_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "first") << "of two members with one name, the first";
    EXPECT_EQ(archive.Read(CString::FromUtf8(longName), out), E_FAIL) << "256 bytes are never found";
    ASSERT_EQ(archive.Read(CString::FromUtf8(longName.substr(1)), out), S_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "255");
}

// The start-up check and every reader see a damaged archive as one that cannot be opened.
TEST_F(ArchiveTest, DamagedArchivesDoNotOpen) {
    const std::string good = fixtures::ReadFile(s_dir + "graph.dat");
    std::string listDamaged = good;
    // "PK\x01\x02" starts a record of the central directory, and the name length is at offset 28
    // in it. 0x7F claims 127 bytes, more than any name in this archive has, so the records after
    // it no longer line up.
    listDamaged[listDamaged.find("PK\x01\x02") + 28] = '\x7F'; // the first record's name length
    std::string countLies = good;
    // The end record is 22 bytes long when the archive has no comment, so 12 bytes from the end is
    // its offset 10, the total number of entries. It now says 9 where three members are listed.
    countLies[countLies.size() - 12] = 9; // entries in the end record
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"the end record cut", good.substr(0, good.size() - 5)},
        {"garbage", std::string(4000, '\x5A')},
        {"a damaged member list", listDamaged},
        {"more members counted than listed", countLies},
    };
    // All cases use the same path. Each archive object goes out of scope before the next case
    // overwrites the file.
    for (const Case& c : cases) {
        const std::string path = s_dir + "damaged.dat";
        fixtures::WriteFile(path, c.bytes);
        CArchive archive(CString::FromUtf8(path));
        EXPECT_EQ(archive.Open(), E_FAIL) << c.what;
        EXPECT_FALSE(archive.IsOpen()) << c.what;
    }
    // POSIX systems let a directory be opened for reading, so a successful open of the path does
    // not yet mean there is a file.
    CArchive folder(CString::FromUtf8(s_dir));
    EXPECT_EQ(folder.Open(), E_FAIL) << "a folder";
}

// 200,000 members: the list is read once and every member found at once, so
// reading all of them costs time in proportion to their number.
TEST_F(ArchiveTest, AHugeMemberListIsReadOnce) {
    const std::string path = s_dir + "huge.dat";
    constexpr int PADDING = 200'000;
    ASSERT_TRUE(fixtures::StoredZip(path, {{"Common/font.png", "png:2:1:ff0000"}}, PADDING));
    CArchive archive(CString::FromUtf8(path));
    ASSERT_EQ(archive.Open(), S_OK);
    // The padding members plus the one picture.
    EXPECT_EQ(archive.GetMemberCount(), std::size_t{PADDING} + 1);
    std::vector<std::uint8_t> out;
    int found = 0;
    // Six digits cover 000000 to 199999. A walk through the list for each name would take about
    // 100,000 comparisons on average, some 20 billion in all. The different case of the names may
    // not slow the lookup either.
    for (int i = 0; i < PADDING; ++i)
        found += Succeeded(archive.Read(CString::Formatted(u"PAD/%06d", i), out)) ? 1 : 0;
    EXPECT_EQ(found, PADDING);
    CImage picture;
    // The same open archive still serves a picture after all those reads.
    EXPECT_EQ(LoadImageFromArchive(picture, archive, u"common/FONT.png", true, IMAGE_FORMAT_PNG), S_OK);
    EXPECT_EQ(picture.width, 2);
}

TEST_F(ArchiveTest, FailuresAndTheirMessages) {
    struct Case {
        const char* archive;
        const char16_t* member;
        const char16_t* message; // %A is the archive path
    };
    // A missing file and one that is no zip give the same message. The backslash row shows that
    // separators are not interchangeable: the member is stored with a slash and is not found.
    const Case cases[] = {
        {"missing.dat", u"Common/font.png", u"Error: Unzip: Couldn't open %A\n"},
        {"notazip.dat", u"Common/font.png", u"Error: Unzip: Couldn't open %A\n"},
        {"graph.dat", u"Common\\font.png", u"Error: Unzip: Couldn't locate Common\\font.png in %A\n"},
        {"graph.dat", u"Common/fonts.png", u"Error: Unzip: Couldn't locate Common/fonts.png in %A\n"},
    };
    for (const Case& c : cases) {
        // Starts with a byte in it to show that a failed read empties the buffer.
        std::vector<std::uint8_t> out{1};
        EXPECT_EQ(ReadMember(Path(c.archive), c.member, out), E_FAIL) << c.archive;
        EXPECT_TRUE(out.empty());
        CImage picture;
        // Switched on only after ReadMember, so the captured text is that of the picture load
        // alone.
        trace::EnableCapture();
        EXPECT_EQ(LoadImageFromArchive(picture, Path(c.archive), c.member, true, IMAGE_FORMAT_PNG), E_FAIL);
        std::u16string expected = c.message;
        // Each message in the table must contain %A, or replace would throw on the position not
        // found.
        expected.replace(expected.find(u"%A"), 2, Path(c.archive).Str());
        // The whole text is compared, so an extra line fails as well.
        EXPECT_EQ(trace::TakeCaptured(), expected);
        trace::Disable();
        EXPECT_EQ(picture.state, IMAGE_NONE);
    }
}

TEST_F(ArchiveTest, EmptyMemberReadsButDoesNotDecode) {
    std::vector<std::uint8_t> out{1, 2};
    // An empty member is a success with no bytes; only the return value tells it from a failure,
    // which empties the buffer too.
    EXPECT_EQ(ReadMember(Path("graph.dat"), u"vertical/EMPTY.wav", out), S_OK);
    EXPECT_TRUE(out.empty());
    CImage picture;
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Vertical/empty.wav", true, IMAGE_FORMAT_JPEG),
        E_FAIL);
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Vertical/empty.wav", false, IMAGE_FORMAT_PNG),
        E_FAIL);
    // A failed decode leaves neither a state nor compressed bytes behind in the picture.
    EXPECT_EQ(picture.state, IMAGE_NONE);
    EXPECT_EQ(picture.Compressed(), nullptr);
}

TEST_F(ArchiveTest, MembersWhoseSizesLieAreRefused) {
    const std::string dir = fixtures::Folder("archive-lies");
    const std::string longer = dir + "longer.dat", huge = dir + "huge.dat", shorter = dir + "shorter.dat";
    // Three equal archives with a member of 1000 bytes; Lie then changes the size that each one
    // declares.
    for (const std::string& p : {longer, huge, shorter})
        ASSERT_TRUE(fixtures::Zip(p, {{"m.bin", "text:" + std::string(1000, 'y')}}));
    ASSERT_TRUE(fixtures::Lie(longer, "m.bin", 1500));
    ASSERT_TRUE(fixtures::Lie(huge, "m.bin", 0xFFFFFFF0u));
    ASSERT_TRUE(fixtures::Lie(shorter, "m.bin", 10));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(ReadMember(CString::FromUtf8(longer), u"m.bin", out), E_FAIL) << "fewer bytes than promised";
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadMember(CString::FromUtf8(huge), u"m.bin", out), E_FAIL) << "beyond the member size limit";
    // Too little data is an error, but too much is cut off: of the 1000 bytes, the 10 declared are
    // returned with success.
    ASSERT_EQ(ReadMember(CString::FromUtf8(shorter), u"m.bin", out), S_OK);
    EXPECT_EQ(out.size(), 10u) << "no more than the header promised";
}

// A picture member that holds more than a picture of its size can need (a
// data bomb, a picture padded with zeros) is refused before it is inflated;
// other members are read whole, up to the member cap.
TEST_F(ArchiveTest, PictureMembersAreReadNoFurtherThanTheirPicturesNeed) {
    const std::string dir = fixtures::Folder("archive-bombs");
    const std::string png = fixtures::SourceBytes("png:36:48:808080");
    // A valid picture followed by 8 MiB of zeros.
    const std::string padded = png + std::string(8 << 20, '\0');
    ASSERT_TRUE(fixtures::Zip(dir + "set.jwt", {{"bomb.png", "bomb:36:48:1024"},
                                                fixtures::Bytes("padded.png", padded),
                                                fixtures::Bytes("fine.png", png)}));
    const CString path = CString::FromUtf8(dir + "set.jwt");
    CArchive archive(path);
    CImage picture;
    // A steady clock, so that a change of the system time cannot upset the limit of one second for
    // both refusals.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadImageFromArchive(picture, archive, u"bomb.png", true, IMAGE_FORMAT_PNG), E_FAIL);
    EXPECT_EQ(LoadImageFromArchive(picture, archive, u"padded.png", true, IMAGE_FORMAT_PNG), E_FAIL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(picture.IsLoaded());
    // The same picture bytes without the padding load, so it was the extra size that had
    // padded.png refused.
    EXPECT_EQ(LoadImageFromArchive(picture, archive, u"fine.png", true, IMAGE_FORMAT_PNG), S_OK);
    std::vector<std::uint8_t> bytes;
    // The limit belongs to loading pictures: read as plain bytes, the same member comes back with
    // all its padding.
    ASSERT_EQ(archive.Read(u"padded.png", bytes), S_OK);
    EXPECT_EQ(bytes.size(), padded.size());
}

TEST_F(ArchiveTest, UnsupportedFormatsLeaveThePictureUnloaded) {
    CImage picture;
    // A reserved format gives E_NOTIMPL, while a number that is no format, like 9 below, gives
    // E_INVALIDARG.
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, IMAGE_FORMAT_RESERVED2),
        E_NOTIMPL);
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, 9), E_INVALIDARG);
    EXPECT_EQ(picture.state, IMAGE_NONE);
    // The member exists and was loaded as a PNG in an earlier test, so this failure comes from
    // decoding it in the wrong format.
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, IMAGE_FORMAT_JPEG),
              E_FAIL)
        << "a PNG is not a JPEG";
    EXPECT_EQ(picture.Pixels(), nullptr);
}

} // namespace
