/*
 * Runs CGraphics, the table that loads pictures by id, against small archives written to a scratch
 * folder. The suite writes the archives once. Each fixture test then builds the table, sets the
 * archive and starts the trace capture, so the log read in a test starts with that test's own
 * calls. A request loads the picture's file for the current orientation, and later requests return
 * the same object until it is unloaded. The sizes in the archives differ by orientation and by
 * archive, so a width tells which file a picture came from. The last test stands outside the
 * fixture because it destroys the manager itself.
 */
#include "platform/Trace.h"
#include "services/CGraphics.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Raw pixels of one grey: three bytes a pixel, all of the same value, so 8 x 16 gives 384 bytes.
std::string Rgb(int w, int h, char value) {
    return std::string(static_cast<std::size_t>(w * h * 3), value);
}

// A graphics archive with a few members of the table; the portrait and the
// landscape files of each picture have different sizes so that the column shows.
class GraphicsTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object is built. That order matters, because the members
    // of the fixture take s_dir in their initialisers and would otherwise get an empty folder
    // name.
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("graphics");
        const std::string menuV = fixtures::Jpeg(8, 16, Rgb(8, 16, '\x40')),
                          menuH = fixtures::Jpeg(16, 8, Rgb(16, 8, '\x40'));
        ASSERT_TRUE(fixtures::Zip(s_dir + "graph.dat", {
                                                           {"Common/font.png", "png:20:10:ffffffff"},
                                                           {"Common/font_small.png", "png:10:5:ffffff80"},
                                                           {"Vertical/tile_small.png", "png:3:5:ff0000"},
                                                           {"Horizontal/tile_small.png", "png:5:3:ff0000"},
                                                           fixtures::Bytes("Vertical/bkg_menu.jpg", menuV),
                                                           fixtures::Bytes("Horizontal/bkg_menu.jpg", menuH),
                                                           fixtures::Bytes("Vertical/bkg_game.jpg", menuV),
                                                           fixtures::Bytes("Horizontal/bkg_game.jpg", menuH),
                                                       }));
        // Holds one member in one orientation. Asking this archive for the font therefore fails,
        // and a small tile 7 wide can only have come from here.
        ASSERT_TRUE(fixtures::Zip(s_dir + "other.dat", {{"Horizontal/tile_small.png", "png:7:7:00ff00"}}));
        // Both tile packages get landscape pictures alone, which is what makes a tile set load
        // fail once the manager is turned to portrait.
        auto tiles = fixtures::TilePictures("Horizontal");
        ASSERT_TRUE(fixtures::Zip(s_dir + "default.jwt", tiles));
        ASSERT_TRUE(fixtures::Zip(s_dir + "mine.jwt", tiles));
    }
    // The table is built before the archive is set, and capture starts last, so messages from
    // these two calls stay out of what the tests compare.
    void SetUp() override {
        ASSERT_EQ(m_graphics.BuildTable(), S_OK);
        ASSERT_EQ(m_graphics.SetArchive(Path("graph.dat")), S_OK);
        trace::EnableCapture();
    }
    void TearDown() override { trace::Disable(); }
    static CString Path(const std::string& name) { return CString::FromUtf8(s_dir + name); }
    // Takes the captured text and empties the buffer, so each call returns just what was logged
    // since the one before. A bare call throws away lines a test does not care about.
    static std::u16string Log() { return trace::TakeCaptured(); }

    static inline std::string s_dir;
    // Declared before m_graphics, which gets it in its constructor and writes a changed tile set
    // path back to it. Members are built in this order and destroyed in reverse, so the settings
    // outlive the manager.
    CSettings m_settings{CString::FromUtf8(s_dir)};
    CGraphics m_graphics{m_settings, CString::FromUtf8(s_dir)};
};

TEST_F(GraphicsTest, UnknownIdIsRefusedWithoutDisturbingTheTable) {
    EXPECT_EQ(m_graphics.GetImage(265), nullptr);
    EXPECT_EQ(Log(), u"Error: Couldn't find graphics with id 265\n");
    // Preload and GetImage differ here: both refuse the id, but GetImage alone writes an error.
    // The log was emptied just above, so an empty result now speaks for Preload.
    EXPECT_EQ(m_graphics.Preload(265), E_FAIL);
    EXPECT_EQ(Log(), u"") << "Preload says nothing about an unknown id";
    EXPECT_NE(m_graphics.GetImage(PIC_FONT), nullptr);
}

TEST_F(GraphicsTest, SecondRequestReturnsTheSameObjectWithoutReadingAgain) {
    CImage* first = m_graphics.GetImage(PIC_TILE_SMALL);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 5) << "landscape column";
    // The landscape tile is 5 x 3 pixels at two bytes each, hence 30 bytes. The line appears when
    // the picture is loaded.
    EXPECT_EQ(Log(), u"Info: Graphics Manager allocated: 30 bytes\n");
    ::rename((s_dir + "graph.dat").c_str(), (s_dir + "graph.moved").c_str());
    EXPECT_EQ(m_graphics.GetImage(PIC_TILE_SMALL), first) << "loaded: the archive is not read";
    ::rename((s_dir + "graph.moved").c_str(), (s_dir + "graph.dat").c_str());
}

TEST_F(GraphicsTest, LoadFailureIsLoggedAndTriedAgain) {
    // Switching to an archive that lacks the font succeeds; the lack shows when the font is asked
    // for.
    EXPECT_EQ(m_graphics.SetArchive(Path("other.dat")), S_OK);
    EXPECT_EQ(m_graphics.GetImage(PIC_FONT), nullptr);
    EXPECT_EQ(m_graphics.Preload(PIC_FONT), E_FAIL);
    const std::u16string loadError =
        u"Error: Couldn't load graphics " + Path("other.dat").Str() + u"\\Common/font.png\n";
    const std::u16string locate =
        u"Error: Unzip: Couldn't locate Common/font.png in " + Path("other.dat").Str() + u"\n";
    // Two requests give the pair of messages twice, the unzip line before the manager's own. A
    // failed load is not remembered, which is also why the font loads below once the right archive
    // is back.
    EXPECT_EQ(Log(), locate + loadError + locate + loadError);
    EXPECT_EQ(m_graphics.SetArchive(Path("graph.dat")), S_OK);
    EXPECT_NE(m_graphics.GetImage(PIC_FONT), nullptr);
}

TEST_F(GraphicsTest, OrientationSelectsTheColumnOfUnreferencedPictures) {
    CImage* tile = m_graphics.GetImage(PIC_TILE_SMALL);
    CImage* menu = m_graphics.GetImage(PIC_BKG_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->state, IMAGE_COMPRESSED_JPEG) << "the menu background stays compressed";
    EXPECT_EQ(menu->width, 16);
    // The reference is what saves the menu background from the turn to portrait. The tile has
    // none, so it is unloaded.
    CCountedPtr<CImage> held(menu);
    Log();
    ASSERT_EQ(m_graphics.SetPortrait(true), S_OK);
    // The tile goes first, with its 30 bytes, and then the new total is logged. The 256 left are
    // the held background's 16 x 8 pixels at two bytes each: a picture still compressed is counted
    // at its decoded size.
    EXPECT_EQ(Log(), u"Info: About to destroy image with id=267 and size 30 bytes\r\n"
                     u"Info: Graphics Manager allocated: 256 bytes\n");
    // The pointer is still good after the unload. Unloading frees the picture's content, while the
    // CImage stays in the table.
    EXPECT_EQ(tile->state, IMAGE_NONE);
    EXPECT_EQ(m_graphics.GetImage(PIC_TILE_SMALL)->width, 3) << "portrait column";
    EXPECT_EQ(menu->width, 16) << "a referenced picture keeps the old orientation";
    held.Reset();
    // With the reference gone, the landscape background can be unloaded, and the next request
    // reads the portrait file, 8 wide.
    EXPECT_EQ(m_graphics.ReleaseUnused(), S_OK);
    EXPECT_EQ(m_graphics.GetImage(PIC_BKG_MENU)->width, 8);
}

// ReleaseUnused respects references and SetArchive does not. A holder keeps a valid object after
// an archive change, but one whose state is IMAGE_NONE, so its pixels cannot be relied on until
// the picture is requested again.
TEST_F(GraphicsTest, SetArchiveUnloadsReferencedPicturesToo) {
    CCountedPtr<CImage> held(m_graphics.GetImage(PIC_FONT));
    EXPECT_EQ(m_graphics.ReleaseUnused(), S_OK);
    EXPECT_EQ(held->state, IMAGE_DECODED) << "referenced";
    ASSERT_EQ(m_graphics.SetArchive(Path("other.dat")), S_OK);
    EXPECT_EQ(m_graphics.GetArchive(), Path("other.dat"));
    EXPECT_EQ(held->state, IMAGE_NONE);
    EXPECT_EQ(m_graphics.GetImage(PIC_TILE_SMALL)->width, 7) << "from the new archive";
}

TEST_F(GraphicsTest, ScaleFactorEnlargesEveryPictureAndDecodesTheCompressedOnes) {
    m_graphics.SetScale(2);
    CImage* font = m_graphics.GetImage(PIC_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->width, 40);
    EXPECT_EQ(font->height, 20);
    EXPECT_TRUE(font->HasAlpha());
    CImage* menu = m_graphics.GetImage(PIC_BKG_MENU);
    ASSERT_NE(menu, nullptr);
    // At scale 1 the same background stays compressed. Doubling it from 16 to 32 needs its pixels,
    // so it arrives decoded.
    EXPECT_EQ(menu->state, IMAGE_DECODED);
    EXPECT_EQ(menu->width, 32);
    ASSERT_EQ(m_graphics.Preload(PIC_TILE_SMALL), S_OK);
    EXPECT_EQ(m_graphics.GetImage(PIC_TILE_SMALL)->width, 10) << "preloaded pictures are enlarged too";
}

// Backgrounds take the screen's size, whatever shape the device has; other
// pictures keep theirs, and a background of the screen's size stays compressed.
TEST_F(GraphicsTest, BackgroundsTakeTheScreensSize) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t scale;
        std::uint32_t state;
    };
    const Case cases[] = {
        {16, 8, 1, IMAGE_COMPRESSED_JPEG}, // the picture's own size
        {20, 12, 1, IMAGE_DECODED},        // a wider landscape screen
        {8, 16, 2, IMAGE_DECODED},         // a portrait screen, enlarged pictures: no doubling
        {13, 5, 2, IMAGE_DECODED},
    };
    for (const Case& c : cases) {
        m_graphics.SetScale(c.scale);
        ASSERT_EQ(m_graphics.SetScreenSize(c.width, c.height), S_OK);
        EXPECT_EQ(m_graphics.IsPortrait(), c.height > c.width);
        // Setting the same archive again unloads what the previous case loaded. Without this the
        // background could keep the size and state of the case before.
        ASSERT_EQ(m_graphics.SetArchive(Path("graph.dat")), S_OK);
        CImage* menu = m_graphics.GetImage(PIC_BKG_MENU);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->width, c.width);
        EXPECT_EQ(menu->height, c.height);
        EXPECT_EQ(menu->state, c.state) << c.width << "x" << c.height;
        // Pixels are looked at in the decoded cases only, as a compressed picture has none to
        // read.
        if (menu->state == IMAGE_DECODED) {
            // The JPEG's grey 0x40 (8 of 31) throughout, corners included.
            const CPixelBuffer& p = *menu->Pixels();
            // The mask keeps the lowest five bits of a pixel, one colour channel. 0x40 is 64 of
            // 255, and 64 / 8 gives 8; the tolerance of 1 allows for JPEG loss.
            EXPECT_NEAR(p.Pixels()[0] & 31, 8, 1);
            EXPECT_NEAR(p.Pixels()[p.Count() - 1] & 31, 8, 1);
        }
        // The tile follows orientation and scale but never the screen size: on the 8 x 16 screen
        // at scale 2 it is the portrait tile, 3 x 2 = 6 wide.
        EXPECT_EQ(m_graphics.GetImage(PIC_TILE_SMALL)->width, (c.height > c.width ? 3 : 5) * int(c.scale))
            << "not a background";
    }
}

// With a frame set, the framed backgrounds take its size and the game's the
// screen's. A framed one stays compressed only where the frame is the whole
// screen: the margins beside a smaller frame are drawn from its pixels.
TEST_F(GraphicsTest, FramedBackgroundsTakeTheFramesSize) {
    struct Case {
        std::int32_t width, height, frameWidth, frameHeight;
        std::uint32_t state;
    };
    const Case cases[] = {
        {16, 8, 16, 8, IMAGE_COMPRESSED_JPEG}, // the frame is the screen and the picture's size
        {24, 8, 16, 8, IMAGE_DECODED},         // a wider screen: the picture's own size
        {8, 20, 8, 16, IMAGE_DECODED},         // a taller portrait screen
        {20, 12, 16, 8, IMAGE_DECODED},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_graphics.SetScreenSize(c.width, c.height), S_OK);
        m_graphics.SetFrameSize(c.frameWidth, c.frameHeight);
        ASSERT_EQ(m_graphics.SetArchive(Path("graph.dat")), S_OK);
        const CImage* menu = m_graphics.GetImage(PIC_BKG_MENU);
        const CImage* game = m_graphics.GetImage(PIC_BKG_GAME);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(menu->width, c.frameWidth) << c.width << "x" << c.height;
        EXPECT_EQ(menu->height, c.frameHeight) << c.width << "x" << c.height;
        EXPECT_EQ(menu->state, c.state) << c.width << "x" << c.height;
        // The game's background ignores the frame. On the 24 x 8 screen it is widened to 24 while
        // the menu's stays 16, and on the 8 x 20 screen it is 20 high beside the menu's 16.
        EXPECT_EQ(game->width, c.width);
        EXPECT_EQ(game->height, c.height);
    }
}

TEST_F(GraphicsTest, LoadAllHandsTheFontsTheirSheetsAndLoadsTheTileSet) {
    m_settings.tilesetPath = Path("mine.jwt");
    ASSERT_EQ(m_graphics.LoadAll(), S_OK);
    EXPECT_EQ(m_settings.tilesetPath, Path("mine.jwt"));
    ASSERT_NE(m_graphics.GetFontSheet(CGraphics::FONT_NORMAL), nullptr);
    EXPECT_EQ(m_graphics.GetFontSheet(CGraphics::FONT_NORMAL)->width, 20);
    // The one reference is the manager's own. It keeps the sheet through ReleaseUnused further
    // down.
    EXPECT_EQ(m_graphics.GetFontSheet(CGraphics::FONT_SMALL)->RefCount(), 1u) << "the sheet is referenced";
    EXPECT_TRUE(m_graphics.IsTileSetLoaded());
    EXPECT_EQ(m_graphics.GetTileGraphics().KindPicture(1)->width, 18);
    const std::u16string log = Log();
    // Equal positions mean that the first line with this prefix is the normal font's. Both
    // searches could also fail and compare equal, which the next check rules out by finding the
    // prefix in the small font's line.
    EXPECT_EQ(log.find(u"Info: CGraphics::Load: Font loaded\n"), log.find(u"Info: CGraphics::Load:"));
    EXPECT_NE(log.find(u"Info: CGraphics::Load: Small font loaded\n"), std::u16string::npos);
    EXPECT_EQ(m_graphics.ReleaseUnused(), S_OK);
    EXPECT_EQ(m_graphics.GetFontSheet(CGraphics::FONT_NORMAL)->state, IMAGE_DECODED);
    // Two sheets (400 + 100 bytes) and 42 faces of 18 x 24.
    EXPECT_EQ(m_graphics.MemoryUse(), 400 + 100 + 42 * 18 * 24 * 2);
}

TEST_F(GraphicsTest, FontHookReceivesEachSheetAndItsFailureIsReturned) {
    std::vector<std::pair<CGraphics::Font, int>> calls;
    // The hook is called with the normal sheet, 20 wide, and then the small one, 10 wide. Refusing
    // the second shows that an error from the hook ends LoadAll and comes back unchanged.
    m_graphics.SetFontHook([&](CGraphics::Font font, CImage& sheet) {
        calls.emplace_back(font, sheet.width);
        return font == CGraphics::FONT_SMALL ? E_OUTOFMEMORY : S_OK;
    });
    EXPECT_EQ(m_graphics.LoadAll(), E_OUTOFMEMORY);
    EXPECT_EQ(calls, (std::vector<std::pair<CGraphics::Font, int>>{{CGraphics::FONT_NORMAL, 20},
                                                                   {CGraphics::FONT_SMALL, 10}}));
    EXPECT_FALSE(m_graphics.IsTileSetLoaded());
    // The normal sheet is not kept either, although the hook accepted it: after a failed LoadAll
    // no half-finished pair of fonts remains.
    EXPECT_EQ(m_graphics.GetFontSheet(CGraphics::FONT_NORMAL), nullptr);
}

TEST_F(GraphicsTest, DeletedTileSetFallsBackToTheDefaultAndRewritesTheSetting) {
    m_settings.tilesetPath = Path("deleted.jwt");
    ASSERT_EQ(m_graphics.LoadAll(), S_OK);
    // The setting is rewritten only after the default package has really loaded. The portrait half
    // below, where both packages fail, leaves it as it was.
    EXPECT_EQ(m_settings.tilesetPath, Path("default.jwt"));
    EXPECT_TRUE(m_graphics.IsTileSetLoaded());

    // Portrait needs the Vertical pictures, which neither package has.
    EXPECT_EQ(m_graphics.SetPortrait(true), S_OK);
    m_settings.tilesetPath = Path("mine.jwt");
    EXPECT_EQ(m_graphics.LoadAll(), E_FAIL);
    EXPECT_FALSE(m_graphics.IsTileSetLoaded());
    EXPECT_EQ(m_settings.tilesetPath, Path("mine.jwt")) << "unchanged when nothing loaded";
    EXPECT_FALSE(m_graphics.GetTileGraphics().IsLoaded());
    EXPECT_EQ(m_graphics.SetPortrait(false), S_OK);
    EXPECT_TRUE(m_graphics.GetTileGraphics().IsLoaded()) << "the landscape set is still there";
}

// A package that cannot be read leaves the set in use drawable and counted as
// loaded, in the orientation it was loaded for only.
TEST_F(GraphicsTest, FailedTileSetLoadKeepsTheSetInUse) {
    // Loads a good set first, so that the failure that follows has something to preserve.
    ASSERT_EQ(m_graphics.LoadTileSet(Path("mine.jwt")), S_OK);
    EXPECT_EQ(m_graphics.LoadTileSet(Path("deleted.jwt")), E_FAIL);
    EXPECT_TRUE(m_graphics.IsTileSetLoaded());
    EXPECT_TRUE(m_graphics.GetTileGraphics().IsLoaded());
    ASSERT_EQ(m_graphics.SetPortrait(true), S_OK);
    EXPECT_FALSE(m_graphics.IsTileSetLoaded()) << "nothing was loaded for portrait";
    ASSERT_EQ(m_graphics.SetPortrait(false), S_OK);
    EXPECT_TRUE(m_graphics.IsTileSetLoaded());
}

// Characters sit a design length of 1 apart on the screen the fonts are for.
TEST_F(GraphicsTest, FontsTakeTheLetterGapOfTheScreen) {
    // The expected gaps agree with dpi / 96 rounded to the nearest whole number: 130 / 96 is about
    // 1.35 and gives 1, 144 / 96 is exactly 1.5 and gives 2.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{96, 1}, {130, 1}, {144, 2}, {192, 2}};
    for (const auto& [dpi, gap] : cases) {
        m_graphics.SetDpi(dpi, dpi);
        for (CGraphics::Font f : {CGraphics::FONT_NORMAL, CGraphics::FONT_SMALL})
            EXPECT_EQ(m_graphics.GetFont(f)->GetLetterGap(), gap) << dpi;
    }
}

TEST(GraphicsLifetime, DestroyingReportsPicturesStillReferenced) {
    const std::string dir = fixtures::Folder("graphics-lifetime");
    ASSERT_TRUE(fixtures::Zip(dir + "graph.dat", {{"Common/checkbox.png", "png:2:2:000000"}}));
    CSettings settings{CString::FromUtf8(dir)};
    // Held by pointer so that the test chooses the moment of destruction. The settings are
    // declared earlier and outlive it.
    auto graphics = std::make_unique<CGraphics>(settings, CString::FromUtf8(dir));
    EXPECT_EQ(graphics->BuildTable(), S_OK);
    EXPECT_EQ(graphics->SetArchive(CString::FromUtf8(dir + "graph.dat")), S_OK);
    // A holder that never lets go; the picture must not be touched after the table is gone.
    graphics->GetImage(PIC_CHECKBOX)->AddRef();
    // Capture starts after the picture is loaded, so the allocation line is left out and the
    // destructor's report stands alone.
    trace::EnableCapture();
    graphics.reset();
    EXPECT_EQ(trace::TakeCaptured(), u"Error: references on image with id 275\r\n");
    trace::Disable();
}

} // namespace
