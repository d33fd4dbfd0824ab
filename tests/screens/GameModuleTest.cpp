#include "ScreenTest.h"

#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/GridRules.h"
#include "game/TestBoards.h"
#include "gfx/Blit.h"
#include "platform/Keys.h"
#include "platform/Rotation.h"
#include "screens/CGameModule.h"
#include "screens/ScreenHandover.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <functional>
#include <set>
#include <string>

namespace {

using namespace screentest;
using State = CGameModule::ScreenState;
using Mode = CGameModule::StatusMode;

std::string GameTexts() {
    std::string texts = "time_played_days=T %dd %d:%02d:%02d\n"
                        "time_played_hours=T %d:%02d:%02d\n"
                        "time_played_minutes=T %d:%02d\n"
                        "tiles_left=%d tiles %d hints\n"
                        "tile_is_blocked=Blocked\n"
                        "no_matching_tiles=None\n"
                        "1_matching_tile=One\n"
                        "n_matching_tiles=%d partners\n"
                        "btn_continue=Continue\n"
                        "lbl_enter_name=Name\n"
                        "msg_game_over=No moves\n"
                        "default_layout_name=Turtle\n"
                        "default_player_name=Player\n";
    for (int k = 1; k <= 42; ++k)
        texts += "tile" + std::to_string(k) + "=Tile " + std::to_string(k) + "\n";
    for (int n = 1; n <= COOKIE_COUNT; ++n)
        texts += "cookie" + std::to_string(n) + "=Fortune " + std::to_string(n) + "\n";
    return texts;
}

bool Visible(const CControl& c) {
    return c.HasFlag(CControl::FLAG_VISIBLE);
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class GameModuleTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Prepare();
    }
    void Prepare() {
        // Faces of one colour per kind, in both orientations.
        const CString tiles = CString::FromUtf8(CachedTileSet());
        Settings().tilesetPath = tiles;
        ASSERT_EQ(app->GetGraphics().LoadTileSet(tiles), S_OK);
        app->GetLanguage().LoadLanguageText(GameTexts());
        Board().SetSoundSink(&sound);
        // The clock counts only while the window is in front.
        app->WindowProc(WM_ACTIVATE, WA_ACTIVE, 0);
    }

    CBoard& Board() { return app->GetBoard(); }
    CSettings& Settings() { return app->GetSettings(); }

    // A fresh deal on the built-in layout, the same in every run.
    void Deal(std::uint32_t seed = 7) {
        SeedRandomGenerator(seed);
        ASSERT_EQ(Board().StartNewGame(), S_OK);
    }
    // A game of these tiles; the rest of the game is recorded as moves.
    void Lay(const std::vector<SavedGame::Tile>& tiles, PlayTime time = {}) {
        SavedGame game = GameWithTiles(tiles);
        game.time = time;
        ASSERT_EQ(LoadGame(Board(), game), S_OK);
    }
    CGameModule* Open() {
        CGameModule* game = Show<CGameModule>();
        EXPECT_NE(game, nullptr);
        sound.played.clear();
        commands.posted.clear();
        return game;
    }
    // The solver answers on its own thread: wait for it and hand the answer over.
    void Answer(CGameModule& game) {
        ASSERT_TRUE(commands.TakeWhenPosted(CMD_SOLVER_ANSWER));
        CCommand answer;
        answer.code = CMD_SOLVER_ANSWER;
        ASSERT_EQ(game.OnCommand(&answer), S_OK);
        EXPECT_FALSE(game.IsSolving());
    }
    void Stylus(std::uint32_t message, Point p) {
        app->WindowProc(message, 0, MakePointParam(p.x, p.y));
        app->PumpReadyMessages();
    }
    void Down(Point p) { Stylus(WM_LBUTTONDOWN, p); }
    void Up(Point p) { Stylus(WM_LBUTTONUP, p); }
    void TapAt(Point p) {
        Down(p);
        Up(p);
    }
    Point FaceOf(const CGameModule& game, TilePos p) { return Centre(game.Geometry().FaceRect(p)); }
    void TapTile(const CGameModule& game, TilePos p) { TapAt(FaceOf(game, p)); }
    void Char(char16_t c) {
        app->WindowProc(WM_CHAR, c, 0);
        app->PumpReadyMessages();
    }

    // A board whose one free pair, once taken, leaves a stacked pair and no
    // move: the screen after that pair, its question waiting for the solver.
    CGameModule* RunOutOfMoves() {
        Lay({{TilePos::At(0, 0, 0), 1},
             {TilePos::At(4, 0, 0), 1},
             {TilePos::At(10, 4, 0), 2},
             {TilePos::At(10, 4, 1), 2}});
        CGameModule* game = Open();
        TapTile(*game, TilePos::At(0, 0, 0));
        TapTile(*game, TilePos::At(4, 0, 0));
        RunFor(500);
        return game;
    }

    // The free tiles of the board, and the first free pair among them.
    std::vector<TilePos> FreeTiles() {
        std::vector<TilePos> free;
        for (std::size_t i = 0; i < Board().Grid().cells.size(); ++i)
            if (IsTileFree(Board().Grid(), TileGrid::PosOf(i)))
                free.push_back(TileGrid::PosOf(i));
        return free;
    }
    std::pair<TilePos, TilePos> FreePair() {
        const std::vector<TilePos> free = FreeTiles();
        for (TilePos a : free)
            for (TilePos b : free)
                if (a != b && TilesMatch(Board().Grid().At(a), Board().Grid().At(b)))
                    return {a, b};
        ADD_FAILURE() << "no free pair";
        return {};
    }
    // A free tile that matches neither tile of the pair.
    TilePos OtherFree(std::pair<TilePos, TilePos> pair) {
        for (TilePos p : FreeTiles())
            if (!TilesMatch(Board().Grid().At(p), Board().Grid().At(pair.first)))
                return p;
        ADD_FAILURE() << "no other free tile";
        return {};
    }
    // A blocked tile whose face shows (nothing lies directly on it).
    TilePos Blocked() {
        const TileGrid& g = Board().Grid();
        for (std::size_t i = 0; i < g.cells.size(); ++i) {
            const TilePos p = TileGrid::PosOf(i);
            if (g.cells[i].IsPresent() && !IsTileFree(g, p) && p.z + 1 < GRID_LAYERS &&
                !g.At(p.x, p.y, p.z + 1).IsPresent() && p.z == 0)
                return p;
        }
        ADD_FAILURE() << "no blocked tile";
        return {};
    }
    std::uint16_t SurfacePixel(CGameModule& game, Point p) {
        const CPixelBuffer& b = game.GetSurface().Buffer();
        return b.Pixels()[std::int64_t(p.y) * b.Width() + p.x];
    }
    // The colour a solid face picture is drawn in: pictures are drawn over
    // what lies beneath at 255 / 256 of their alpha, which no pixel beneath shows through.
    std::uint16_t PictureColour(CImage* picture) {
        return BlendColour(0, picture->Pixels()->Pixels()[0], 255 * 255 / 256);
    }
    std::uint16_t FaceColour(std::uint32_t kind) {
        return PictureColour(app->GetGraphics().GetTileGraphics().KindPicture(static_cast<int>(kind)));
    }
    int Count(std::int32_t id) const {
        return static_cast<int>(std::count(sound.played.begin(), sound.played.end(), id));
    }
};

// A table of cases, each on its own device.
template <class Case> class GameCaseTest : public GameModuleTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        Start(this->GetParam().device);
        Prepare();
    }
};

struct LayoutCase {
    Device device;
    bool onTop;
    Rect hint, status, menu, keyboard, continueButton;
    TileMetrics metrics;
    Point origin;
};
using GameLayoutTest = GameCaseTest<LayoutCase>;

// The button bar lies at the bottom, or at the top with "StatusOnTop"; the
// board is centred on the layout's extents, transposed on a portrait screen.
TEST_P(GameLayoutTest, LaysOutTheBarTheEndControlsAndTheBoard) {
    const LayoutCase& c = GetParam();
    Settings().statusOnTop = c.onTop;
    Deal();
    CGameModule* game = Open();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetHintButton().GetRect(), c.hint);
    EXPECT_EQ(game->GetStatusLine().GetRect(), c.status);
    EXPECT_EQ(game->GetMenuButton().GetRect(), c.menu);
    EXPECT_EQ(game->GetKeyboard().GetRect(), c.keyboard);
    EXPECT_EQ(game->GetContinueButton().GetRect(), c.continueButton);
    const BoardGeometry& g = game->Geometry();
    EXPECT_EQ(g.metrics.tileW, c.metrics.tileW);
    EXPECT_EQ(g.metrics.tileH, c.metrics.tileH);
    EXPECT_EQ(g.metrics.layerShift, c.metrics.layerShift);
    EXPECT_EQ((Point{g.originX, g.originY}), c.origin);
    // The tap animation: its first picture four times, then the other fifteen.
    EXPECT_EQ(game->GetTapAnimation().GetFrameCount(), 19u);
    // At creation: the bar and the status line show, the end of a game waits hidden.
    EXPECT_TRUE(Visible(game->GetStatusLine()));
    EXPECT_TRUE(game->GetUndoButton().IsDisabled());
    EXPECT_FALSE(game->GetHintButton().IsDisabled());
    for (CControl* hidden :
         {static_cast<CControl*>(&game->GetQuestion()), static_cast<CControl*>(&game->GetFortune()),
          static_cast<CControl*>(&game->GetContinueButton()), static_cast<CControl*>(&game->GetNameEdit()),
          static_cast<CControl*>(&game->GetKeyboard()), static_cast<CControl*>(&game->GetTapAnimation())})
        EXPECT_FALSE(Visible(*hidden));
}

INSTANTIATE_TEST_SUITE_P(Devices, GameLayoutTest,
                         ::testing::Values(LayoutCase{{240, 320, 96, 0},
                                                      false,
                                                      {32, 304, 48, 320},
                                                      {48, 304, 224, 320},
                                                      {224, 304, 240, 320},
                                                      {12, 212, 228, 300},
                                                      {70, 270, 170, 290},
                                                      {24, 18, 4},
                                                      {24, 25}},
                                           LayoutCase{{240, 320, 96, 90},
                                                      true,
                                                      {32, 0, 48, 16},
                                                      {48, 0, 304, 16},
                                                      {304, 0, 320, 16},
                                                      {52, 132, 268, 220},
                                                      {110, 190, 210, 210},
                                                      {18, 24, 4},
                                                      {25, 24}},
                                           LayoutCase{{480, 640, 192, 0},
                                                      true,
                                                      {64, 0, 96, 32},
                                                      {96, 0, 448, 32},
                                                      {448, 0, 480, 32},
                                                      {24, 424, 456, 600},
                                                      {140, 540, 340, 580},
                                                      {48, 36, 8},
                                                      {48, 50}},
                                           LayoutCase{{480, 640, 192, 270},
                                                      false,
                                                      {64, 448, 96, 480},
                                                      {96, 448, 608, 480},
                                                      {608, 448, 640, 480},
                                                      {104, 264, 536, 440},
                                                      {220, 380, 420, 420},
                                                      {36, 48, 8},
                                                      {50, 48}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return CaseName(param.param.device) + (param.param.onTop ? "_barOnTop" : "");
                         });

struct DeviceCase {
    Device device;
};
using GameHitTest = GameCaseTest<DeviceCase>;

// Every pixel that shows a face of kind k is hit as a tile of kind k: taps
// land on the tile drawn under the stylus, on both boards and densities.
TEST_P(GameHitTest, TheTileDrawnUnderThePointIsTheTileHit) {
    Settings().tileShadows = false;
    Deal();
    CGameModule* game = Open();
    ASSERT_NE(game, nullptr);
    std::vector<std::uint16_t> colours(LAST_KIND + 1);
    for (std::uint32_t k = 1; k <= LAST_KIND; ++k)
        colours[k] = FaceColour(k);
    ASSERT_EQ(std::set<std::uint16_t>(colours.begin() + 1, colours.end()).size(), std::size_t(LAST_KIND));
    int faces = 0, misses = 0;
    for (std::int32_t y = 0; y < game->Height(); ++y) {
        for (std::int32_t x = 0; x < game->Width(); ++x) {
            const auto k = std::find(colours.begin() + 1, colours.end(), SurfacePixel(*game, {x, y}));
            if (k == colours.end())
                continue;
            ++faces;
            const TilePos hit = game->Geometry().HitTest(Board().Grid(), x, y);
            if (!hit.IsValid() || Board().Grid().At(hit).Kind() != std::uint32_t(k - colours.begin()))
                ++misses;
        }
    }
    EXPECT_GT(faces, 100);
    EXPECT_EQ(misses, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, GameHitTest,
                         ::testing::Values(DeviceCase{{240, 320, 96, 0}}, DeviceCase{{240, 320, 96, 90}},
                                           DeviceCase{{480, 640, 192, 0}}, DeviceCase{{480, 640, 192, 270}}),
                         DeviceNamed());

// The name's keyboard opens in the script of the player's language.
TEST_F(GameModuleTest, TheKeyboardOpensInCyrillicForARussianPlayer) {
    Deal();
    EXPECT_EQ(Open()->GetKeyboard().GetLayout(), std::uint32_t(CKeyboard::LAYOUT_LATIN));
    app->GetLanguage().LoadLanguageText("language_code=ru\n");
    CKeyboard& keyboard = Open()->GetKeyboard();
    EXPECT_EQ(keyboard.GetLayout(), std::uint32_t(CKeyboard::LAYOUT_CYRILLIC));
    EXPECT_EQ(keyboard.CharOf(10), u'\u0439') << "the key of q gives й";
}

TEST_F(GameModuleTest, TapsSelectUnselectAndMatchOnlyWhatTheRulesAllow) {
    Deal();
    CGameModule* game = Open();
    const auto pair = FreePair();
    const TilePos other = OtherFree(pair), blocked = Blocked();

    // Down on one tile and up on another selects nothing.
    Down(FaceOf(*game, pair.first));
    Up(FaceOf(*game, other));
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_FALSE(Board().Pending().IsValid());
    // A blocked tile: nothing, and no sound.
    TapTile(*game, blocked);
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_FALSE(Board().Pending().IsValid());
    EXPECT_TRUE(sound.played.empty());

    TapTile(*game, pair.first);
    EXPECT_EQ(Board().Selected(), pair.first);
    EXPECT_EQ(game->GetStatusMode(), Mode::TileName);
    EXPECT_EQ(game->GetStatusLine().GetText(),
              CString::Formatted(u"Tile %d", Board().Grid().At(pair.first).Kind()));
    TapTile(*game, pair.first);
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_FALSE(Board().Grid().At(pair.first).IsSelected());
    TapTile(*game, pair.first);
    // Another kind keeps the first selection.
    TapTile(*game, other);
    EXPECT_EQ(Board().Selected(), pair.first);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_SELECT, SOUND_UNSELECT, SOUND_SELECT}));

    // Beside the tiles the selection goes, without a sound.
    const Point beside{2, 2};
    ASSERT_FALSE(game->Geometry().HitTest(Board().Grid(), beside.x, beside.y).IsValid());
    TapAt(beside);
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_FALSE(Board().Grid().At(pair.first).IsSelected());
    EXPECT_EQ(sound.played.size(), 3u);

    TapTile(*game, pair.first);
    TapTile(*game, pair.second);
    EXPECT_EQ(sound.played.back(), SOUND_REMOVE);
    EXPECT_EQ(game->GetScreenState(), State::Removing);
    EXPECT_FALSE(Visible(game->GetTapAnimation()));
}

// The pair is drawn at 255, 225, ..., 15, one step every 50 ms of the clock
// (no sleep: time moves only as the test lets it).
TEST_F(GameModuleTest, AMatchedPairFadesOutInNineStepsOnATimer) {
    Deal();
    CGameModule* game = Open();
    const auto pair = FreePair();
    const TilePos other = OtherFree(pair);
    TapTile(*game, pair.first);
    const std::uint64_t start = NowMs();
    TapTile(*game, pair.second);
    EXPECT_EQ(NowMs(), start);
    const Point face = FaceOf(*game, pair.second);
    const std::uint16_t opaque = SurfacePixel(*game, face);
    std::vector<int> alphas{game->GetFadeAlpha()};
    for (int step = 0; step < 8; ++step) {
        RunFor(CGameModule::FADE_INTERVAL_MS);
        alphas.push_back(game->GetFadeAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 225, 195, 165, 135, 105, 75, 45, 15}));
    EXPECT_EQ(game->GetScreenState(), State::Removing);
    EXPECT_NE(SurfacePixel(*game, face), opaque) << "the last step is drawn faint";
    EXPECT_TRUE(Board().Grid().At(pair.second).IsPresent());
    RunFor(CGameModule::FADE_INTERVAL_MS);
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    EXPECT_FALSE(Board().Grid().At(pair.first).IsPresent());
    EXPECT_FALSE(Board().Grid().At(pair.second).IsPresent());
    EXPECT_EQ(Board().MoveCount(), 1u);
    EXPECT_FALSE(game->GetUndoButton().IsDisabled());
    EXPECT_EQ(game->GetStatusLine().GetText(),
              CString::Formatted(u"%d tiles %d hints", 142, game->Hints().Count()));
    TapTile(*game, other);
    EXPECT_EQ(Board().Selected(), other);
}

// A tap or a key during the fade ends it, as leaving the screen does, and
// then counts on the board that results: no input of a fast player is lost.
TEST_F(GameModuleTest, ATapOrKeyDuringTheFadeEndsItAndThenCounts) {
    const TilePos a = TilePos::At(0, 0, 0), b = TilePos::At(4, 0, 0), c = TilePos::At(0, 4, 0),
                  d = TilePos::At(4, 4, 0);
    enum class Input { TapNext, KeyOnNext, UndoButton };
    for (const Input input : {Input::TapNext, Input::KeyOnNext, Input::UndoButton}) {
        Lay({{a, 1}, {b, 1}, {c, 2}, {d, 2}, {TilePos::At(8, 8, 0), 3}, {TilePos::At(12, 8, 0), 3}});
        ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
        app->GetHandover().gameCursor = c; // the frame of an earlier visit
        CGameModule* game = Open();
        ASSERT_EQ(game->GetCursor(), c);
        const std::uint32_t moves = Board().MoveCount();
        TapTile(*game, a);
        TapTile(*game, b);
        ASSERT_EQ(game->GetScreenState(), State::Removing);
        RunFor(100);
        switch (input) {
        case Input::TapNext:
            TapTile(*game, c);
            break;
        case Input::KeyOnNext:
            Key(VK_RETURN);
            break;
        case Input::UndoButton:
            TapAt(Centre(game->GetUndoButton().GetRect()));
            break;
        }
        const int step = static_cast<int>(input);
        EXPECT_FALSE(game->GetFadeAlpha() < 255) << step;
        if (input == Input::UndoButton) {
            // The undo takes back the pair just matched, not the one before.
            EXPECT_EQ(Board().MoveCount(), moves);
            EXPECT_TRUE(Board().Grid().At(a).IsPresent());
            EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_SELECT, SOUND_REMOVE, SOUND_UNDO}));
            continue;
        }
        EXPECT_EQ(Board().MoveCount(), moves + 1) << step;
        EXPECT_EQ(Board().Selected(), c) << step;
        TapTile(*game, d);
        RunFor(500);
        EXPECT_EQ(Board().MoveCount(), moves + 2) << step;
        EXPECT_EQ(Board().PlayGrid().history[moves],
                  (MoveRecord{b, TileCell::WithKind(1), a, TileCell::WithKind(1)}));
        EXPECT_EQ(Board().PlayGrid().history[moves + 1],
                  (MoveRecord{d, TileCell::WithKind(2), c, TileCell::WithKind(2)}));
        EXPECT_EQ(sound.played,
                  (std::vector<std::int32_t>{SOUND_SELECT, SOUND_REMOVE, SOUND_SELECT, SOUND_REMOVE}));
        // The frame was on a tile of the pair: it is on the nearest free tile.
        EXPECT_TRUE(IsTileFree(Board().Grid(), game->GetCursor())) << step;
    }
}

// The last pair: the input that ends its fade shows the fortune and is used
// up there; Space or Enter does not go on to take the continue button.
TEST_F(GameModuleTest, AnInputThatEndsTheLastFadeIsUsedUp) {
    for (const bool key : {false, true}) {
        Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
        ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
        app->GetHandover().gameCursor = TilePos::At(0, 0, 0);
        CGameModule* game = Open();
        TapTile(*game, TilePos::At(0, 0, 0));
        TapTile(*game, TilePos::At(4, 0, 0));
        ASSERT_EQ(game->GetScreenState(), State::Removing);
        if (key)
            Key(VK_SPACE);
        else
            TapAt(Centre(game->GetContinueButton().GetRect()));
        EXPECT_EQ(game->GetScreenState(), State::Won) << key;
        EXPECT_EQ(Count(SOUND_GAMEWON), 1);
        EXPECT_TRUE(Visible(game->GetContinueButton()));
        EXPECT_TRUE(commands.posted.empty());
        Key(VK_RETURN);
        EXPECT_NE(game->GetScreenState(), State::Won) << "the next key takes the continue button";
    }
}

TEST_F(GameModuleTest, HoldsLightPartnersNameBlockedTilesAndCycleHints) {
    Deal();
    CGameModule* game = Open();
    const auto pair = FreePair();
    // Held on a free tile: its name first, its free partners from the second tick.
    Down(FaceOf(*game, pair.first));
    RunFor(1000);
    EXPECT_EQ(game->GetStatusMode(), Mode::TileName);
    EXPECT_EQ(Board().MatchCount(), 0u);
    RunFor(1000);
    EXPECT_EQ(game->GetStatusMode(), Mode::Matches);
    ASSERT_GE(Board().MatchCount(), 2u);
    EXPECT_EQ(Board().Matches()[0], pair.first);
    const std::uint32_t partners = Board().MatchCount() - 1;
    EXPECT_EQ(game->GetStatusLine().GetText(),
              partners == 1 ? CString(u"One") : CString::Formatted(u"%d partners", partners));
    Up(FaceOf(*game, pair.first));
    EXPECT_EQ(Board().MatchCount(), 0u);
    EXPECT_FALSE(Board().Selected().IsValid()) << "a hold is not a tap";
    EXPECT_FALSE(Visible(game->GetTapAnimation()));

    Down(FaceOf(*game, Blocked()));
    RunFor(2000);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Blocked"));
    Up(FaceOf(*game, Blocked()));

    // Beside the tiles: the first hint on the sixth tick, the next on each further one.
    Down({2, 2});
    RunFor(5000);
    EXPECT_EQ(Board().MatchCount(), 0u);
    RunFor(1000);
    ASSERT_GE(Board().MatchCount(), 2u);
    EXPECT_EQ(Board().Matches()[0], game->Hints().At(0));
    RunFor(1000);
    EXPECT_EQ(Board().Matches()[0], game->Hints().At(1 % game->Hints().Count()));
    Up({2, 2});
    EXPECT_EQ(Board().MatchCount(), 0u);
}

// A press that began on the board ends when a button takes the release: no
// hint lights up a second later, and the hint the button showed stays.
TEST_F(GameModuleTest, APressReleasedOverAButtonStillEnds) {
    Deal();
    CGameModule* game = Open();
    Down({2, 2});
    EXPECT_TRUE(game->IsStylusDown());
    EXPECT_TRUE(Visible(game->GetTapAnimation()));
    Up(Centre(game->GetHintButton().GetRect()));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    EXPECT_FALSE(game->IsStylusDown());
    EXPECT_FALSE(game->GetTapAnimation().IsPlaying());
    EXPECT_FALSE(Visible(game->GetTapAnimation()));
    ASSERT_GE(Board().MatchCount(), 2u);
    const TilePos hint = Board().Matches()[0];
    RunFor(8000);
    EXPECT_EQ(Board().Matches()[0], hint);
    EXPECT_EQ(game->GetStatusMode(), Mode::Time);
}

// Removing the last free pair leaves tiles but no move: the question comes
// up, modal; its second button closes it, and undo leads back into the game.
TEST_F(GameModuleTest, NoMovesLeftAsksAndUndoLeadsBack) {
    CGameModule* game = RunOutOfMoves();
    EXPECT_EQ(Board().GetGameState(), std::uint32_t(GAME_NO_MOVES));
    EXPECT_EQ(game->GetScreenState(), State::NoMoves);
    CMessageBox& question = game->GetQuestion();
    EXPECT_FALSE(Visible(question)) << "the question waits for the solver";
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Looking for a way..."));
    Answer(*game);
    EXPECT_TRUE(Visible(question));
    // Only the first two removed pairs of the recorded game bring the second
    // pair of the stacked kind back.
    EXPECT_EQ(question.GetText(),
              CString::Formatted(u"No moves Undo %d moves to reach a position that can still be won.",
                                 Board().MoveCount() - 1));
    EXPECT_EQ(app->GetCaptureControl(), &question);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"2 tiles 0 hints"));
    for (CButton* b :
         {&game->GetNewGameButton(), &game->GetUndoButton(), &game->GetHintButton(), &game->GetMenuButton()})
        EXPECT_TRUE(b->IsDisabled());
    EXPECT_EQ(sound.played.back(), SOUND_GAMEOVER);

    // Modal: the free top tile and the undo button beneath take nothing.
    sound.played.clear();
    TapTile(*game, TilePos::At(10, 4, 1));
    TapAt(Centre(game->GetUndoButton().GetRect()));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_FALSE(Board().Selected().IsValid());

    TapAt(Centre(question.GetNoButton().GetRect()));
    EXPECT_FALSE(Visible(question));
    EXPECT_EQ(game->GetScreenState(), State::NoMoves);
    EXPECT_FALSE(game->GetUndoButton().IsDisabled());
    EXPECT_TRUE(game->GetHintButton().IsDisabled()) << "no move, no hint";
    TapTile(*game, TilePos::At(10, 4, 1));
    EXPECT_FALSE(Board().Selected().IsValid()) << "the board is over";

    TapAt(Centre(game->GetUndoButton().GetRect()));
    EXPECT_EQ(Board().GetGameState(), std::uint32_t(GAME_PLAYING));
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    EXPECT_TRUE(Board().Grid().At(TilePos::At(0, 0, 0)).IsPresent());
    EXPECT_FALSE(game->GetHintButton().IsDisabled());
    EXPECT_EQ(game->GetStatusMode(), Mode::Time);
    TapTile(*game, TilePos::At(0, 0, 0));
    EXPECT_EQ(Board().Selected(), TilePos::At(0, 0, 0));
}

// W asks the solver about the board; the answer shows on the status line for
// three ticks, then the clock again.
TEST_F(GameModuleTest, KeyWTellsWhetherTheGameCanStillBeWon) {
    const TilePos top = TilePos::At(0, 0, 1), bottom = TilePos::At(0, 0, 0);
    const TilePos left = TilePos::At(8, 0, 0), right = TilePos::At(12, 0, 0);
    const TilePos other = TilePos::At(16, 0, 0), otherMate = TilePos::At(20, 0, 0);
    Lay({{top, 1}, {bottom, 1}, {left, 1}, {right, 1}, {other, 2}, {otherMate, 2}});
    CGameModule* game = Open();
    Key(KEYMOD_CTRL | 'W');
    EXPECT_FALSE(game->IsSolving()) << "Ctrl+W is not W";
    Key('W');
    EXPECT_TRUE(game->IsSolving());
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Looking for a way..."));
    Answer(*game);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Can still be won"));
    // The answer lights a pair that keeps the game winnable, as a hint does,
    // until the stylus is next lifted: never the two free ones beside.
    RunFor(1);
    ASSERT_EQ(Board().MatchCount(), 2u);
    const TilePos lit[] = {Board().Matches()[0], Board().Matches()[1]};
    EXPECT_FALSE((lit[0] == left && lit[1] == right) || (lit[0] == right && lit[1] == left));
    const auto tinted = [&](TilePos p) {
        return SurfacePixel(*game, FaceOf(*game, p)) != FaceColour(Board().Grid().At(p).Kind());
    };
    for (const TilePos p : lit)
        EXPECT_TRUE(tinted(p));
    RunFor(3 * CGameModule::CLOCK_INTERVAL_MS);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Can still be won"));
    RunFor(CGameModule::CLOCK_INTERVAL_MS);
    EXPECT_EQ(game->GetStatusMode(), Mode::Time);
    EXPECT_EQ(Board().MatchCount(), 2u);
    Down({2, 2});
    Up({2, 2});
    EXPECT_EQ(Board().MatchCount(), 0u);
    RunFor(1);
    for (const TilePos p : lit)
        EXPECT_FALSE(tinted(p));

    // Taking the two free ones leaves the other two stacked.
    TapTile(*game, left);
    TapTile(*game, right);
    RunFor(500);
    ASSERT_EQ(game->GetScreenState(), State::Playing);
    Key('W');
    Answer(*game);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Undo 1 move to win"));
    EXPECT_EQ(Board().MatchCount(), 0u) << "no pair leads on from here";

    // An answer about a board that has changed since is not shown.
    Key('W');
    TapTile(*game, other);
    TapTile(*game, otherMate);
    RunFor(500);
    Answer(*game);
    EXPECT_NE(game->GetStatusMode(), Mode::Solver);
}

// W answers wherever a board is shown: after No on the no-moves question it
// says how many undos lead back, then the status line says what it said.
TEST_F(GameModuleTest, KeyWAnswersAfterTheNoMovesQuestionWasClosed) {
    CGameModule* game = RunOutOfMoves();
    Answer(*game);
    ASSERT_TRUE(Visible(game->GetQuestion()));
    Key('W');
    EXPECT_FALSE(game->IsSolving()) << "the question takes the keys";
    TapAt(Centre(game->GetQuestion().GetNoButton().GetRect()));
    ASSERT_EQ(game->GetScreenState(), State::NoMoves);
    Key('W');
    ASSERT_TRUE(game->IsSolving());
    Answer(*game);
    EXPECT_EQ(game->GetStatusLine().GetText(),
              CString::Formatted(u"Undo %d moves to win", Board().MoveCount() - 1));
    EXPECT_FALSE(Visible(game->GetQuestion()));
    RunFor(4 * CGameModule::CLOCK_INTERVAL_MS);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"2 tiles 0 hints"));
}

// The blue lights of a hint name tiles of one board: any change of the board
// puts them out (undo by button or key, redo, a new game), and so does a
// visit to the menu.
TEST_F(GameModuleTest, HintLightsGoWhenTheBoardChanges) {
    Deal();
    CGameModule* game = Open();
    const auto pair = FreePair();
    TapTile(*game, pair.first);
    TapTile(*game, pair.second);
    RunFor(500);
    const std::vector<std::function<void()>> changes = {
        [&] { TapAt(Centre(game->GetUndoButton().GetRect())); },
        [&] { Key('Y' | KEYMOD_CTRL); },
        [&] { Key('Z' | KEYMOD_CTRL); },
        [&] {
            ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
            game = Open();
        },
        [&] {
            Key('N');
            Key(VK_RETURN);
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Key('H');
        ASSERT_GT(Board().MatchCount(), 1u) << i;
        changes[i]();
        EXPECT_EQ(Board().MatchCount(), 0u) << i;
    }
}

// P, or the window going behind another one, pauses: the board is not drawn
// and the clock stands still until a tap or a key, which does nothing else.
TEST_F(GameModuleTest, APauseHidesTheBoardAndStopsTheClock) {
    enum class Start { Key, WindowBehind };
    enum class End { Tap, Key };
    for (const Start start : {Start::Key, Start::WindowBehind}) {
        for (const End end : {End::Tap, End::Key}) {
            Lay({{TilePos::At(0, 0, 0), 1},
                 {TilePos::At(4, 0, 0), 1},
                 {TilePos::At(8, 8, 0), 2},
                 {TilePos::At(12, 8, 0), 2}},
                {0, 0, 1, 0});
            CGameModule* game = Open();
            const TilePos tile = TilePos::At(0, 0, 0);
            const Point face = FaceOf(*game, tile);
            const std::uint16_t shown = SurfacePixel(*game, face);
            ASSERT_EQ(shown, FaceColour(1));
            if (start == Start::Key)
                Key('P');
            else
                app->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
            ASSERT_TRUE(game->IsPaused());
            app->WindowProc(WM_ACTIVATE, WA_ACTIVE, 0);
            RunFor(5000);
            EXPECT_TRUE(game->IsPaused()) << "the pause waits for the player, not for the window";
            EXPECT_TRUE(Visible(game->GetPauseBox()));
            EXPECT_EQ(game->GetPauseBox().GetLines()[0], CString(u"Paused"));
            EXPECT_NE(SurfacePixel(*game, face), shown) << "no board beneath the pause";
            EXPECT_EQ(Board().Time(), (PlayTime{0, 0, 1, 0}));
            if (end == End::Tap)
                TapTile(*game, tile);
            else
                Key(VK_RIGHT);
            EXPECT_FALSE(game->IsPaused());
            EXPECT_FALSE(Visible(game->GetPauseBox()));
            EXPECT_FALSE(Board().Selected().IsValid()) << "the tap that ends the pause selects nothing";
            EXPECT_FALSE(game->GetCursor().IsValid()) << "nor does the key move the frame";
            EXPECT_TRUE(sound.played.empty());
            EXPECT_EQ(SurfacePixel(*game, face), shown);
            RunFor(1000);
            EXPECT_EQ(Board().Time(), (PlayTime{0, 0, 1, 1})) << "the clock runs again";
        }
    }
}

// No pause over a question, after a win or in the middle of a fade: the
// question keeps the keys, the fortune stays, and a fade ends first.
TEST_F(GameModuleTest, APauseOnlyHidesABoardInPlay) {
    Lay({{TilePos::At(0, 0, 0), 1},
         {TilePos::At(4, 0, 0), 1},
         {TilePos::At(8, 8, 0), 2},
         {TilePos::At(12, 8, 0), 2}});
    CGameModule* game = Open();
    Key('N');
    ASSERT_TRUE(Visible(game->GetQuestion()));
    app->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(game->IsPaused());
    app->WindowProc(WM_ACTIVATE, WA_ACTIVE, 0);
    Key(VK_ESCAPE);
    TapTile(*game, TilePos::At(0, 0, 0));
    TapTile(*game, TilePos::At(4, 0, 0));
    ASSERT_EQ(game->GetScreenState(), State::Removing);
    Key('P');
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(Board().Grid().At(TilePos::At(0, 0, 0)).IsPresent()) << "the pair came off first";
    Key(VK_SPACE);
    TapTile(*game, TilePos::At(8, 8, 0));
    TapTile(*game, TilePos::At(12, 8, 0));
    RunFor(500);
    ASSERT_EQ(game->GetScreenState(), State::Won);
    Key('P');
    app->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(Visible(game->GetContinueButton()));
}

// R asks, and Yes takes every pair back to the deal in one step; the clock
// keeps the time played, and redo can take the pairs off again.
TEST_F(GameModuleTest, RestartReachesTheDealAndKeepsTheTime) {
    Deal();
    CGameModule* game = Open();
    const CPlayGrid dealt = Board().PlayGrid();
    Key('R');
    EXPECT_FALSE(Visible(game->GetQuestion())) << "nothing to start again yet";
    for (int i = 0; i < 2; ++i) {
        const auto pair = FreePair();
        TapTile(*game, pair.first);
        TapTile(*game, pair.second);
        RunFor(500);
    }
    RunFor(3000);
    const PlayTime played = Board().Time();
    ASSERT_EQ(Board().MoveCount(), 2u);
    Key('R');
    ASSERT_TRUE(Visible(game->GetQuestion()));
    EXPECT_EQ(game->GetQuestion().GetText(),
              CString(u"Start this deal again? The clock keeps the time played."));
    Key(VK_ESCAPE);
    EXPECT_EQ(Board().MoveCount(), 2u) << "No keeps the game";
    Key('R');
    sound.played.clear();
    Key(VK_RETURN);
    EXPECT_FALSE(Visible(game->GetQuestion()));
    EXPECT_EQ(Board().PlayGrid().grid.cells, dealt.grid.cells);
    EXPECT_EQ(Board().MoveCount(), 0u);
    EXPECT_EQ(Board().Time(), played);
    EXPECT_EQ(Count(SOUND_UNDO), 1);
    EXPECT_TRUE(game->GetUndoButton().IsDisabled());
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    Key('Y' | KEYMOD_CTRL);
    EXPECT_EQ(Board().MoveCount(), 1u) << "redo takes the first pair off again";
}

// Out of moves, R (once the question is closed) leads back to the deal.
TEST_F(GameModuleTest, RestartLeadsBackFromNoMoves) {
    CGameModule* game = RunOutOfMoves();
    Answer(*game);
    TapAt(Centre(game->GetQuestion().GetNoButton().GetRect()));
    ASSERT_EQ(game->GetScreenState(), State::NoMoves);
    Key('R');
    TapAt(Centre(game->GetQuestion().GetYesButton().GetRect()));
    EXPECT_EQ(Board().MoveCount(), 0u);
    EXPECT_EQ(Board().GetGameState(), std::uint32_t(GAME_PLAYING));
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    EXPECT_EQ(CountTiles(Board().Grid()), 144u);
}

// On a deal, the pair W lights leaves a board that a full solve proves winnable.
TEST_F(GameModuleTest, TheLitPairOfWKeepsADealWinnable) {
    for (const std::uint32_t seed : {7u, 11u, 23u}) {
        Deal(seed);
        CGameModule* game = Open();
        Key('W');
        Answer(*game);
        ASSERT_EQ(game->GetStatusLine().GetText(), CString(u"Can still be won")) << "seed " << seed;
        ASSERT_EQ(Board().MatchCount(), 2u) << "seed " << seed;
        const TilePos a = Board().Matches()[0], b = Board().Matches()[1];
        TileGrid after = Board().Grid();
        ASSERT_TRUE(IsTileFree(after, a) && IsTileFree(after, b) && a != b) << "seed " << seed;
        ASSERT_TRUE(TilesMatch(after.At(a), after.At(b))) << "seed " << seed;
        after.At(a).Clear();
        after.At(b).Clear();
        CSolver solver;
        SolveResult result;
        ASSERT_EQ(solver.Solve(after, result), S_OK);
        EXPECT_EQ(result.verdict, SolveVerdict::Winnable) << "seed " << seed;
    }
}

// With "HideClosedTiles" a blocked tile shows the closed face; a tile with a
// tile directly above draws no face at all (the bodies here are invisible,
// so a face drawn beneath would show where the upper face does not reach).
TEST_F(GameModuleTest, ClosedAndCoveredFaces) {
    Settings().hideClosedTiles = true;
    Settings().tileShadows = false;
    ASSERT_EQ(app->GetGraphics().LoadTileSet(CString::FromUtf8(CachedTileSet("00"))), S_OK);
    Lay({{TilePos::At(0, 0, 0), 3},
         {TilePos::At(2, 0, 0), 3},
         {TilePos::At(4, 0, 0), 5},
         {TilePos::At(20, 10, 0), 5},
         {TilePos::At(10, 4, 0), 6},
         {TilePos::At(10, 4, 1), 6}});
    CGameModule* game = Open();
    const BoardGeometry& g = game->Geometry();
    EXPECT_EQ(SurfacePixel(*game, Centre(g.FaceRect(TilePos::At(0, 0, 0)))), FaceColour(3));
    EXPECT_EQ(SurfacePixel(*game, Centre(g.FaceRect(TilePos::At(2, 0, 0)))),
              PictureColour(app->GetGraphics().GetTileGraphics().ClosedPicture()));
    const Rect covered = g.FaceRect(TilePos::At(10, 4, 0));
    const Point strip{covered.left + 1, covered.bottom - 1};
    EXPECT_FALSE(g.FaceRect(TilePos::At(10, 4, 1)).Contains(strip.x, strip.y));
    const std::uint16_t seen = SurfacePixel(*game, strip);
    EXPECT_NE(seen, FaceColour(6));
    EXPECT_NE(seen, PictureColour(app->GetGraphics().GetTileGraphics().ClosedPicture()));
    EXPECT_EQ(SurfacePixel(*game, Centre(g.FaceRect(TilePos::At(10, 4, 1)))), FaceColour(6));
}

// With closed faces hidden, the tiles a removal frees show their faces as soon
// as the pair is gone: the picture after the fade is the one a full repaint gives.
TEST_F(GameModuleTest, ThePictureAfterARemovalIsTheFullRepaints) {
    Settings().hideClosedTiles = true;
    const TilePos ends[] = {TilePos::At(0, 4, 0), TilePos::At(6, 4, 0)};
    const TilePos inner[] = {TilePos::At(2, 4, 0), TilePos::At(4, 4, 0)};
    Lay({{ends[0], 1},
         {inner[0], 2},
         {inner[1], 2},
         {ends[1], 1},
         {TilePos::At(2, 4, 1), 3},
         {TilePos::At(20, 4, 0), 3}});
    CGameModule* game = Open();
    const std::uint16_t closed = PictureColour(app->GetGraphics().GetTileGraphics().ClosedPicture());
    EXPECT_EQ(SurfacePixel(*game, FaceOf(*game, inner[1])), closed);
    TapTile(*game, ends[0]);
    TapTile(*game, ends[1]);
    RunFor(500);
    ASSERT_FALSE(Board().Grid().At(ends[0]).IsPresent());
    EXPECT_EQ(SurfacePixel(*game, FaceOf(*game, inner[1])), FaceColour(2)) << "freed by the removal";
    const CPixelBuffer& buffer = game->GetSurface().Buffer();
    const std::vector<std::uint16_t> afterFade(buffer.Pixels(),
                                               buffer.Pixels() + buffer.Width() * buffer.Height());
    // Laid out again at its own size, the screen paints the whole board anew.
    ASSERT_EQ(game->OnSize(game->Width(), game->Height()), S_OK);
    app->PumpReadyMessages();
    std::int64_t differing = 0;
    for (std::size_t i = 0; i < afterFade.size(); ++i)
        differing += afterFade[i] != buffer.Pixels()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels a full repaint changes";
}

// A hold names the free partners of a free tile: none, one, or how many.
TEST_F(GameModuleTest, HeldTilesCountTheirFreePartners) {
    const TilePos held = TilePos::At(0, 0, 0);
    struct Case {
        std::vector<SavedGame::Tile> tiles;
        const char16_t* text;
    } cases[] = {
        // The other 1 lies under a 2.
        {{{held, 1}, {TilePos::At(10, 4, 0), 1}, {TilePos::At(10, 4, 1), 2}, {TilePos::At(20, 0, 0), 2}},
         u"None"},
        {{{held, 1}, {TilePos::At(10, 4, 0), 1}}, u"One"},
        {{{held, 1}, {TilePos::At(10, 4, 0), 1}, {TilePos::At(20, 0, 0), 1}, {TilePos::At(20, 8, 0), 1}},
         u"3 partners"},
    };
    for (const Case& c : cases) {
        Lay(c.tiles);
        CGameModule* game = Open();
        Down(FaceOf(*game, held));
        RunFor(2000);
        EXPECT_EQ(game->GetStatusMode(), Mode::Matches);
        EXPECT_EQ(game->GetStatusLine().GetText(), CString(c.text));
        Up(FaceOf(*game, held));
    }
}

TEST_F(GameModuleTest, StatusTexts) {
    struct Case {
        PlayTime time;
        const char16_t* text;
    } cases[] = {
        {{0, 0, 0, 5}, u"T 0:05"},
        {{0, 0, 59, 59}, u"T 59:59"},
        {{0, 1, 2, 3}, u"T 1:02:03"},
        {{2, 0, 4, 9}, u"T 2d 0:04:09"},
    };
    for (const Case& c : cases) {
        Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, c.time);
        CGameModule* game = Open();
        EXPECT_EQ(game->GetStatusLine().GetText(), CString(c.text));
    }
    // The clock counts only while the window is active (behind another one
    // the game pauses, until a tap).
    CGameModule* game = Open();
    RunFor(2000);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"T 2d 0:04:11"));
    app->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    RunFor(5000);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"T 2d 0:04:11"));
    app->WindowProc(WM_ACTIVATE, WA_ACTIVE, 0);
    TapAt({2, 2});
    RunFor(1000);
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"T 2d 0:04:12"));
}

// The last pair: the fortune and the continue button; a place in the table
// opens the name entry, where Enter reaches the screen once and takes the name.
TEST_F(GameModuleTest, AWinEndsWithTheNameInTheTopScores) {
    Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 3, 0});
    CGameModule* game = Open();
    TapTile(*game, TilePos::At(0, 0, 0));
    TapTile(*game, TilePos::At(4, 0, 0));
    RunFor(500);
    EXPECT_EQ(game->GetScreenState(), State::Won);
    EXPECT_EQ(Count(SOUND_GAMEWON), 1);
    EXPECT_TRUE(Visible(game->GetFortune()));
    ASSERT_EQ(game->GetFortune().GetLines().size(), 1u);
    EXPECT_EQ(game->GetFortune().GetLines()[0].Left(8), CString(u"Fortune "));
    EXPECT_TRUE(Visible(game->GetContinueButton()));
    for (CControl* c :
         {static_cast<CControl*>(&game->GetMenuButton()), static_cast<CControl*>(&game->GetUndoButton()),
          static_cast<CControl*>(&game->GetStatusLine())})
        EXPECT_FALSE(Visible(*c));

    TapAt(Centre(game->GetContinueButton().GetRect()));
    EXPECT_EQ(game->GetScreenState(), State::NameEntry);
    EXPECT_EQ(game->GetScorePosition(), 0);
    EXPECT_TRUE(Visible(game->GetNameEdit()));
    EXPECT_TRUE(Visible(game->GetKeyboard()));
    EXPECT_EQ(app->GetFocusControl(), &game->GetNameEdit());
    EXPECT_TRUE(Board().CurrentGame().empty);
    const CLayoutScores* record = Board().Scores().Find(u"Turtle");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entries[0].time, (PlayTime{0, 0, 3, 0}));

    // The field opens empty: what is typed is the name.
    EXPECT_EQ(game->GetNameEdit().GetText(), CString());
    for (char16_t c : std::u16string(u"Zoe"))
        Char(c);
    sound.played.clear();
    Char(CGameModule::ENTER);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_TOP_SCORES}));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    EXPECT_EQ(record->entries[0].playerName, CString(u"Zoe"));
    EXPECT_EQ(Board().PlayerName(), CString(u"Zoe"));
}

// Enter on the empty field keeps the last name, or the default one where
// none was stored; a name typed and erased again is no name either.
TEST_F(GameModuleTest, AnEmptyNameKeepsTheLastOneOrTheDefault) {
    struct Case {
        const char16_t* stored;
        const char16_t* typed;
        bool erase;
        const char16_t* entered;
    } const cases[] = {
        {u"Ann", u"", false, u"Ann"},
        {u"Ann", u"Bo", true, u"Ann"},
        {u"", u"", false, u"Player"},
        {u"Ann", u"ie", false, u"ie"},
    };
    for (const Case& c : cases) {
        Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 1, 0});
        Board().Scores().ClearScores();
        Board().SetPlayerName(c.stored);
        CGameModule* game = Open();
        TapTile(*game, TilePos::At(0, 0, 0));
        TapTile(*game, TilePos::At(4, 0, 0));
        RunFor(500);
        TapAt(Centre(game->GetContinueButton().GetRect()));
        ASSERT_EQ(game->GetScreenState(), State::NameEntry);
        EXPECT_EQ(game->GetNameEdit().GetText(), CString());
        for (char16_t ch : std::u16string(c.typed))
            Char(ch);
        if (c.erase)
            for (std::size_t i = 0; i < CString(c.typed).GetLength(); ++i)
                Char(u'\b');
        Char(CGameModule::ENTER);
        const CLayoutScores* record = Board().Scores().Find(u"Turtle");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->entries[0].playerName, CString(c.entered)) << CString(c.stored).ToUtf8();
        EXPECT_EQ(Board().PlayerName(), CString(c.entered));
    }
}

// The line above the fortune: the game's time as the top scores show it,
// and the place it is about to take (an equal time ranks before the listed
// one), or the time alone when it is too slow for the table.
TEST_F(GameModuleTest, TheWinSaysItsTimeAndItsPlace) {
    struct Case {
        std::vector<PlayTime> listed;
        int place;
        const char16_t* line;
    } const cases[] = {
        {{}, 0, u"3:00, a new best on Turtle!"},
        {{{0, 0, 1, 0}, {0, 0, 3, 0}}, 1, u"3:00, 2nd best on Turtle"},
        {{{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 2, 59}}, 3, u"3:00, 4th best on Turtle"},
        {std::vector<PlayTime>(CLayoutScores::ENTRIES, PlayTime{0, 0, 2, 0}), -1, u"Cleared in 3:00"},
    };
    for (const Case& c : cases) {
        Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 3, 0});
        Board().Scores().ClearScores();
        for (const PlayTime& t : c.listed) {
            CScoreEntry entry;
            entry.empty = false;
            entry.time = t;
            ASSERT_GE(Board().Scores().AddScore(u"Turtle", entry), 0);
        }
        CGameModule* game = Open();
        TapTile(*game, TilePos::At(0, 0, 0));
        TapTile(*game, TilePos::At(4, 0, 0));
        RunFor(500);
        ASSERT_EQ(game->GetScreenState(), State::Won);
        CTextView& line = game->GetWinLine();
        EXPECT_TRUE(Visible(line));
        EXPECT_EQ(line.GetText(), CString(c.line));
        // It heads the room, as high as its lines; the fortune stands below it.
        const auto lh =
            static_cast<std::int32_t>(FontHeight(app->GetGraphics().GetFont(CGraphics::FONT_NORMAL)));
        EXPECT_EQ(line.GetRect().top, ScaleY(20));
        EXPECT_EQ(line.GetRect().Height(), static_cast<std::int32_t>(line.GetLines().size()) * lh);
        EXPECT_GE(game->GetFortune().GetRect().top, line.GetRect().bottom);
        TapAt(Centre(game->GetContinueButton().GetRect()));
        EXPECT_FALSE(Visible(line));
        EXPECT_EQ(game->GetScorePosition(), c.place) << "the place shown is the place taken";
    }
}

TEST_F(GameModuleTest, AWinTooSlowForTheTableGoesStraightToTheTopScores) {
    CScoreEntry fast;
    fast.empty = false;
    fast.playerName = u"Quick";
    fast.time = {0, 0, 0, 1};
    for (int i = 0; i < CLayoutScores::ENTRIES; ++i)
        ASSERT_GE(Board().Scores().AddScore(u"Turtle", fast), 0);
    Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 10, 0});
    CGameModule* game = Open();
    TapTile(*game, TilePos::At(0, 0, 0));
    TapTile(*game, TilePos::At(4, 0, 0));
    RunFor(500);
    TapAt(Centre(game->GetContinueButton().GetRect()));
    EXPECT_EQ(game->GetScorePosition(), -1);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_TOP_SCORES}));
    EXPECT_FALSE(Visible(game->GetNameEdit()));
    EXPECT_TRUE(Board().CurrentGame().empty);
}

// A win not yet offered when the program ends is entered under the last name.
// A fortune that fits stands in the middle of the room between the line of
// the win's time and the continue button; one longer than the room takes all
// of it and scrolls.
class FortunePlaceTest : public GameModuleTest, public ::testing::WithParamInterface<int> {};

TEST_P(FortunePlaceTest, TheFortuneStandsInTheMiddleOfItsRoom) {
    const int lines = GetParam();
    std::string fortune;
    for (int i = 0; i < lines; ++i)
        fortune += i == 0 ? "Line" : "\\nLine";
    std::string texts;
    for (int n = 1; n <= 64; ++n)
        texts += "cookie" + std::to_string(n) + "=" + fortune + "\n";
    app->GetLanguage().LoadLanguageText(texts);
    Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 3, 0});
    CGameModule* game = Open();
    TapTile(*game, TilePos::At(0, 0, 0));
    TapTile(*game, TilePos::At(4, 0, 0));
    RunFor(500);
    ASSERT_EQ(game->GetScreenState(), State::Won);
    CTextView& view = game->GetFortune();
    ASSERT_EQ(view.GetLines().size(), static_cast<std::size_t>(lines));
    const auto lh = static_cast<std::int32_t>(FontHeight(app->GetGraphics().GetFont(CGraphics::FONT_SMALL)));
    // The room runs from below the line of the win's time to above the continue button.
    const std::int32_t top = game->GetWinLine().GetRect().bottom + ScaleY(6),
                       room = game->Height() - ScaleY(60) - top;
    const Rect& r = view.GetRect();
    if (lines * lh >= room) {
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.Height(), room);
        EXPECT_TRUE(Visible(view.GetDownButton()));
    } else {
        EXPECT_EQ(r.Height(), lines * lh);
        EXPECT_LE(std::abs((r.top + r.bottom) - (2 * top + room)), 1) << "centred in the room";
        EXPECT_FALSE(Visible(view.GetDownButton()));
    }
}

INSTANTIATE_TEST_SUITE_P(GameModuleTest, FortunePlaceTest, ::testing::Values(1, 3, 60),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "_lines";
                         });

TEST_F(GameModuleTest, AWinStillOnTheFortuneIsKeptAtExit) {
    Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}}, {0, 0, 2, 0});
    CGameModule* game = Open();
    TapTile(*game, TilePos::At(0, 0, 0));
    TapTile(*game, TilePos::At(4, 0, 0));
    RunFor(500);
    ASSERT_EQ(game->GetScreenState(), State::Won);
    EXPECT_EQ(app->SaveAll(), S_OK);
    CScoreTable saved;
    ASSERT_EQ(saved.LoadScores(CGameApp::GetScoreFilePath()), S_OK);
    const CLayoutScores* record = saved.Find(u"Turtle");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entries[0].playerName, CString(u"Ann"));
    EXPECT_EQ(record->entries[0].time, (PlayTime{0, 0, 2, 0}));
}

// The program ends while a matched pair fades (the window closed, a signal):
// the removal sound was heard, so the pair is off in the saved game, and a
// last pair's win is in the score table under the last name.
TEST_F(GameModuleTest, AFadeCutShortByTheExitEndsAsTheFadeWould) {
    struct Case {
        bool lastPair;
        std::uint32_t state;
        std::size_t tiles;
    } const cases[] = {{false, GAME_PLAYING, 2}, {true, GAME_NONE, 0}};
    for (const Case& c : cases) {
        std::vector<SavedGame::Tile> tiles{{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}};
        if (!c.lastPair)
            tiles.insert(tiles.end(), {{TilePos::At(0, 4, 0), 2}, {TilePos::At(4, 4, 0), 2}});
        Lay(tiles, {0, 0, 2, 0});
        Board().Scores().ClearScores();
        CGameModule* game = Open();
        const std::uint32_t moves = Board().MoveCount();
        TapTile(*game, TilePos::At(0, 0, 0));
        TapTile(*game, TilePos::At(4, 0, 0));
        ASSERT_EQ(game->GetScreenState(), State::Removing);
        EXPECT_EQ(app->SaveAll(), S_OK);

        CBoard saved;
        ASSERT_EQ(saved.LoadGameFile(CGameApp::GetGameFilePath()), S_OK);
        EXPECT_EQ(saved.GetGameState(), c.state);
        if (c.lastPair) {
            CScoreTable scores;
            ASSERT_EQ(scores.LoadScores(CGameApp::GetScoreFilePath()), S_OK);
            const CLayoutScores* record = scores.Find(u"Turtle");
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->entries[0].playerName, CString(u"Ann"));
            EXPECT_EQ(record->entries[0].time, (PlayTime{0, 0, 2, 0}));
        } else {
            EXPECT_EQ(static_cast<std::size_t>(CountTiles(saved.Grid())), c.tiles);
            EXPECT_EQ(saved.MoveCount(), moves + 1);
            EXPECT_FALSE(saved.Grid().At(TilePos::At(0, 0, 0)).IsPresent());
        }
        ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
    }
}

// A new game from the question deals a board without the old selection.
TEST_F(GameModuleTest, ANewGameDropsTheSelection) {
    Deal();
    CGameModule* game = Open();
    const auto pair = FreePair();
    TapTile(*game, pair.first);
    ASSERT_TRUE(Board().Selected().IsValid());
    TapAt(Centre(game->GetNewGameButton().GetRect()));
    EXPECT_TRUE(Visible(game->GetQuestion()));
    EXPECT_EQ(game->GetQuestion().GetText(), CString(u"Start a new game?"));
    TapAt(Centre(game->GetQuestion().GetYesButton().GetRect()));
    EXPECT_FALSE(Visible(game->GetQuestion()));
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_FALSE(Board().Pending().IsValid());
    for (const TileCell& cell : Board().Grid().cells)
        EXPECT_FALSE(cell.IsSelected());
    EXPECT_FALSE(game->GetMenuButton().IsDisabled());
    EXPECT_TRUE(game->GetUndoButton().IsDisabled());
}

// With winnable deals on, the deal runs on the solver's thread with the
// question up; No calls it off.
TEST_F(GameModuleTest, ANewWinnableGameIsDealtWhileTheQuestionWaits) {
    Deal();
    Settings().winnableDeals = 1;
    CGameModule* game = Open();
    const TileGrid before = Board().Grid();
    TapAt(Centre(game->GetNewGameButton().GetRect()));
    TapAt(Centre(game->GetQuestion().GetNoButton().GetRect()));
    TapAt(Centre(game->GetNewGameButton().GetRect()));
    TapAt(Centre(game->GetQuestion().GetYesButton().GetRect()));
    EXPECT_TRUE(Visible(game->GetQuestion()));
    EXPECT_EQ(game->GetStatusLine().GetText(), CString(u"Dealing a winner..."));
    TapAt(Centre(game->GetQuestion().GetNoButton().GetRect()));
    EXPECT_FALSE(Visible(game->GetQuestion()));
    Answer(*game);
    EXPECT_EQ(Board().Grid().cells, before.cells) << "a deal called off changes nothing";

    // The same deal as on this thread, and the generator goes on from where it left it.
    CRandom generator = Board().Random();
    CPlayGrid expected = Board().PlayGrid();
    ASSERT_EQ(CBoard::DealNewGame(Board().Layout(), generator, true, expected), S_OK);
    TapAt(Centre(game->GetNewGameButton().GetRect()));
    TapAt(Centre(game->GetQuestion().GetYesButton().GetRect()));
    Answer(*game);
    EXPECT_FALSE(Visible(game->GetQuestion()));
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    EXPECT_NE(Board().Grid().cells, before.cells);
    EXPECT_EQ(Board().Grid().cells, expected.grid.cells);
    EXPECT_EQ(Board().Random().Next(), generator.Next());
    CSolver solver;
    SolveResult result;
    ASSERT_EQ(solver.Solve(Board().Grid(), result), S_OK);
    EXPECT_EQ(result.verdict, SolveVerdict::Winnable);
}

// The game lives on in the board: Continue shows its selection and the
// keyboard's frame again, and a pair left in its fade is off, as the fade
// would have taken it.
TEST_F(GameModuleTest, LeavingAndContinuingKeepsTheBoard) {
    Deal();
    CGameModule* game = Open();
    auto pair = FreePair();
    TapTile(*game, pair.first);
    Key(VK_RIGHT);
    const TilePos framed = game->GetCursor();
    ASSERT_TRUE(framed.IsValid());
    ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
    game = Open();
    EXPECT_EQ(Board().Selected(), pair.first);
    EXPECT_TRUE(Board().Grid().At(pair.first).IsSelected());
    EXPECT_EQ(game->GetCursor(), framed) << "the frame is where the keys left it";

    TapTile(*game, pair.second);
    ASSERT_EQ(game->GetScreenState(), State::Removing);
    ASSERT_EQ(app->SwitchModule(MODULE_MENU), S_OK);
    EXPECT_FALSE(Board().Grid().At(pair.first).IsPresent());
    EXPECT_FALSE(Board().Grid().At(pair.second).IsPresent());
    EXPECT_EQ(Board().MoveCount(), 1u);
    EXPECT_EQ(Board().GetGameState(), std::uint32_t(GAME_PLAYING));
    game = Open();
    EXPECT_FALSE(Board().Selected().IsValid());
    EXPECT_EQ(game->GetScreenState(), State::Playing);
    EXPECT_FALSE(game->GetUndoButton().IsDisabled());
    pair = FreePair();
    TapTile(*game, pair.first);
    EXPECT_EQ(Board().Selected(), pair.first) << "play goes on";
}

// A tap that selects a tile repaints that tile, not the board.
TEST_F(GameModuleTest, ASelectionRepaintsItsTileOnly) {
    Deal();
    CGameModule* game = Open();
    const TilePos tile = FreePair().first;
    const Rect tileRect = game->Geometry().RedrawRect(tile);
    (void)screen.TakeCopiedRects();
    TapTile(*game, tile);
    ASSERT_EQ(Board().Selected(), tile);
    const std::vector<Rect>& painted = game->GetSurface().Updates();
    ASSERT_FALSE(painted.empty());
    for (const Rect& r : painted)
        EXPECT_EQ(Intersect(r, tileRect), r) << "painted outside the tile";
    std::int64_t presented = 0;
    for (const Rect& r : screen.TakeCopiedRects())
        presented += std::int64_t(r.Width()) * r.Height();
    EXPECT_GT(presented, 0);
    EXPECT_LT(presented, std::int64_t(game->Width()) * game->Height() / 10);
}

// The keyboard.

using GameKeysTest = GameCaseTest<DeviceCase>;

// The arrows go from free tile to free tile along the screen's own axes, the
// portrait board transposed, and the tile under the cursor wears the frame.
TEST_P(GameKeysTest, ArrowsFrameFreeTilesAlongTheScreensAxes) {
    Settings().tileShadows = false;
    Deal();
    CGameModule* game = Open();
    EXPECT_FALSE(game->GetCursor().IsValid()) << "no frame before a key";
    const auto face = [&] { return game->Geometry().FaceRect(game->GetCursor()); };
    Key(VK_RIGHT);
    ASSERT_TRUE(IsTileFree(Board().Grid(), game->GetCursor()));
    for (const TilePos p : FreeTiles())
        EXPECT_LE(face().left, game->Geometry().FaceRect(p).left) << "the first is the leftmost";
    EXPECT_EQ(SurfacePixel(*game, {face().left, face().top}), CBoardPainter::CURSOR_FRAME);
    EXPECT_EQ(SurfacePixel(*game, {face().right - 1, face().bottom - 1}), CBoardPainter::CURSOR_FRAME);
    EXPECT_NE(SurfacePixel(*game, Centre(face())), CBoardPainter::CURSOR_FRAME);

    struct Step {
        std::uint32_t key;
        int dx, dy; // the sign the face's centre moves by on the screen
    };
    for (const Step step :
         {Step{VK_RIGHT, 1, 0}, Step{VK_DOWN, 0, 1}, Step{VK_LEFT, -1, 0}, Step{VK_UP, 0, -1}}) {
        const TilePos before = game->GetCursor();
        const Point from = Centre(face());
        Key(step.key);
        if (game->GetCursor() == before)
            continue; // nothing free that way
        const Point to = Centre(face());
        EXPECT_TRUE(IsTileFree(Board().Grid(), game->GetCursor()));
        EXPECT_GT((to.x - from.x) * step.dx + (to.y - from.y) * step.dy, 0) << step.key;
        EXPECT_NE(SurfacePixel(
                      *game, {game->Geometry().FaceRect(before).left, game->Geometry().FaceRect(before).top}),
                  CBoardPainter::CURSOR_FRAME)
            << "the old frame is gone";
    }
    EXPECT_TRUE(sound.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, GameKeysTest,
                         ::testing::Values(DeviceCase{{240, 320, 96, 0}}, DeviceCase{{240, 320, 96, 90}},
                                           DeviceCase{{480, 640, 192, 270}}),
                         DeviceNamed());

// Enter and Space tap the framed tile: the same sounds, status and board as
// taps of the stylus on the same tiles.
TEST_F(GameModuleTest, EnterAndSpaceTapTheFramedTileAsTheStylusDoes) {
    const TilePos a = TilePos::At(0, 0, 0), b = TilePos::At(4, 0, 0), c = TilePos::At(8, 0, 0);
    const std::vector<SavedGame::Tile> tiles{{a, 5}, {b, 6}, {c, 5}, {TilePos::At(12, 0, 0), 6}};
    struct Seen {
        std::vector<std::int32_t> sounds;
        std::vector<CString> status;
        std::vector<State> states;
        std::vector<TilePos> selected;
        std::vector<MoveRecord> moves;
    };
    const auto record = [&](Seen& seen, CGameModule& game) {
        seen.states.push_back(game.GetScreenState());
        seen.status.push_back(game.StatusText());
        seen.selected.push_back(Board().Selected());
    };
    Seen keys, taps;

    Lay(tiles);
    CGameModule* game = Open();
    // Grid columns run across a landscape screen and down a portrait one.
    const std::uint32_t along = game->Geometry().portrait ? VK_DOWN : VK_RIGHT;
    Key(along);
    ASSERT_EQ(game->GetCursor(), a);
    // Select, unselect, select, a tile of another kind, the partner.
    for (const std::uint32_t k : {VK_RETURN, VK_SPACE, VK_RETURN, along, VK_RETURN, along, VK_SPACE}) {
        Key(k);
        if (k == VK_RETURN || k == VK_SPACE)
            record(keys, *game);
    }
    RunFor(500);
    record(keys, *game);
    keys.sounds = sound.played;
    keys.moves.assign(Board().PlayGrid().history.begin(),
                      Board().PlayGrid().history.begin() + Board().MoveCount());

    Lay(tiles);
    game = Open();
    for (const TilePos p : {a, a, a, b, c}) {
        TapTile(*game, p);
        record(taps, *game);
    }
    RunFor(500);
    record(taps, *game);
    taps.sounds = sound.played;
    taps.moves.assign(Board().PlayGrid().history.begin(),
                      Board().PlayGrid().history.begin() + Board().MoveCount());

    EXPECT_EQ(keys.sounds, taps.sounds);
    EXPECT_EQ(keys.status, taps.status);
    EXPECT_EQ(keys.states, taps.states);
    EXPECT_EQ(keys.selected, taps.selected);
    EXPECT_EQ(keys.moves, taps.moves);
    EXPECT_EQ(keys.states[4], State::Removing);
    EXPECT_EQ(keys.moves.back(), (MoveRecord{c, TileCell::WithKind(5), a, TileCell::WithKind(5)}));
}

TEST_F(GameModuleTest, CtrlZUndoesAndCtrlYOrCtrlShiftZRedoes) {
    Deal();
    CGameModule* game = Open();
    Key('Z' | KEYMOD_CTRL);
    EXPECT_TRUE(sound.played.empty()) << "nothing to undo";
    const auto pair = FreePair();
    TapTile(*game, pair.first);
    TapTile(*game, pair.second);
    RunFor(500);
    ASSERT_EQ(Board().MoveCount(), 1u);
    for (const std::uint32_t redo : {'Y' | KEYMOD_CTRL, 'Z' | KEYMOD_CTRL | KEYMOD_SHIFT}) {
        sound.played.clear();
        Key('Z' | KEYMOD_CTRL);
        EXPECT_EQ(Board().MoveCount(), 0u);
        EXPECT_TRUE(Board().Grid().At(pair.first).IsPresent());
        EXPECT_TRUE(game->GetUndoButton().IsDisabled());
        Key('Z'); // without Ctrl: nothing
        Key(redo);
        EXPECT_EQ(Board().MoveCount(), 1u) << redo;
        EXPECT_FALSE(Board().Grid().At(pair.first).IsPresent());
        EXPECT_FALSE(game->GetUndoButton().IsDisabled());
        EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_UNDO, SOUND_REMOVE}));
    }
    Key('Y' | KEYMOD_CTRL);
    EXPECT_EQ(Board().MoveCount(), 1u) << "nothing left to redo";
}

// H, N, Escape and F1 act as the bar's buttons; the question answers Enter and Escape.
TEST_F(GameModuleTest, TheBarsKeysAndTheQuestion) {
    Deal();
    CGameModule* game = Open();
    Key('H');
    EXPECT_GT(Board().MatchCount(), 1u);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));

    const CPlayGrid dealt = Board().PlayGrid();
    Key('N');
    EXPECT_TRUE(Visible(game->GetQuestion()));
    Key('H');
    Key(VK_ESCAPE);
    EXPECT_FALSE(Visible(game->GetQuestion())) << "Escape is the question's No";
    EXPECT_EQ(Board().PlayGrid().grid.cells, dealt.grid.cells);
    EXPECT_TRUE(commands.posted.empty());

    Key(VK_RIGHT);
    ASSERT_TRUE(game->GetCursor().IsValid());
    Key('N');
    Key(VK_RETURN);
    EXPECT_FALSE(Visible(game->GetQuestion())) << "Enter is its Yes";
    EXPECT_NE(Board().PlayGrid().grid.cells, dealt.grid.cells) << "a new game";
    EXPECT_TRUE(IsTileFree(Board().Grid(), game->GetCursor())) << "the frame is on the new board";
    EXPECT_EQ(game->GetScreenState(), State::Playing);

    Key(VK_ESCAPE);
    Key(VK_F1);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_MAIN_MENU, CMD_HELP}));
    EXPECT_TRUE(app->GetHandover().helpPage);
}

// What is typed during play stays out of the name; after a win Enter takes
// the continue button; while the name is typed the keys are text, and Enter
// takes the name.
TEST_F(GameModuleTest, KeysAreTextWhileANameIsTyped) {
    Lay({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
    CGameModule* game = Open();
    const std::uint32_t along = game->Geometry().portrait ? VK_DOWN : VK_RIGHT;
    for (const std::uint32_t k : {std::uint32_t('X'), along, VK_RETURN, along, VK_RETURN})
        Key(k);
    RunFor(500);
    ASSERT_EQ(game->GetScreenState(), State::Won);
    Key(VK_ESCAPE);
    Key(VK_F1);
    EXPECT_TRUE(commands.posted.empty()) << "no way out before the score is taken";
    Key(VK_RETURN);
    ASSERT_EQ(game->GetScreenState(), State::NameEntry);
    for (const std::uint32_t k : std::initializer_list<std::uint32_t>{
             'H' | KEYMOD_SHIFT, 'N', 'Z' | KEYMOD_CTRL, VK_LEFT, VK_SPACE, 'I'})
        Key(k);
    EXPECT_EQ(game->GetNameEdit().GetText(), CString(u"Hn i"));
    EXPECT_EQ(Board().MatchCount(), 0u);
    Key(VK_RETURN);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_TOP_SCORES}));
    EXPECT_EQ(Board().Scores().Find(u"Turtle")->entries[0].playerName, CString(u"Hn i"));
}

} // namespace
