/*
 * Loads tile sets from packages and checks the sizes, colours and log of the pictures, and what is
 * left when a load fails. The shared packages are complete, lack an orientation, lack one picture
 * or also hold a damaged one; the tests of oversized packages build their own. A load takes over a
 * complete set or leaves the object as it was, so a failed load can be followed by another into
 * the same object. The tests that read the log switch the capture on before the load, then take
 * the text and switch it off again.
 */
#include "content/CTileGraphics.h"
#include "platform/Trace.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class TileGraphicsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("tiles");
        auto both = fixtures::TilePictures("Horizontal");
        const auto vertical = fixtures::TilePictures("Vertical");
        both.insert(both.end(), vertical.begin(), vertical.end());
        ASSERT_TRUE(fixtures::Zip(s_dir + "both.jwt", both));
        ASSERT_TRUE(fixtures::Zip(s_dir + "landscape-only.jwt", fixtures::TilePictures("Horizontal")));
        auto broken = fixtures::TilePictures("Horizontal");
        // Three pictures come first and then the kinds from 1 on, so kind k is at index 3 + k - 1;
        // kind 21 is at 23.
        broken.erase(broken.begin() + 3 + 20); // no Horizontal/21.png
        ASSERT_TRUE(fixtures::Zip(s_dir + "broken.jwt", broken));
        // Kind 5 is at index 7, before the gap, so the erase has not moved it. The package now has
        // two faults, and the damaged picture comes before the missing one.
        broken[3 + 4] = {"Horizontal/05.png", "text:not a picture"};
        ASSERT_TRUE(fixtures::Zip(s_dir + "damaged-and-broken.jwt", broken));
    }
    static CString Package(const char* name) { return CString::FromUtf8(s_dir + name); }
    static inline std::string s_dir;
};

TEST_F(TileGraphicsTest, SizesAndMetricsFollowTheDpi) {
    struct Case {
        bool vertical;
        int dpi, faceW, faceH, bodyW, bodyH, layerShift;
    };
    const Case cases[] = {
        {false, 96, 18, 24, 22, 28, 4},
        {false, 192, 36, 48, 44, 56, 8},
        {true, 96, 24, 18, 28, 22, 4},
        {true, 192, 48, 36, 56, 44, 8},
    };
    for (const Case& c : cases) {
        CTileGraphics tiles;
        ASSERT_EQ(tiles.Load(Package("both.jwt"), c.vertical, c.dpi, c.dpi), S_OK);
        EXPECT_TRUE(tiles.IsLoaded());
        EXPECT_EQ(tiles.IsVertical(), c.vertical);
        // Kinds 1 and 42 are the two ends of the valid range; 0 and 43, checked below, lie just
        // outside it and give null.
        for (CImage* p :
             {tiles.KindPicture(1), tiles.KindPicture(42), tiles.ShadowPicture(), tiles.ClosedPicture()}) {
            EXPECT_EQ(p->width, c.faceW) << c.dpi;
            EXPECT_EQ(p->height, c.faceH) << c.dpi;
        }
        EXPECT_EQ(tiles.BodyPicture()->width, c.bodyW);
        EXPECT_EQ(tiles.BodyPicture()->height, c.bodyH);
        // A tile's size is that of its face, not its body. In each row layerShift equals what the
        // body has beyond the face: 22 - 18 = 4 at 96 dpi and 44 - 36 = 8 at 192.
        const TileMetrics m = tiles.Metrics();
        EXPECT_EQ(m.tileW, c.faceW);
        EXPECT_EQ(m.tileH, c.faceH);
        EXPECT_EQ(m.layerShift, c.layerShift);
        EXPECT_EQ(tiles.KindPicture(0), nullptr);
        EXPECT_EQ(tiles.KindPicture(43), nullptr);
    }
}

TEST_F(TileGraphicsTest, PicturesKeepTheirColoursAndAlpha) {
    CTileGraphics tiles;
    ASSERT_EQ(tiles.Load(Package("both.jwt"), false, 96, 96), S_OK);
    // 33 >> 3 is 4. Blue fills the lowest bits of a pixel, so the whole value is 4 when red and
    // green are zero.
    EXPECT_EQ(tiles.KindPicture(33)->Pixels()->Pixels()[0], 33 >> 3)
        << "kind 33 is blue 33, packed to 5 bits";
    // Pixel 17 is the last in the first row of 18, and 40 >> 3 is 5.
    EXPECT_EQ(tiles.KindPicture(40)->Pixels()->Pixels()[17], 40 >> 3);
    ASSERT_TRUE(tiles.ShadowPicture()->HasAlpha());
    EXPECT_EQ(tiles.ShadowPicture()->Pixels()->Alpha()[5], 0x80);
}

TEST_F(TileGraphicsTest, PortraitReadsOnlyTheVerticalPictures) {
    CTileGraphics tiles;
    trace::EnableCapture();
    EXPECT_EQ(tiles.Load(Package("landscape-only.jwt"), true, 96, 96), E_FAIL);
    // The log must be this one line: the load stops at the first vertical picture it misses and
    // does not turn to the horizontal ones.
    EXPECT_EQ(trace::TakeCaptured(), u"Error: Unzip: Couldn't locate Vertical/tile.png in " +
                                         Package("landscape-only.jwt").Str() + u"\n");
    trace::Disable();
    EXPECT_FALSE(tiles.IsLoaded());
    // The failed load has not spoilt the object, and the package itself is good for landscape.
    EXPECT_EQ(tiles.Load(Package("landscape-only.jwt"), false, 96, 96), S_OK);
}

TEST_F(TileGraphicsTest, FailedReloadLeavesTheOldSetDrawable) {
    CTileGraphics tiles;
    ASSERT_EQ(tiles.Load(Package("both.jwt"), false, 96, 96), S_OK);
    CImage* face = tiles.KindPicture(5);
    trace::EnableCapture();
    // Pictures up to kind 20 load at the new dpi before the gap at 21 is met. None of them may
    // reach the set in use, or it would mix 36 and 18 wide faces.
    EXPECT_EQ(tiles.Load(Package("broken.jwt"), false, 192, 192), E_FAIL);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_NE(
        log.find(u"Info: tile body loaded\nInfo: shadow loaded\nInfo: face loaded\nInfo: tile 1 loaded\n"),
        std::u16string::npos);
    EXPECT_NE(log.find(u"Info: tile 20 loaded\nError: Unzip: Couldn't locate Horizontal/21.png"),
              std::u16string::npos);
    EXPECT_TRUE(tiles.IsLoaded());
    EXPECT_EQ(tiles.KindPicture(5), face);
    EXPECT_EQ(face->width, 18) << "still the 96-dpi set";
    EXPECT_EQ(face->state, IMAGE_DECODED);
    EXPECT_EQ(tiles.Metrics().tileW, 18);

    // Code that holds a picture's address may keep it across a reload, but must read the size
    // again: the same face goes from 18 to 48 wide.
    ASSERT_EQ(tiles.Load(Package("both.jwt"), true, 192, 192), S_OK);
    EXPECT_EQ(tiles.KindPicture(5), face) << "a reload fills the same pictures";
    EXPECT_EQ(face->width, 48);
}

// The pictures are decoded side by side, yet the load tells its outcome as one
// picture after the other would: the first failure in order ends it, and
// nothing is said of the pictures after it.
TEST_F(TileGraphicsTest, TheFirstFailureInOrderEndsTheLoad) {
    CTileGraphics tiles;
    trace::EnableCapture();
    EXPECT_LT(tiles.Load(Package("damaged-and-broken.jwt"), false, 96, 96), 0);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    // The comparison is exact, so neither the damaged kind 5 nor the missing kind 21 may leave a
    // line of its own, even if its fault was found early.
    EXPECT_EQ(log, u"Info: tile body loaded\nInfo: shadow loaded\nInfo: face loaded\nInfo: tile 1 loaded\n"
                   u"Info: tile 2 loaded\nInfo: tile 3 loaded\nInfo: tile 4 loaded\n");
    EXPECT_FALSE(tiles.IsLoaded());
}

// A package whose pictures hold far more than pictures of their size can
// need (each a gibibyte data bomb, or padded with zeros) is refused at once,
// without inflating them.
TEST_F(TileGraphicsTest, PicturesThatHoldMoreThanTheyNeedAreRefused) {
    auto bombs = fixtures::TilePictures("Horizontal");
    // The loop starts at index 3, so the three pictures before the kinds stay normal and the bombs
    // begin with kind 1.
    for (std::size_t i = 3; i < bombs.size(); ++i)
        bombs[i].source = "bomb:36:48:1024";
    ASSERT_TRUE(fixtures::Zip(s_dir + "bombs.jwt", bombs));
    auto padded = fixtures::TilePictures("Horizontal");
    // Here one member is too long: the bytes of kind 1's picture, followed by 8 << 20 = 8,388,608
    // zeros.
    padded[3] = fixtures::Bytes("Horizontal/01.png",
                                fixtures::SourceBytes("png:36:48:000001") + std::string(8 << 20, '\0'));
    ASSERT_TRUE(fixtures::Zip(s_dir + "padded-members.jwt", padded));
    for (const char* name : {"bombs.jwt", "padded-members.jwt"}) {
        CTileGraphics tiles;
        // The limit shows that the refusal comes before the inflating, which the result alone
        // would not.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(tiles.Load(Package(name), false, 96, 96), E_FAIL) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
        EXPECT_FALSE(tiles.IsLoaded());
    }
}

// 200,000 empty members besides the pictures: the package's member list is
// read once for all 45 of them (a list read per picture took minutes to start).
TEST_F(TileGraphicsTest, APaddedPackageReadsItsMemberListOnce) {
    const std::string path = s_dir + "padded.jwt";
    ASSERT_TRUE(fixtures::StoredZip(path, fixtures::TilePictures("Horizontal"), 200'000));
    CTileGraphics tiles;
    EXPECT_EQ(tiles.Load(CString::FromUtf8(path), false, 96, 96), S_OK);
    // Kind 42 is the last picture in order, so its size shows that the load got through the whole
    // set.
    EXPECT_EQ(tiles.KindPicture(42)->width, 18);
}

} // namespace
