#include "ScreenTest.h"

#include "content/CCatalogue.h"
#include "game/BuiltInLayout.h"
#include "game/CBoard.h"
#include "game/CSolver.h"
#include "screens/CMenuModule.h"

#include <array>
#include <functional>

namespace {

using namespace screentest;

bool Visible(const CControl& c) {
    return (c.GetFlags() & CControl::FLAG_VISIBLE) != 0;
}

// A game in progress (state 1), or one that ran out of moves (state 2).
void Play(CBoard& board, std::uint32_t state) {
    board.ResetGameState();
    ASSERT_EQ(board.StartNewGame(), S_OK);
    if (state == GAME_NO_MOVES)
        board.GameOver();
    ASSERT_EQ(board.GetGameState(), state);
}

class MenuModuleTest : public ScreenTest {
protected:
    std::uint32_t Played() {
        const CScoreTable& t = app->GetBoard().Scores();
        return t.RecordCount() ? t.Record(0).played : 0;
    }
};

using Getter = std::function<CButton&(CMenuModule&)>;
const Getter NEW_GAME = &CMenuModule::GetNewGameButton;
const Getter CONTINUE = &CMenuModule::GetContinueButton;
const Getter OPTIONS = &CMenuModule::GetOptionsButton;
const Getter SCORES = &CMenuModule::GetScoresButton;
const Getter HELP = &CMenuModule::GetHelpButton;
const Getter EXIT = &CMenuModule::GetExitButton;

// The column starts 40 units below the origin with five buttons and 30 with
// six; a game that ran out of moves is not in progress; 192 dpi doubles
// everything; landscape moves the origin to (90, 10).
struct ColumnCase {
    Device device;
    std::uint32_t state;
    std::vector<std::pair<Getter, Rect>> column; // top-down, in child order
};

class MenuColumnTest : public ScreenCaseTest<ColumnCase> {};

TEST_P(MenuColumnTest, HoldsFiveButtonsOrSixWithAGameInProgress) {
    const ColumnCase& c = GetParam();
    if (c.state != GAME_NONE)
        Play(app->GetBoard(), c.state);
    CMenuModule* menu = Show<CMenuModule>();
    ASSERT_NE(menu, nullptr);
    const bool six = c.state == GAME_PLAYING;
    EXPECT_EQ(menu->HasContinueButton(), six);
    for (const auto& [get, rect] : c.column) {
        EXPECT_EQ(get(*menu).GetRect(), rect);
        EXPECT_TRUE(Visible(get(*menu)));
    }
    // Taps go to the first child that takes them, so the order is the column's.
    std::vector<CControl*> order{&menu->GetNewGameButton()};
    if (six)
        order.push_back(&menu->GetContinueButton());
    for (CControl* b : {&menu->GetOptionsButton(), &menu->GetScoresButton(), &menu->GetHelpButton(),
                        &menu->GetExitButton()})
        order.push_back(b);
    order.push_back(&menu->GetConfirmation());
    EXPECT_EQ(menu->GetChildren(), order);
    EXPECT_FALSE(Visible(menu->GetConfirmation()));
}

INSTANTIATE_TEST_SUITE_P(
    MenuModuleTest, MenuColumnTest,
    ::testing::Values(ColumnCase{{240, 320, 96, 0},
                                 GAME_NONE,
                                 {{NEW_GAME, {60, 130, 180, 150}},
                                  {OPTIONS, {60, 160, 180, 180}},
                                  {SCORES, {60, 190, 180, 210}},
                                  {HELP, {60, 220, 180, 240}},
                                  {EXIT, {60, 250, 180, 270}}}},
                      ColumnCase{{240, 320, 96, 0},
                                 GAME_NO_MOVES,
                                 {{NEW_GAME, {60, 130, 180, 150}}, {OPTIONS, {60, 160, 180, 180}}}},
                      ColumnCase{{240, 320, 96, 0},
                                 GAME_PLAYING,
                                 {{CONTINUE, {60, 120, 180, 140}},
                                  {NEW_GAME, {60, 150, 180, 170}},
                                  {OPTIONS, {60, 180, 180, 200}},
                                  {SCORES, {60, 210, 180, 230}},
                                  {HELP, {60, 240, 180, 260}},
                                  {EXIT, {60, 270, 180, 290}}}},
                      ColumnCase{{240, 320, 96, 90},
                                 GAME_PLAYING,
                                 {{CONTINUE, {140, 40, 260, 60}}, {EXIT, {140, 190, 260, 210}}}},
                      ColumnCase{{240, 320, 96, 270}, GAME_NONE, {{NEW_GAME, {140, 50, 260, 70}}}},
                      ColumnCase{{480, 640, 192, 0},
                                 GAME_PLAYING,
                                 {{CONTINUE, {120, 240, 360, 280}}, {EXIT, {120, 540, 360, 580}}}},
                      ColumnCase{{480, 640, 192, 90},
                                 GAME_NONE,
                                 {{NEW_GAME, {280, 100, 520, 140}}, {EXIT, {280, 340, 520, 380}}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) {
        const std::uint32_t state = param.param.state;
        return CaseName(param.param.device) + (state == GAME_PLAYING    ? "_playing"
                                               : state == GAME_NO_MOVES ? "_noMoves"
                                                                        : "_noGame");
    });

struct ButtonCase {
    const char* name;
    Device device;
    bool game;
    Getter button;
    std::int32_t sound;
    std::uint32_t command;
};

class MenuButtonTest : public ScreenCaseTest<ButtonCase> {};

TEST_P(MenuButtonTest, PlaysItsSoundAndPostsItsCommand) {
    const ButtonCase& c = GetParam();
    if (c.game)
        Play(app->GetBoard(), GAME_PLAYING);
    CMenuModule* menu = Show<CMenuModule>();
    ASSERT_NE(menu, nullptr);
    TapMiddle(c.button(*menu));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{c.sound}));
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{c.command}));
}

INSTANTIATE_TEST_SUITE_P(
    MenuModuleTest, MenuButtonTest,
    ::testing::Values(ButtonCase{"NewGame", {}, false, NEW_GAME, SOUND_START, CMD_NEW_GAME},
                      ButtonCase{"Continue", {}, true, CONTINUE, SOUND_TAP, CMD_CONTINUE_GAME},
                      ButtonCase{"Options", {}, false, OPTIONS, SOUND_TAP, CMD_OPTIONS},
                      ButtonCase{"TopScores", {}, true, SCORES, SOUND_TAP, CMD_TOP_SCORES},
                      ButtonCase{"Help", {}, false, HELP, SOUND_TAP, CMD_HELP},
                      ButtonCase{"Exit", {}, true, EXIT, SOUND_TAP, CMD_EXIT}),
    [](const ::testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

// The arrows move the frame over the column, from its ends, and stop there;
// Enter presses the framed button; while the question is up it answers it.
TEST_F(MenuModuleTest, TheKeyboardFramesAndPressesTheColumn) {
    Play(app->GetBoard(), GAME_PLAYING);
    CMenuModule* menu = Show<CMenuModule>();
    Key(VK_RETURN);
    EXPECT_TRUE(commands.posted.empty()) << "nothing framed yet";
    Key(VK_UP);
    EXPECT_EQ(menu->GetKeyFocus(), &menu->GetExitButton());
    Key(VK_DOWN);
    EXPECT_EQ(menu->GetKeyFocus(), &menu->GetExitButton()) << "the end of the column";
    for (int i = 0; i < 6; ++i)
        Key(VK_UP);
    EXPECT_EQ(menu->GetKeyFocus(), &menu->GetContinueButton());
    Key(VK_DOWN);
    ASSERT_EQ(menu->GetKeyFocus(), &menu->GetNewGameButton());
    // The frame lies round the button, on the menu's own picture.
    const Rect& b = menu->GetNewGameButton().GetRect();
    const CPixelBuffer& pixels = menu->GetSurface().Buffer();
    EXPECT_EQ(pixels.Pixels()[std::int64_t(b.top - 1) * pixels.Width() + (b.left + b.right) / 2],
              CMenuModule::KEY_FRAME);

    Key(VK_SPACE);
    ASSERT_TRUE(Visible(menu->GetConfirmation()));
    Key(VK_DOWN);
    EXPECT_EQ(menu->GetKeyFocus(), &menu->GetNewGameButton()) << "the question takes the keys";
    Key(VK_RETURN);
    EXPECT_FALSE(Visible(menu->GetConfirmation()));
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_NEW_GAME}));
}

// Once a key has come in this run the menu opens with its first button
// framed, so that Enter works at once; a stylus-only player sees no frame.
TEST_F(MenuModuleTest, AfterAKeyTheMenuOpensFramed) {
    CMenuModule* menu = Show<CMenuModule>();
    EXPECT_EQ(menu->GetKeyFocus(), nullptr);
    Key(VK_F1 | KEYMOD_CTRL); // any key, even one the menu does not use
    Play(app->GetBoard(), GAME_PLAYING);
    menu = Show<CMenuModule>();
    EXPECT_EQ(menu->GetKeyFocus(), &menu->GetContinueButton());
    Key(VK_RETURN);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_CONTINUE_GAME}));
}

TEST_F(MenuModuleTest, NewGameAsksFirstWhileAGameIsInProgress) {
    Play(app->GetBoard(), GAME_PLAYING);
    CMenuModule* menu = Show<CMenuModule>();
    CMessageBox& box = menu->GetConfirmation();
    TapMiddle(menu->GetNewGameButton());
    EXPECT_TRUE(Visible(box));
    EXPECT_EQ(box.GetRect(), (Rect{30, 110, 210, 210}));
    EXPECT_EQ(box.GetText(), CString(u"Start a new game?"));
    EXPECT_EQ(app->GetCaptureControl(), &box);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(commands.posted.empty());

    // Modal: neither a button beside it nor the box outside its buttons reacts.
    TapMiddle(menu->GetExitButton());
    Tap(120, 120);
    EXPECT_TRUE(Visible(box));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(commands.posted.empty());

    TapMiddle(box.GetNoButton());
    EXPECT_FALSE(Visible(box));
    EXPECT_EQ(app->GetCaptureControl(), nullptr);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    EXPECT_TRUE(commands.posted.empty());

    TapMiddle(menu->GetNewGameButton());
    TapMiddle(box.GetYesButton());
    EXPECT_FALSE(Visible(box));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP, SOUND_START}));
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_NEW_GAME}));
}

// The question's buttons speak the language file, the shipped German here, and
// English with a file that lacks them; opened from the keyboard they name the
// keys that answer them, from the stylus they do not.
TEST_F(MenuModuleTest, QuestionButtonsComeFromTheLanguageFileAndNameTheirKeys) {
    Play(app->GetBoard(), GAME_PLAYING);
    CMenuModule* menu = Show<CMenuModule>();
    CMessageBox* box = &menu->GetConfirmation();
    EXPECT_EQ(box->GetYesButton().GetText(), CString(u"Yes"));
    EXPECT_EQ(box->GetNoButton().GetText(), CString(u"No"));

    ASSERT_EQ(app->GetLanguage().LoadLanguageFile(
                  CString::FromUtf8(std::string(JW_PROGRAM_DIR) + "german.lng"), TextLayer::OVER_FALLBACK),
              S_OK);
    menu = Show<CMenuModule>();
    box = &menu->GetConfirmation();
    EXPECT_EQ(box->GetYesButton().GetText(), CString(u"Ja"));
    EXPECT_EQ(box->GetNoButton().GetText(), CString(u"Nein"));
    TapMiddle(menu->GetNewGameButton());
    ASSERT_TRUE(Visible(*box));
    EXPECT_TRUE(box->GetYesButton().GetKeyHint().IsEmpty()) << "asked by a tap";
    TapMiddle(box->GetNoButton());

    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_EQ(menu->GetKeyFocus(), &menu->GetNewGameButton());
    Key(VK_RETURN);
    ASSERT_TRUE(Visible(*box));
    EXPECT_EQ(box->GetYesButton().GetKeyHint(), CString(u"Enter"));
    EXPECT_EQ(box->GetNoButton().GetKeyHint(), CString(u"Esc"));
    Key(VK_ESCAPE);
    EXPECT_FALSE(Visible(*box));
    EXPECT_TRUE(commands.posted.empty());
}

// The menu of the program itself: only Yes deals a new game.
TEST_F(MenuModuleTest, OnlyYesReplacesTheGameInProgress) {
    Play(app->GetBoard(), GAME_PLAYING);
    ASSERT_EQ(Played(), 1u);
    ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
    app->PumpReadyMessages();
    auto* menu = dynamic_cast<CMenuModule*>(app->GetCurrentModule());
    ASSERT_NE(menu, nullptr);
    TapMiddle(menu->GetNewGameButton());
    TapMiddle(menu->GetConfirmation().GetNoButton());
    EXPECT_EQ(app->GetCurrentModule(), menu);
    EXPECT_EQ(Played(), 1u);

    TapMiddle(menu->GetNewGameButton());
    TapMiddle(menu->GetConfirmation().GetYesButton());
    EXPECT_EQ(Played(), 2u);
    EXPECT_EQ(app->GetBoard().GetGameState(), std::uint32_t(GAME_PLAYING));
}

// A layout on which no deal offers a move, or one with a position given twice:
// the player is told in a text of the language file (English without one), and
// the game in progress goes on.
TEST_F(MenuModuleTest, ALayoutWithoutADealIsToldAndTheGameGoesOn) {
    // Only the top tile of this pyramid is ever free.
    std::vector<std::array<int, 3>> pyramid;
    for (int z = 4; z >= 0; --z)
        for (int x = 6 + z; x <= 14 - z; ++x)
            for (int y = 3 + z; y <= 11 - z && pyramid.size() < 144; ++y)
                pyramid.push_back({x, y, z});
    std::vector<std::array<int, 3>> twice = pyramid;
    twice.back() = twice.front();
    const auto write = [this](const std::string& name, const std::vector<std::array<int, 3>>& positions) {
        std::string xml = "<?xml version=\"1.0\"?><l xmlns:jw=\"urn:j\"><jw:name>P</jw:name><jw:tiles>";
        for (const auto& [x, y, z] : positions)
            xml += "<t i=\"" + std::to_string(x) + "\" j=\"" + std::to_string(y) + "\" k=\"" +
                   std::to_string(z) + "\"/>";
        fixtures::WriteFile(home + "app/" + name, xml + "</jw:tiles></l>");
        return CString::FromUtf8(home + "app/" + name);
    };
    const CString pyramidPath = write("pyramid.jwl", pyramid), twicePath = write("twice.jwl", twice);
    ASSERT_EQ(RefreshLayoutCatalogue(app->GetLayouts(), CatalogueFolders()), S_OK);
    Play(app->GetBoard(), GAME_PLAYING);
    const TileGrid before = app->GetBoard().Grid();

    struct Case {
        CString layout;
        const char* languageLine;
        const char16_t* text;
    } const cases[] = {
        {twicePath, "", u"No game can be dealt on this layout."},
        {pyramidPath, "msg_no_deal=Not on this one\n", u"Not on this one"},
    };
    for (const Case& c : cases) {
        app->GetSettings().layoutName = c.layout;
        app->GetLanguage().LoadLanguageText(c.languageLine);
        ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
        auto* menu = dynamic_cast<CMenuModule*>(app->GetCurrentModule());
        ASSERT_NE(menu, nullptr);
        TapMiddle(menu->GetNewGameButton());
        TapMiddle(menu->GetConfirmation().GetYesButton());
        EXPECT_EQ(app->GetCurrentModule(), menu);
        CMessageBox& notice = menu->GetNotice();
        EXPECT_TRUE(Visible(notice));
        EXPECT_EQ(notice.GetText(), CString(c.text));
        EXPECT_EQ(app->GetCaptureControl(), &notice) << "modal";
        EXPECT_EQ(app->GetBoard().Grid().cells, before.cells);
        EXPECT_EQ(app->GetBoard().GetGameState(), std::uint32_t(GAME_PLAYING));
        EXPECT_EQ(Played(), 1u);
        TapMiddle(notice.GetOkButton());
        EXPECT_FALSE(Visible(notice));
        EXPECT_EQ(app->GetCaptureControl(), nullptr);
    }
}

// A text longer than the box grows it upwards: the button stays where the
// screens' box has it, and every line is shown above it; at the top of the
// screen the box grows no further.
TEST_F(MenuModuleTest, ANoticeOfManyLinesGrowsUpwardsAboveItsButton) {
    CMenuModule* menu = Show<CMenuModule>();
    CMessageBox& notice = menu->GetNotice();
    ASSERT_EQ(menu->ShowNotice(u"Short."), S_OK);
    const Rect usual = notice.GetRect();
    EXPECT_EQ(usual, (Rect{30, 110, 210, 210}));
    const Rect button = notice.GetOkButton().GetRect();
    TapMiddle(notice.GetOkButton());

    CString lines;
    for (int i = 0; i < 8; ++i)
        lines += u"Line\n";
    ASSERT_EQ(menu->ShowNotice(lines), S_OK);
    EXPECT_EQ(notice.GetRect().bottom, usual.bottom);
    EXPECT_EQ(notice.GetRect().Height(), notice.FittingHeight());
    EXPECT_GT(notice.GetRect().Height(), usual.Height());
    EXPECT_EQ(notice.GetOkButton().GetRect(), button);
    TapMiddle(notice.GetOkButton());

    for (int i = 0; i < 30; ++i)
        lines += u"Line\n";
    ASSERT_EQ(menu->ShowNotice(lines), S_OK);
    EXPECT_EQ(notice.GetRect(), (Rect{30, 0, 210, 210}));
    EXPECT_EQ(notice.GetOkButton().GetRect(), button);
}

// With winnable deals on, the deal runs beside the window: the menu says so
// at once and the board waits; then the game comes, or the no-deal message.
TEST_F(MenuModuleTest, WinnableDealsAreDealtWhileTheMenuSaysSo) {
    std::vector<std::array<int, 3>> twice;
    for (const TilePos& p : BuiltInLayoutPositions())
        twice.push_back({p.x, p.y, p.z});
    twice.back() = twice.front();
    std::string xml = "<?xml version=\"1.0\"?><l xmlns:jw=\"urn:j\"><jw:name>T</jw:name><jw:tiles>";
    for (const auto& [x, y, z] : twice)
        xml += "<t i=\"" + std::to_string(x) + "\" j=\"" + std::to_string(y) + "\" k=\"" + std::to_string(z) +
               "\"/>";
    fixtures::WriteFile(home + "app/twice.jwl", xml + "</jw:tiles></l>");
    ASSERT_EQ(RefreshLayoutCatalogue(app->GetLayouts(), CatalogueFolders()), S_OK);
    Play(app->GetBoard(), GAME_PLAYING);
    app->GetSettings().winnableDeals = 1;

    for (const bool dealable : {false, true}) {
        app->GetSettings().layoutName =
            dealable ? CString(u"*default*") : CString::FromUtf8(home + "app/twice.jwl");
        const TileGrid before = app->GetBoard().Grid();
        ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
        auto* menu = dynamic_cast<CMenuModule*>(app->GetCurrentModule());
        ASSERT_NE(menu, nullptr);
        // What the menu's Yes runs, without the messages pumped after it.
        ASSERT_EQ(app->StartNewGameFromSettings(), S_OK);
        ASSERT_EQ(app->GetCurrentModule(), menu);
        EXPECT_EQ(app->GetBoard().Grid().cells, before.cells);
        EXPECT_TRUE(Visible(menu->GetNotice()));
        EXPECT_EQ(menu->GetNotice().GetText(), CString(u"Dealing a winner..."));
        // The answer comes through the window's queue.
        for (int i = 0; i < 20000 && app->GetCurrentModule() == menu &&
                        menu->GetNotice().GetText() == CString(u"Dealing a winner...");
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            app->PumpReadyMessages();
        }
        if (!dealable) {
            ASSERT_EQ(app->GetCurrentModule(), menu);
            EXPECT_EQ(menu->GetNotice().GetText(), CString(u"No game can be dealt on this layout."));
            EXPECT_EQ(app->GetBoard().Grid().cells, before.cells);
            continue;
        }
        EXPECT_NE(app->GetCurrentModule(), menu);
        EXPECT_NE(app->GetBoard().Grid().cells, before.cells);
        EXPECT_EQ(app->GetBoard().LayoutId(), u"*default*");
        CSolver solver;
        SolveResult result;
        ASSERT_EQ(solver.Solve(app->GetBoard().Grid(), result), S_OK);
        EXPECT_EQ(result.verdict, SolveVerdict::Winnable);
    }
}

// The screens around the game lay out in the design's screen, centred on a
// screen of another shape (at the edge of one too small for it), and the
// picture fills it; the margins beside it are not left black.
struct FrameCase {
    Device device;
    Rect frame;
    Rect newGame;
};

class MenuFrameTest : public ScreenCaseTest<FrameCase> {};

TEST_P(MenuFrameTest, HoldsTheColumnAndThePicture) {
    const FrameCase& c = GetParam();
    CMenuModule* menu = Show<CMenuModule>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Frame(), c.frame);
    EXPECT_EQ(menu->GetNewGameButton().GetRect(), c.newGame);
    // Every button of the column lies inside the frame.
    for (const CButton* b : {&menu->GetNewGameButton(), &menu->GetExitButton()}) {
        const Rect r = b->GetRect();
        EXPECT_EQ(Intersect(r, c.frame), r);
    }
    const bool portrait = menu->Height() > menu->Width();
    const std::uint32_t want = portrait ? PORTRAIT_BACKGROUND : LANDSCAPE_BACKGROUND;
    const std::int32_t w = c.device.width, h = c.device.height;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, 1}, std::pair{1, h / 2}})
        EXPECT_TRUE(Near(screen.GetPixel(x, y), want))
            << x << "," << y << ": " << std::hex << screen.GetPixel(x, y);
    TapLogical(c.newGame.left + 2, c.newGame.top + 2);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_NEW_GAME}));
}

INSTANTIATE_TEST_SUITE_P(
    MenuModuleTest, MenuFrameTest,
    ::testing::Values(FrameCase{{240, 320, 96, 0}, {0, 0, 240, 320}, {60, 130, 180, 150}},
                      FrameCase{{480, 640, 192, 270}, {0, 0, 640, 480}, {280, 100, 520, 140}},
                      FrameCase{{800, 480, 192, 0}, {80, 0, 720, 480}, {360, 100, 600, 140}},
                      FrameCase{{800, 480, 192, 90}, {0, 80, 480, 720}, {120, 340, 360, 380}},
                      FrameCase{{300, 400, 96, 0}, {30, 40, 270, 360}, {90, 170, 210, 190}},
                      FrameCase{{320, 200, 96, 0}, {0, 0, 320, 240}, {140, 50, 260, 70}}),
    DeviceNamed());

// On a device of another shape than the pictures the background and the
// margins beside it cover the whole screen in both orientations.
TEST_F(MenuModuleTest, BackgroundCoversAScreenOfAnotherShape) {
    for (const Device& device : {Device{300, 400, 96, 0}, Device{300, 400, 96, 90}}) {
        Restart(device);
        Show<CMenuModule>();
        const std::uint32_t want = device.rotation == 0 ? PORTRAIT_BACKGROUND : LANDSCAPE_BACKGROUND;
        for (auto [x, y] : {std::pair{1, 1}, std::pair{298, 1}, std::pair{298, 200}, std::pair{1, 398},
                            std::pair{298, 398}})
            EXPECT_TRUE(Near(screen.GetPixel(x, y), want))
                << device.rotation << " at " << x << "," << y << ": " << std::hex << screen.GetPixel(x, y);
    }
}

} // namespace
