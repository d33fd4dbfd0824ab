#include "gfx/Archive.h"
#include "platform/Trace.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("archive");
        ASSERT_TRUE(fixtures::Zip(s_dir + "graph.dat", {
                                                           {"Common/font.png", "png:2:1:ff0000"},
                                                           {"Vertical/empty.wav", "empty:"},
                                                           {"sound.wav", "text:RIFF and some bytes"},
                                                       }));
        fixtures::WriteFile(s_dir + "notazip.dat", "PK but not really a zip archive");
    }
    static CString Path(const std::string& name) { return CString::FromUtf8(s_dir + name); }
    static inline std::string s_dir;
};

TEST_F(ArchiveTest, FindsMembersWithoutRegardToAsciiCase) {
    std::vector<std::uint8_t> out{1, 2, 3};
    ASSERT_EQ(ReadMember(Path("graph.dat"), u"SOUND.WAV", out), S_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "RIFF and some bytes");
    CImage picture;
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"COMMON/Font.PNG", true, IMAGE_FORMAT_PNG),
              S_OK);
    EXPECT_EQ(picture.width, 2);
}

TEST_F(ArchiveTest, FailuresAndTheirMessages) {
    struct Case {
        const char* archive;
        const char16_t* member;
        const char16_t* message; // %A is the archive path
    };
    const Case cases[] = {
        {"missing.dat", u"Common/font.png", u"Error: Unzip: Couldn't open %A\n"},
        {"notazip.dat", u"Common/font.png", u"Error: Unzip: Couldn't open %A\n"},
        {"graph.dat", u"Common\\font.png", u"Error: Unzip: Couldn't locate Common\\font.png in %A\n"},
        {"graph.dat", u"Common/fonts.png", u"Error: Unzip: Couldn't locate Common/fonts.png in %A\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out{1};
        EXPECT_EQ(ReadMember(Path(c.archive), c.member, out), E_FAIL) << c.archive;
        EXPECT_TRUE(out.empty());
        CImage picture;
        trace::EnableCapture();
        EXPECT_EQ(LoadImageFromArchive(picture, Path(c.archive), c.member, true, IMAGE_FORMAT_PNG), E_FAIL);
        std::u16string expected = c.message;
        expected.replace(expected.find(u"%A"), 2, Path(c.archive).Str());
        EXPECT_EQ(trace::TakeCaptured(), expected);
        trace::Disable();
        EXPECT_EQ(picture.state, IMAGE_NONE);
    }
}

TEST_F(ArchiveTest, EmptyMemberReadsButDoesNotDecode) {
    std::vector<std::uint8_t> out{1, 2};
    EXPECT_EQ(ReadMember(Path("graph.dat"), u"vertical/EMPTY.wav", out), S_OK);
    EXPECT_TRUE(out.empty());
    CImage picture;
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Vertical/empty.wav", true, IMAGE_FORMAT_JPEG),
        E_FAIL);
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Vertical/empty.wav", false, IMAGE_FORMAT_PNG),
        E_FAIL);
    EXPECT_EQ(picture.state, IMAGE_NONE);
    EXPECT_EQ(picture.Compressed(), nullptr);
}

TEST_F(ArchiveTest, MembersWhoseSizesLieAreRefused) {
    const std::string dir = fixtures::Folder("archive-lies");
    const std::string longer = dir + "longer.dat", huge = dir + "huge.dat", shorter = dir + "shorter.dat";
    for (const std::string& p : {longer, huge, shorter})
        ASSERT_TRUE(fixtures::Zip(p, {{"m.bin", "text:" + std::string(1000, 'y')}}));
    ASSERT_TRUE(fixtures::Lie(longer, "m.bin", 1500));
    ASSERT_TRUE(fixtures::Lie(huge, "m.bin", 0xFFFFFFF0u));
    ASSERT_TRUE(fixtures::Lie(shorter, "m.bin", 10));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(ReadMember(CString::FromUtf8(longer), u"m.bin", out), E_FAIL) << "fewer bytes than promised";
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadMember(CString::FromUtf8(huge), u"m.bin", out), E_FAIL) << "beyond the member size limit";
    ASSERT_EQ(ReadMember(CString::FromUtf8(shorter), u"m.bin", out), S_OK);
    EXPECT_EQ(out.size(), 10u) << "no more than the header promised";
}

TEST_F(ArchiveTest, UnsupportedFormatsLeaveThePictureUnloaded) {
    CImage picture;
    EXPECT_EQ(
        LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, IMAGE_FORMAT_RESERVED2),
        E_NOTIMPL);
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, 9), E_INVALIDARG);
    EXPECT_EQ(picture.state, IMAGE_NONE);
    EXPECT_EQ(LoadImageFromArchive(picture, Path("graph.dat"), u"Common/font.png", true, IMAGE_FORMAT_JPEG),
              E_FAIL)
        << "a PNG is not a JPEG";
    EXPECT_EQ(picture.Pixels(), nullptr);
}

} // namespace
