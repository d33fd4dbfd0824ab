#include "ScreenTest.h"

#include "content/CCatalogue.h"
#include "game/BuiltInLayout.h"
#include "game/GridRules.h"
#include "platform/Trace.h"
#include "screens/COptionsModule.h"
#include "services/CGraphics.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

using namespace screentest;

bool Visible(const CControl& c) {
    return (c.GetFlags() & CControl::FLAG_VISIBLE) != 0;
}

std::string LayoutFile(const std::string& name, const std::string& author) {
    std::string tiles;
    for (const TilePos& p : BuiltInLayoutPositions())
        tiles += "<jw:tile i=\"" + std::to_string(p.x) + "\" j=\"" + std::to_string(p.y) + "\" k=\"" +
                 std::to_string(p.z) + "\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<jw:layout xmlns:jw=\"urn:jadewick:layout\" "
           "version=\"1.0\"><jw:name>" +
           name + "</jw:name><jw:author>" + author + "</jw:author><jw:tiles format=\"ijk\">" + tiles +
           "</jw:tiles></jw:layout>\n";
}

// The options on the real application, with tile-set packages and layout
// files made once for the suite; each test names the catalogues it wants, in
// its own order.
class OptionsModuleTest : public ScreenTest {
protected:
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("options-files");
        const auto h = fixtures::TilePictures("Horizontal"), v = fixtures::TilePictures("Vertical");
        auto both = h;
        both.insert(both.end(), v.begin(), v.end());
        for (int i = 1; i <= 6; ++i) {
            auto members = both;
            members.push_back({"tileset.ini", "text:Name=Set " + std::to_string(i) + "\r\nAuthor=Maker\r\n"});
            ASSERT_TRUE(fixtures::Zip(s_dir + "set-" + std::to_string(i) + ".jwt", members));
        }
        ASSERT_TRUE(fixtures::Zip(s_dir + "no-ini.jwt", both));
        // Listed, since its previews are there, but of no use on a portrait screen.
        auto landscape = h;
        landscape.push_back({"Vertical/19.png", "png:48:36:0000ff"});
        landscape.push_back({"Vertical/tile.png", "png:56:44:ffffff"});
        landscape.push_back({"tileset.ini", "text:Name=Landscape only"});
        ASSERT_TRUE(fixtures::Zip(s_dir + "landscape-only.jwt", landscape));
        auto portrait = v;
        portrait.push_back({"Horizontal/01.png", "png:36:48:0000ff"});
        portrait.push_back({"Horizontal/tile.png", "png:44:56:ffffff"});
        portrait.push_back({"tileset.ini", "text:Name=Portrait only"});
        ASSERT_TRUE(fixtures::Zip(s_dir + "portrait-only.jwt", portrait));

        fixtures::WriteFile(s_dir + "alpha.jwl", LayoutFile("Alpha", "Ann"));
        fixtures::WriteFile(s_dir + "beta.jwl", LayoutFile("Beta", "Bo"));
        fixtures::WriteFile(s_dir + "broken.jwl", "<jw:layout");
        // The last position given twice: read, but no game can be dealt on it.
        std::string twice = LayoutFile("Twice", "Tess");
        const TilePos first = BuiltInLayoutPositions()[0], last = BuiltInLayoutPositions()[143];
        const auto tile = [](TilePos p) {
            return "i=\"" + std::to_string(p.x) + "\" j=\"" + std::to_string(p.y) + "\" k=\"" +
                   std::to_string(p.z) + "\"";
        };
        twice.replace(twice.find(tile(last)), tile(last).size(), tile(first));
        fixtures::WriteFile(s_dir + "twice.jwl", twice);
        // Previews that are data bombs: a gibibyte of image data each.
        ASSERT_TRUE(fixtures::Zip(s_dir + "bombs.jwt", {{"tileset.ini", "text:Name=Bombs"},
                                                        {"Horizontal/01.png", "bomb:36:48:1024"},
                                                        {"Horizontal/tile.png", "bomb:44:56:1024"},
                                                        {"Vertical/19.png", "bomb:48:36:1024"},
                                                        {"Vertical/tile.png", "bomb:56:44:1024"}}));
    }

    void TearDown() override {
        trace::Disable();
        ScreenTest::TearDown();
    }

    static CString File(const std::string& name) { return CString::FromUtf8(s_dir + name); }

    void UseTileSets(std::initializer_list<const char*> names) {
        CTileSetCatalogue& catalogue = app->GetTileSets();
        catalogue.Clear();
        for (const char* name : names)
            catalogue.Add(File(name));
    }
    void UseLayouts(std::initializer_list<const char*> names) {
        CLayoutCatalogue& catalogue = app->GetLayouts();
        catalogue.Clear();
        catalogue.Add(u"*default*");
        for (const char* name : names)
            catalogue.Add(File(name));
    }
    // The set that start-up loaded.
    void StartWith(const char* name) {
        Settings().tilesetPath = File(name);
        ASSERT_EQ(app->GetGraphics().LoadTileSet(File(name)), S_OK);
    }

    CSettings& Settings() { return app->GetSettings(); }

    COptionsModule* Open() {
        COptionsModule* options = Show<COptionsModule>();
        EXPECT_NE(options, nullptr);
        return options;
    }
    // The tile-set page's rows are read on a worker: this waits for them all.
    void GoToPage(COptionsModule* options, CPage& page) {
        CPagedView& view = options->GetPagedView();
        for (int i = 0; i < 3 && view.GetCurrentPage() != &page; ++i)
            TapMiddle(view.GetNextButton());
        ASSERT_EQ(view.GetCurrentPage(), &page);
        if (&page == &options->GetTileSetPage()) {
            ASSERT_GE(options->GetTileSetPage().WaitForEntries(), S_OK);
            app->PumpReadyMessages();
        }
    }
    // A tap on row r of the tile-set page, or in the band below the rows for r = 3.
    void TapRow(COptionsModule* options, int r) {
        const Rect& page = options->GetTileSetPage().GetRect();
        TapLogical(page.left + 60, page.top + 50 * r + 20);
    }
    // Closes the screen as its back button does; tile-set loads are counted.
    HRESULT Leave() {
        trace::EnableCapture();
        const HRESULT hr = app->SwitchModule(MODULE_MENU);
        app->PumpReadyMessages();
        const std::u16string log = trace::TakeCaptured();
        trace::Disable();
        loads = 0;
        for (std::size_t at = log.find(u"Info: tile body loaded"); at != std::u16string::npos;
             at = log.find(u"Info: tile body loaded", at + 1))
            ++loads;
        return hr;
    }
    void Run(std::uint32_t code) {
        CCommand c;
        c.code = code;
        ASSERT_EQ(app->OnCommand(&c), S_OK);
        app->PumpReadyMessages();
    }
    // What the settings store holds now.
    static CSettings Stored() {
        CSettings stored;
        (void)stored.Load(); // a missing store gives the defaults
        return stored;
    }

    inline static std::string s_dir;
    int loads = 0;
};

TEST_F(OptionsModuleTest, OpensOnTheGamePageWithTheSwitchesAsSet) {
    Settings().sound = false;
    Settings().statusOnTop = true;
    COptionsModule* options = Open();
    CPagedView& view = options->GetPagedView();
    EXPECT_EQ(view.GetCurrentPage(), &options->GetGamePage());
    ASSERT_EQ(view.GetPageCount(), 3u);
    EXPECT_EQ(options->GetGamePage().GetTitle(), CString(u"Game"));
    EXPECT_EQ(options->GetTileSetPage().GetTitle(), CString(u"Tile set"));
    EXPECT_EQ(options->GetLayoutPage().GetTitle(), CString(u"Layout"));
    TapMiddle(view.GetNextButton());
    EXPECT_EQ(view.GetCurrentPage(), &options->GetTileSetPage()) << "then the tile sets, then the layouts";

    CGameSettingsPage& game = options->GetGamePage();
    EXPECT_FALSE(game.GetSoundSwitch().IsChecked());
    EXPECT_TRUE(game.GetStatusSwitch().IsChecked());
    EXPECT_FALSE(game.GetClosedTilesSwitch().IsChecked());
    EXPECT_TRUE(game.GetShadowsSwitch().IsChecked());
    EXPECT_EQ(game.GetRotateRightButton().GetRect(), (Rect{30, 126, 60, 146}));
    EXPECT_EQ(game.GetUprightButton().GetRect(), (Rect{70, 116, 90, 146}));
    EXPECT_EQ(game.GetShadowsSwitch().GetRect(), (Rect{20, 235, 220, 255}));
    EXPECT_FALSE(game.GetWinnableSwitch().IsChecked()) << "winnable deals start off";
    // Five switches 25 units apart, the last one clear of the page strip.
    EXPECT_EQ(game.GetWinnableSwitch().GetRect(), (Rect{20, 260, 220, 280}));
    EXPECT_LE(game.GetWinnableSwitch().GetRect().bottom + 6, game.GetRect().bottom);
}

TEST_F(OptionsModuleTest, SwitchesWriteTheSettingsAndTheSoundTapIsHeardOnlyWhenSwitchedOn) {
    sound.enabled = &Settings().sound;
    CGameSettingsPage& game = Open()->GetGamePage();
    TapMiddle(game.GetSoundSwitch());
    EXPECT_FALSE(Settings().sound);
    EXPECT_TRUE(sound.played.empty()) << "switched off: silent";
    TapMiddle(game.GetSoundSwitch());
    EXPECT_TRUE(Settings().sound);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));

    const struct {
        CCheckBox& box;
        bool& setting;
    } switches[] = {{game.GetStatusSwitch(), Settings().statusOnTop},
                    {game.GetClosedTilesSwitch(), Settings().hideClosedTiles},
                    {game.GetShadowsSwitch(), Settings().tileShadows}};
    for (const auto& s : switches) {
        const bool before = s.setting;
        sound.played.clear();
        TapMiddle(s.box);
        EXPECT_EQ(s.setting, !before);
        EXPECT_EQ(s.box.IsChecked(), !before);
        EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    }
    TapMiddle(game.GetWinnableSwitch());
    EXPECT_EQ(Settings().winnableDeals, 1u);
    TapMiddle(game.GetWinnableSwitch());
    EXPECT_EQ(Settings().winnableDeals, 0u);
}

// Each button posts its command; the application turns the screen and the
// screen is laid out again for its new shape.
TEST_F(OptionsModuleTest, OrientationButtonsTurnTheScreen) {
    COptionsModule* options = Open();
    CGameSettingsPage& game = options->GetGamePage();
    TapMiddle(game.GetRotateRightButton());
    TapMiddle(game.GetRotateLeftButton());
    TapMiddle(game.GetUprightButton());
    EXPECT_EQ(commands.posted,
              (std::vector<std::uint32_t>{CMD_ORIENTATION_90, CMD_ORIENTATION_270, CMD_ORIENTATION_0}));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>(3, SOUND_TAP)));

    Run(CMD_ORIENTATION_90);
    EXPECT_EQ(Settings().orientation, 90);
    EXPECT_EQ(options->GetPagedView().GetRect(), (Rect{90, 10, 310, 230}));
    EXPECT_EQ(options->GetBackButton().GetRect(), (Rect{10, 10, 80, 30}));
    EXPECT_EQ(game.GetRotateRightButton().GetRect(), (Rect{110, 46, 140, 66}));
    EXPECT_EQ(game.GetSoundSwitch().GetRect(), (Rect{100, 80, 300, 100}));
    Run(CMD_ORIENTATION_0);
    EXPECT_EQ(game.GetSoundSwitch().GetRect(), (Rect{20, 160, 220, 180}));
}

// Up and Down: the layout before or after; the tile set above or below the
// chosen one, its row brought into view. Nothing, and no sound, past an end.
TEST_F(OptionsModuleTest, UpAndDownStepTheLayoutsAndTheTileSets) {
    UseLayouts({"alpha.jwl", "beta.jwl"});
    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt", "set-5.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    CTileSetPage& sets = options->GetTileSetPage();
    GoToPage(options, sets);
    ASSERT_EQ(sets.GetFirstRow(), 0u);
    sound.played.clear();
    Key(VK_UP);
    EXPECT_TRUE(sound.played.empty()) << "the first set";
    for (int i = 0; i < 5; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(Settings().tilesetPath, File("set-5.jwt"));
    EXPECT_EQ(sets.GetFirstRow(), 2u) << "the last set on the last row";
    EXPECT_TRUE(sets.IsChanged());
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>(4, SOUND_TAP)));
    for (int i = 0; i < 4; ++i)
        Key(VK_UP);
    EXPECT_EQ(Settings().tilesetPath, File("set-1.jwt"));
    EXPECT_EQ(sets.GetFirstRow(), 0u);

    CLayoutPage& layouts = options->GetLayoutPage();
    GoToPage(options, layouts);
    sound.played.clear();
    Key(VK_UP);
    Key(VK_DOWN);
    EXPECT_EQ(layouts.GetCurrentIndex(), 1u);
    EXPECT_EQ(Settings().layoutName, File("alpha.jwl"));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
}

TEST_F(OptionsModuleTest, LayoutNameFollowsEveryStepAndTheNextGameUsesTheLastShown) {
    UseLayouts({"alpha.jwl", "beta.jwl"});
    StartWith("set-1.jwt");
    Settings().layoutName = u"*default*";
    COptionsModule* options = Open();
    CLayoutPage& page = options->GetLayoutPage();
    GoToPage(options, page);
    EXPECT_EQ(page.GetCurrentIndex(), 0u);
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"Turtle\n\n"));
    EXPECT_EQ(CountTiles(page.GetLayout().grid), TILES_PER_GAME);
    EXPECT_FALSE(Visible(page.GetPreviousButton()));
    EXPECT_TRUE(Visible(page.GetNextButton()));

    sound.played.clear();
    app->GetLanguage().LoadLanguageText("layout.alpha=Alfa\n");
    TapMiddle(page.GetNextButton());
    EXPECT_EQ(Settings().layoutName, File("alpha.jwl"));
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"Alfa\n\nAnn")) << "in the language's words";
    EXPECT_EQ(page.GetLayout().name, u"Alpha") << "as the file names it";
    EXPECT_TRUE(Visible(page.GetPreviousButton()));
    TapMiddle(page.GetNextButton());
    EXPECT_EQ(Settings().layoutName, File("beta.jwl"));
    EXPECT_FALSE(Visible(page.GetNextButton())) << "the last entry";
    EXPECT_EQ(page.Next(), S_FALSE) << "nothing past the last entry";
    EXPECT_EQ(page.GetCurrentIndex(), 2u);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>(2, SOUND_TAP)));

    ASSERT_EQ(Leave(), S_OK);
    EXPECT_EQ(Stored().layoutName, File("beta.jwl")) << "written as the screen closed";
    (void)app->StartNewGameFromSettings(); // the game screen itself may not be there
    EXPECT_EQ(app->GetBoard().LayoutId(), File("beta.jwl"));
}

// An entry that cannot be read leaves an empty preview and the setting as it
// was, and says so under the file's name (in English without a text of the
// language file); the arrows follow the step, so the player can step on. A
// normal step of the player's: a warning in the trace, no error.
TEST_F(OptionsModuleTest, ArrowsFollowAStepToALayoutThatCannotBeRead) {
    UseLayouts({"broken.jwl", "alpha.jwl"});
    StartWith("set-1.jwt");
    Settings().layoutName = u"*default*";
    COptionsModule* options = Open();
    CLayoutPage& page = options->GetLayoutPage();
    GoToPage(options, page);

    trace::EnableCapture();
    TapMiddle(page.GetNextButton());
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_EQ(log.find(u"Error:"), std::u16string::npos) << CString(log).ToUtf8();
    EXPECT_NE(log.find(u"Warning: CLayoutPage: layout 1 cannot be read"), std::u16string::npos);
    EXPECT_EQ(page.GetCurrentIndex(), 1u);
    EXPECT_EQ(CountTiles(page.GetLayout().grid), 0) << "empty preview";
    EXPECT_EQ(Settings().layoutName, CString(u"*default*"));
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"broken.jwl\n\nThis layout cannot be read."));
    EXPECT_TRUE(Visible(page.GetPreviousButton()));
    EXPECT_TRUE(Visible(page.GetNextButton()));
    app->GetLanguage().LoadLanguageText("msg_layout_unreadable=Unlesbar\n");
    TapMiddle(page.GetPreviousButton());
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"Turtle\n\n"));
    TapMiddle(page.GetNextButton());
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"broken.jwl\n\nUnlesbar"));
    TapMiddle(page.GetNextButton());
    EXPECT_EQ(Settings().layoutName, File("alpha.jwl"));
    EXPECT_FALSE(Visible(page.GetNextButton()));

    // Opened on an entry that cannot be read, the page shows all the same.
    UseLayouts({"alpha.jwl", "broken.jwl"});
    Settings().layoutName = File("broken.jwl");
    options = Open();
    GoToPage(options, options->GetLayoutPage());
    CLayoutPage& again = options->GetLayoutPage();
    EXPECT_TRUE(Visible(again));
    EXPECT_EQ(again.GetCurrentIndex(), 2u);
    EXPECT_TRUE(Visible(again.GetPreviousButton()));
    EXPECT_FALSE(Visible(again.GetNextButton()));
}

// The preview lies in the part of the page below the name and author, never
// beyond the page nor over the arrows in its bottom corners; it keeps its
// size where it fits there and is shrunk where it does not (the long side of
// the board down a portrait page).
struct PreviewCase {
    Device device;
    bool shrunk;
};

class LayoutPreviewTest : public OptionsModuleTest, public ::testing::WithParamInterface<PreviewCase> {
protected:
    void SetUp() override { Start(GetParam().device); }
};

TEST_P(LayoutPreviewTest, LiesBelowTheNameAndAuthorInsideThePage) {
    UseLayouts({"alpha.jwl"});
    StartWith("set-1.jwt");
    Settings().layoutName = File("alpha.jwl");
    COptionsModule* options = Open();
    CLayoutPage& page = options->GetLayoutPage();
    GoToPage(options, page);
    ASSERT_EQ(page.GetDescription().GetText(), CString(u"Alpha\n\nAnn"));
    EXPECT_EQ(page.GetCellWidth() < ScaleX(12), GetParam().shrunk);

    // The tiles are the page's own pixels; the text is a child of its own.
    const CPixelBuffer& b = page.GetSurface().Buffer();
    ASSERT_TRUE(b.HasAlpha());
    Rect tiles{b.Width(), b.Height(), 0, 0};
    for (std::int32_t y = 0; y < b.Height(); ++y)
        for (std::int32_t x = 0; x < b.Width(); ++x)
            if (b.Alpha()[std::int64_t(y) * b.Width() + x] != 0)
                tiles = {std::min(tiles.left, x), std::min(tiles.top, y), std::max(tiles.right, x + 1),
                         std::max(tiles.bottom, y + 1)};
    ASSERT_FALSE(tiles.IsEmpty());
    const CTextView& text = page.GetDescription();
    const std::int32_t lineHeight =
        static_cast<std::int32_t>(FontHeight(app->GetGraphics().GetFont(CGraphics::FONT_NORMAL)));
    const std::int32_t textBottom = text.GetRect().top - page.GetRect().top +
                                    static_cast<std::int32_t>(text.GetLines().size()) * lineHeight;
    EXPECT_GT(tiles.top, textBottom);
    EXPECT_GE(tiles.left, 0);
    EXPECT_LE(tiles.right, page.Width());
    const bool cornered = tiles.left < ScaleX(24) || tiles.right > page.Width() - ScaleX(24);
    EXPECT_LE(tiles.bottom, cornered ? page.Height() - ScaleY(24) : page.Height());
}

INSTANTIATE_TEST_SUITE_P(OptionsModuleTest, LayoutPreviewTest,
                         ::testing::Values(PreviewCase{{240, 320, 96, 0}, true},
                                           PreviewCase{{240, 320, 96, 90}, false},
                                           PreviewCase{{480, 640, 192, 0}, true},
                                           PreviewCase{{480, 640, 192, 270}, false}),
                         DeviceNamed());

TEST_F(OptionsModuleTest, TileSetArrowsShowOnlyWhenTheListScrolls) {
    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    EXPECT_EQ(page.GetEntryCount(), 3u);
    EXPECT_EQ(page.GetEntry(0).name, CString(u"Set 1"));
    EXPECT_FALSE(Visible(page.GetUpButton()));
    EXPECT_FALSE(Visible(page.GetDownButton())) << "three rows fit";

    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt"});
    options = Open();
    CTileSetPage& four = options->GetTileSetPage();
    GoToPage(options, four);
    EXPECT_FALSE(Visible(four.GetUpButton()));
    int taps = 0;
    while (Visible(four.GetDownButton()) && taps < 10) {
        TapMiddle(four.GetDownButton());
        ++taps;
    }
    EXPECT_EQ(taps, 3) << "until the fourth entry is the only row";
    EXPECT_EQ(four.GetFirstRow(), 3u);
    EXPECT_TRUE(Visible(four.GetUpButton()));
    TapMiddle(four.GetUpButton());
    EXPECT_EQ(four.GetFirstRow(), 2u);
    EXPECT_TRUE(Visible(four.GetDownButton()));
}

// A row a notch, as far as the arrows go, and silent; a list that fits does not move.
TEST_F(OptionsModuleTest, WheelScrollsTheTileSetsARowANotchAsTheArrowsDo) {
    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt", "set-5.jwt", "set-6.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    const Rect r = page.GetRect();
    sound.played.clear();
    const struct {
        int notches;
        std::size_t first;
        bool up, down;
    } steps[] = {{-1, 1, true, true}, {-10, 5, true, false}, {2, 3, true, true}, {10, 0, false, true}};
    for (const auto& s : steps) {
        WheelLogical(r.left + 60, r.top + 70, s.notches);
        EXPECT_EQ(page.GetFirstRow(), s.first) << s.notches;
        EXPECT_EQ(Visible(page.GetUpButton()), s.up) << s.first;
        EXPECT_EQ(Visible(page.GetDownButton()), s.down) << s.first;
    }
    EXPECT_TRUE(sound.played.empty()) << "a wheel is not a tap";

    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt"});
    options = Open();
    CTileSetPage& three = options->GetTileSetPage();
    GoToPage(options, three);
    WheelLogical(r.left + 60, r.top + 70, -1);
    EXPECT_EQ(three.GetFirstRow(), 0u) << "three rows fit";
}

// The current set opens on the last of the three rows, drawn opaque and
// framed; the others are faint.
TEST_F(OptionsModuleTest, CurrentSetAtPositionFiveOpensOnTheThirdRowOpaque) {
    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt", "set-5.jwt", "set-6.jwt"});
    StartWith("set-6.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    EXPECT_EQ(page.GetFirstRow(), 3u);
    EXPECT_TRUE(Visible(page.GetUpButton()));
    EXPECT_TRUE(Visible(page.GetDownButton()));
    // The alpha of a point on each row's landscape face (the pictures are opaque).
    const CPixelBuffer& pixels = page.GetSurface().Buffer();
    ASSERT_TRUE(pixels.HasAlpha());
    std::vector<int> alphas;
    for (int r = 0; r < 3; ++r)
        alphas.push_back(pixels.Alpha()[(50 * r + 20) * pixels.Width() + 20]);
    EXPECT_EQ(alphas, (std::vector<int>{64, 64, 255}));
    // The frame's left edge, half way down each row.
    std::vector<bool> framed;
    for (int r = 0; r < 3; ++r)
        framed.push_back(pixels.Pixels()[(50 * r + 30) * pixels.Width() + 4] == CTileSetPage::CHOSEN_FRAME);
    EXPECT_EQ(framed, (std::vector<bool>{false, false, true}));
}

// A row's tiles, texts and the chosen set's frame never touch, on either
// screen: everything keeps 2 units inside the frame and apart, and the frame
// keeps off the arrows at the page's right.
TEST_F(OptionsModuleTest, TileSetRowsKeepTextPreviewsAndFrameApart) {
    for (const std::int32_t dpi : {96, 192}) {
        Restart({240 * dpi / 96, 320 * dpi / 96, dpi, 0});
        const std::int32_t width = ScaleX(220), gap = ScaleX(2);
        const CTileSetPage::RowLayout row = CTileSetPage::LayOutRow(width);
        const Rect grown[] = {
            {row.uprightTile.left - gap, row.uprightTile.top - gap, row.uprightTile.right + gap,
             row.uprightTile.bottom + gap},
            {row.lyingTile.left - gap, row.lyingTile.top - gap, row.lyingTile.right + gap,
             row.lyingTile.bottom + gap},
            {row.name.left - gap, row.name.top, row.name.right + gap, row.author.bottom},
        };
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(Intersect(grown[a], row.frame), grown[a]) << dpi << " dpi, inside the frame: " << a;
            for (int b = a + 1; b < 3; ++b)
                EXPECT_TRUE(Intersect(grown[a], grown[b]).IsEmpty()) << dpi << " dpi: " << a << " and " << b;
        }
        EXPECT_EQ(Intersect(row.uprightFace, row.uprightTile), row.uprightFace);
        EXPECT_EQ(Intersect(row.lyingFace, row.lyingTile), row.lyingFace);
        EXPECT_LT(row.frame.right, width - ScaleX(24)) << "the arrows";
        EXPECT_LE(row.frame.bottom, ScaleY(CTileSetPage::ROW_HEIGHT)) << "within its row";
    }
}

// The first row is placed by the set's place in the list, which leaves out
// a package that cannot be read, not by its place in the catalogue.
TEST_F(OptionsModuleTest, FirstRowCountsOnlyTheListedSets) {
    UseTileSets({"no-ini.jwt", "set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt"});
    StartWith("set-4.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    ASSERT_EQ(page.GetEntryCount(), 4u);
    EXPECT_EQ(page.GetFirstRow(), 1u);
    EXPECT_EQ(page.GetEntry(3).path, File("set-4.jwt")) << "on the last row";
}

TEST_F(OptionsModuleTest, TapOnARowPicksItsSetAndBelowTheRowsNothing) {
    UseTileSets({"set-1.jwt", "set-2.jwt", "set-3.jwt", "set-4.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    sound.played.clear();
    TapRow(options, 3);
    EXPECT_EQ(Settings().tilesetPath, File("set-1.jwt"));
    EXPECT_FALSE(page.IsChanged());
    EXPECT_TRUE(sound.played.empty());

    TapRow(options, 1);
    EXPECT_EQ(Settings().tilesetPath, File("set-2.jwt"));
    EXPECT_TRUE(page.IsChanged());
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
}

TEST_F(OptionsModuleTest, LeavingReloadsTheTileSetOnceAfterAPickAndNeverUntouched) {
    UseTileSets({"set-1.jwt", "set-2.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    GoToPage(options, options->GetTileSetPage());
    ASSERT_EQ(Leave(), S_OK);
    EXPECT_EQ(loads, 0);

    options = Open();
    GoToPage(options, options->GetTileSetPage());
    TapRow(options, 1);
    ASSERT_EQ(Leave(), S_OK);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(app->GetCurrentModule()->GetId(), MODULE_MENU);
    EXPECT_EQ(Stored().tilesetPath, File("set-2.jwt"));
}

TEST_F(OptionsModuleTest, LeavingAfterATurnReloadsTheSetForTheNewOrientation) {
    StartWith("set-1.jwt");
    Open();
    Run(CMD_ORIENTATION_90);
    ASSERT_EQ(Leave(), S_OK);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(app->GetGraphics().IsTileSetLoaded());
    EXPECT_FALSE(app->GetGraphics().GetTileGraphics().IsVertical()) << "the landscape pictures";
    EXPECT_EQ(Stored().orientation, 90);
}

TEST_F(OptionsModuleTest, ListIsReadAgainAfterThePageWasLeft) {
    UseTileSets({"set-1.jwt", "set-2.jwt"});
    StartWith("set-1.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    GoToPage(options, page);
    EXPECT_EQ(page.GetEntryCount(), 2u);
    app->GetTileSets().Add(File("set-3.jwt"));
    TapMiddle(options->GetPagedView().GetNextButton());
    EXPECT_EQ(page.GetEntryCount(), 0u) << "let go when the page is left";
    TapMiddle(options->GetPagedView().GetPreviousButton());
    ASSERT_GE(page.WaitForEntries(), S_OK);
    ASSERT_EQ(page.GetEntryCount(), 3u);
    EXPECT_EQ(page.GetEntry(2).name, CString(u"Set 3"));
}

// The tile-set page shows at once, saying that it reads, and its rows come
// from a worker: a package of data bombs holds nothing up and is left out.
TEST_F(OptionsModuleTest, TheTileSetPageShowsAtOnceAndItsRowsComeFromAWorker) {
    UseTileSets({"bombs.jwt", "set-1.jwt", "set-2.jwt"});
    StartWith("set-2.jwt");
    COptionsModule* options = Open();
    CTileSetPage& page = options->GetTileSetPage();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(options->GetPagedView().NextPage(), S_OK);
    ASSERT_EQ(options->GetPagedView().GetCurrentPage(), &page);
    EXPECT_TRUE(page.IsReading());
    EXPECT_EQ(page.GetEntryCount(), 0u);
    ASSERT_EQ(page.WaitForEntries(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(page.IsReading());
    ASSERT_EQ(page.GetEntryCount(), 2u);
    EXPECT_EQ(page.GetEntry(0).name, CString(u"Set 1"));
    EXPECT_EQ(page.GetEntry(1).path, File("set-2.jwt"));
    // The worker's command finds everything taken.
    app->PumpReadyMessages();
    EXPECT_EQ(page.GetEntryCount(), 2u);
    // Left while it reads: nothing of that read comes later.
    ASSERT_EQ(options->GetPagedView().NextPage(), S_OK);
    app->PumpReadyMessages();
    EXPECT_EQ(page.GetEntryCount(), 0u);
}

// A layout that is read but cannot be dealt (a position given twice) says so
// on the page, as one that cannot be read does, and is not chosen.
TEST_F(OptionsModuleTest, ALayoutThatCannotBeDealtSaysSo) {
    UseLayouts({"twice.jwl"});
    StartWith("set-1.jwt");
    Settings().layoutName = u"*default*";
    COptionsModule* options = Open();
    CLayoutPage& page = options->GetLayoutPage();
    GoToPage(options, page);
    TapMiddle(page.GetNextButton());
    EXPECT_EQ(page.GetCurrentIndex(), 1u);
    EXPECT_EQ(page.GetDescription().GetText(), CString(u"Twice\n\nThis layout cannot be dealt."));
    EXPECT_EQ(Settings().layoutName, CString(u"*default*"));
    EXPECT_GT(CountTiles(page.GetLayout().grid), 0) << "its preview shows";
}

// A pick that cannot be loaded as the screen closes gives way to the set in
// use before: the setting returns to it, and the screen stays with one box
// that says so; the next leave writes the settings and opens the menu. After
// a turn that set is read again for the new orientation, once.
TEST_F(OptionsModuleTest, PickThatCannotBeLoadedGivesWayToTheSetInUseAndSaysSo) {
    const struct {
        bool turn;
        const char* pick;
        const char* name;
        int loads;
    } cases[] = {
        {false, "landscape-only.jwt", "Landscape only", 1}, // portrait: its Vertical pictures are missing
        {true, "portrait-only.jwt", "Portrait only", 2},    // landscape: its Horizontal pictures are missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        UseTileSets({"set-1.jwt", c.pick});
        StartWith("set-1.jwt");
        COptionsModule* options = Open();
        if (c.turn)
            Run(CMD_ORIENTATION_90);
        GoToPage(options, options->GetTileSetPage());
        TapRow(options, 1);
        ASSERT_EQ(Settings().tilesetPath, File(c.pick));
        EXPECT_TRUE(Failed(Leave()));
        ASSERT_EQ(app->GetCurrentModule(), options) << "the screen stays";
        EXPECT_TRUE(Visible(options->GetNotice()));
        EXPECT_EQ(options->GetNotice().GetText(),
                  CString::FromUtf8(std::string("The tile set ") + c.name +
                                    " could not be loaded; the one in use stays."));
        EXPECT_EQ(Settings().tilesetPath, File("set-1.jwt"));
        EXPECT_EQ(loads, c.loads);
        CGraphics& graphics = app->GetGraphics();
        EXPECT_TRUE(graphics.IsTileSetLoaded());
        EXPECT_EQ(graphics.GetTileGraphics().IsVertical(), !c.turn);

        TapMiddle(options->GetNotice().GetOkButton());
        EXPECT_FALSE(Visible(options->GetNotice()));
        ASSERT_EQ(Leave(), S_OK);
        EXPECT_EQ(app->GetCurrentModule()->GetId(), MODULE_MENU);
        EXPECT_EQ(Stored().tilesetPath, File("set-1.jwt"));
        EXPECT_EQ(loads, 0) << "the set in use is not read again";
        Run(CMD_ORIENTATION_0);
    }
}

// At start-up without a usable set the options open instead of the menu, and
// they stay until a set that loads is picked.
TEST_F(OptionsModuleTest, WithoutAUsableSetTheScreenStaysUntilOneLoads) {
    UseTileSets({"landscape-only.jwt", "set-1.jwt"});
    Settings().tilesetPath = File("landscape-only.jwt");
    ASSERT_FALSE(app->GetGraphics().IsTileSetLoaded());
    COptionsModule* options = Open();
    EXPECT_TRUE(Failed(Leave())) << "untouched";
    EXPECT_EQ(app->GetCurrentModule(), options);

    GoToPage(options, options->GetTileSetPage());
    TapRow(options, 0);
    EXPECT_TRUE(Failed(Leave()));
    EXPECT_EQ(app->GetCurrentModule(), options);
    EXPECT_EQ(Stored().tilesetPath, GetAppDirectory() + u"default.jwt") << "nothing written";

    TapRow(options, 1);
    ASSERT_EQ(Leave(), S_OK);
    EXPECT_EQ(app->GetCurrentModule()->GetId(), MODULE_MENU);
    EXPECT_TRUE(app->GetGraphics().IsTileSetLoaded());
    EXPECT_EQ(Stored().tilesetPath, File("set-1.jwt"));
}

} // namespace
