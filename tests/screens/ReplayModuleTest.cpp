/*
 * Drives the replay screen through the test application with one stored whole game and checks what
 * it shows after a given time, tap or key. The fixture puts that game in the score table and names
 * its record and place in the handover before a test shows the screen, because the screen takes
 * its choice from there as it opens. Expected boards are worked out from the same move list, as
 * the tiles of the pairs still to go, and compared with the replay's own grid. Tests move time on
 * with RunFor, so a fade can be caught halfway.
 */
#include "ScreenTest.h"

#include "game/CBoard.h"
#include "game/GridRules.h"
#include "game/TestBoards.h"
#include "platform/Keys.h"
#include "screens/CGameModule.h"
#include "screens/CReplayModule.h"
#include "screens/ScreenHandover.h"
#include "services/CGraphics.h"

namespace {

using namespace screentest;

// Keeps just the bits in CLEAR_MASK, so two grids compare equal when they differ only in the other
// bits of a cell. The order is that of grid.cells, so equal lists mean the same tiles in the same
// places.
std::vector<std::uint32_t> TilesOf(const TileGrid& grid) {
    std::vector<std::uint32_t> tiles;
    for (const TileCell cell : grid.cells)
        tiles.push_back(cell.bits & TileCell::CLEAR_MASK);
    return tiles;
}

class ReplayModuleTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const CString tiles = CString::FromUtf8(CachedTileSet());
        app->GetSettings().tilesetPath = tiles;
        ASSERT_EQ(app->GetGraphics().LoadTileSet(tiles), S_OK);
        // The templates behind the texts expected below: step 1 of 72 and a time of 4 minutes 5
        // seconds give "Ann 1/72 4:05".
        app->GetLanguage().LoadLanguageText("replay_status=%s %d/%d %s\ntime=%d:%02d\n");
        moves = WholeGameMoves();
        CScoreEntry entry;
        entry.empty = false;
        entry.playerName = u"Ann";
        entry.time = {0, 0, 4, 5};
        entry.moves = moves;
        // Takes record 0, so Turtle becomes record 1 and a screen that ignored the chosen record
        // would open the wrong one. Turtle itself keeps a played count of 0, which shows later
        // that watching a game does not count as playing it.
        Scores().CountPlayed(u"Other");
        ASSERT_EQ(Scores().AddScore(u"Turtle", entry), 0);
        Choose(1, 0);
    }

    CScoreTable& Scores() { return app->GetBoard().Scores(); }
    void Choose(std::size_t record, std::size_t place) {
        app->GetHandover().scoresRecord = record;
        app->GetHandover().scoresPlace = place;
    }
    CReplayModule* Open() {
        CReplayModule* replay = Show<CReplayModule>();
        EXPECT_NE(replay, nullptr);
        // Drops whatever sounded while the screen was opening, so a test counts just its own taps.
        sound.played.clear();
        return replay;
    }
    // The board after the first n pairs of the game.
    std::vector<std::uint32_t> After(std::size_t n) const {
        TileGrid grid;
        // Fills an empty grid with the pairs still to go instead of taking pairs off a full one: n
        // = 0 places the whole deal, n = 70 the last two pairs, and n = 72 leaves the grid empty.
        for (std::size_t i = n; i < moves.size(); ++i) {
            grid.At(moves[i].first).SetKind(moves[i].firstCell.Kind());
            grid.At(moves[i].second).SetKind(moves[i].secondCell.Kind());
        }
        return TilesOf(grid);
    }

    std::array<MoveRecord, MAX_MOVES> moves{};
};

// The board as dealt, then a pair a second with the game's fade, in the
// order of the game, to the empty board; the status line counts them.
TEST_F(ReplayModuleTest, PlaysTheGameBackPairByPairAtASteadyPace) {
    CReplayModule* replay = Open();
    EXPECT_TRUE(replay->IsPlaying());
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(0));
    EXPECT_EQ(replay->GetStatusLine().GetText(), CString(u"Ann 0/72 4:05"));

    RunFor(CReplayModule::STEP_INTERVAL_MS);
    EXPECT_TRUE(replay->IsFading());
    EXPECT_EQ(replay->Step(), 1u);
    EXPECT_EQ(replay->GetStatusLine().GetText(), CString(u"Ann 1/72 4:05")) << "counted as it starts to go";
    // The fade lasts 450 ms and is over within this half interval. The loop below keeps the same
    // offset: each check falls half an interval after a pair has started, when that pair is off
    // the grid and the next has not begun.
    RunFor(CReplayModule::STEP_INTERVAL_MS / 2);
    EXPECT_FALSE(replay->IsFading()) << "nine steps of 50 ms";
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(1));
    for (std::size_t n = 2; n <= MAX_MOVES; ++n) {
        RunFor(CReplayModule::STEP_INTERVAL_MS);
        ASSERT_EQ(TilesOf(replay->Replay().Grid()), After(n)) << n;
    }
    EXPECT_TRUE(replay->Replay().AtEnd());
    EXPECT_FALSE(replay->IsPlaying()) << "it stops at the empty board";
    EXPECT_EQ(replay->GetPlayButton().GetPicture(), app->GetGraphics().GetImage(PIC_REPLAY_PLAY));
    EXPECT_EQ(replay->GetStatusLine().GetText(), CString(u"Ann 72/72 4:05"));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(commands.posted.empty());

    // Play at the end starts again from the deal, with the first pair at once.
    TapMiddle(replay->GetPlayButton());
    EXPECT_TRUE(replay->IsPlaying());
    EXPECT_EQ(replay->Step(), 1u);
    // The step counts a pair when its fade starts, but the grid loses it when the fade ends, so
    // step 1 goes with the full deal here.
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(0));
}

// The board is drawn as the game screen draws the same board.
TEST_F(ReplayModuleTest, TheDealLooksAsOnTheGameScreen) {
    std::vector<SavedGame::Tile> tiles;
    for (const MoveRecord& m : moves) {
        tiles.push_back({m.first, static_cast<std::uint8_t>(m.firstCell.Kind())});
        tiles.push_back({m.second, static_cast<std::uint8_t>(m.secondCell.Kind())});
    }
    SavedGame game = GameWithTiles(tiles);
    ASSERT_EQ(LoadGame(app->GetBoard(), game), S_OK);
    CGameModule* shown = Show<CGameModule>();
    ASSERT_NE(shown, nullptr);
    const CPixelBuffer& b = shown->GetSurface().Buffer();
    // Pixels, bar and geometry are all copied before the replay opens, so the comparison does not
    // need the first screen to be there still.
    const std::vector<std::uint16_t> gameScreen(b.Pixels(),
                                                b.Pixels() + std::int64_t(b.Width()) * b.Height());
    const Rect bar = shown->GetStatusLine().GetRect();
    const BoardGeometry geometry = shown->Geometry();
    CReplayModule* replay = Open();
    // Checked before the pixels, so a board drawn at another origin is reported as such and not as
    // a large count of differing pixels.
    ASSERT_EQ(replay->Geometry().originX, geometry.originX);
    ASSERT_EQ(replay->Geometry().originY, geometry.originY);
    const CPixelBuffer& replayScreen = replay->GetSurface().Buffer();
    ASSERT_EQ(std::size_t(std::int64_t(replayScreen.Width()) * replayScreen.Height()), gameScreen.size());
    int differing = 0;
    for (std::int32_t y = 0; y < replayScreen.Height(); ++y) {
        if (y >= bar.top && y < bar.bottom)
            continue;
        for (std::int32_t x = 0; x < replayScreen.Width(); ++x) {
            const std::int64_t i = std::int64_t(y) * replayScreen.Width() + x;
            differing += replayScreen.Pixels()[i] != gameScreen[std::size_t(i)] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Pause, one pair back and one forward land where they say, from the bar or
// the keyboard; nothing plays meanwhile, and nothing stored changes.
TEST_F(ReplayModuleTest, PauseAndStepsLandWhereTheySay) {
    const CPlayGrid board = app->GetBoard().PlayGrid();
    CReplayModule* replay = Open();
    // Ten intervals start the tenth pair and 200 ms more is inside its 450 ms fade, so the pause
    // comes while a pair is half gone.
    RunFor(10 * CReplayModule::STEP_INTERVAL_MS + 200);
    ASSERT_EQ(replay->Step(), 10u);
    ASSERT_TRUE(replay->IsFading());
    TapMiddle(replay->GetPlayButton());
    EXPECT_FALSE(replay->IsPlaying());
    EXPECT_FALSE(replay->IsFading()) << "the fading pair is taken off at once";
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(10));
    RunFor(5 * CReplayModule::STEP_INTERVAL_MS);
    EXPECT_EQ(replay->Step(), 10u) << "paused";

    TapMiddle(replay->GetBackButton());
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(9));
    Key(VK_LEFT);
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(8));
    TapMiddle(replay->GetForwardButton());
    Key(VK_RIGHT);
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(10));
    EXPECT_EQ(replay->GetStatusLine().GetText(), CString(u"Ann 10/72 4:05"));
    EXPECT_FALSE(replay->IsPlaying());
    EXPECT_EQ(sound.played, std::vector<std::int32_t>(5, SOUND_TAP)) << "a tap for each button and key";

    // Playing on starts the eleventh pair at once, without waiting for an interval; the second
    // press pauses and takes that pair off.
    Key(VK_SPACE);
    EXPECT_TRUE(replay->IsPlaying());
    EXPECT_EQ(replay->Step(), 11u);
    Key(VK_SPACE);
    EXPECT_EQ(TilesOf(replay->Replay().Grid()), After(11));

    Key(VK_ESCAPE);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_TOP_SCORES}));
    EXPECT_TRUE(app->GetHandover().backFromReplay);
    EXPECT_EQ(TilesOf(app->GetBoard().Grid()), TilesOf(board.grid));
    EXPECT_EQ(Scores().Record(1).entries[0].moves, moves);
    EXPECT_EQ(Scores().Record(1).played, 0u);
}

// An entry that is not a whole game shows nothing and goes back at once.
TEST_F(ReplayModuleTest, AnEntryThatIsNotAWholeGameGoesBack) {
    CScoreEntry damaged = Scores().Record(1).entries[0];
    // The first and third pairs get each other's second tile while the time stays the same. An
    // equal time is stored in front of the older one, so place 0 now holds the damaged game.
    std::swap(damaged.moves[0].secondCell, damaged.moves[2].secondCell);
    ASSERT_EQ(Scores().AddScore(u"Turtle", damaged), 0);
    // In turn: the damaged game, a place without an entry, and a record that does not exist.
    for (const auto& [record, place] : {std::pair{1, 0}, {1, 5}, {7, 0}}) {
        Choose(record, place);
        commands.posted.clear();
        CReplayModule* replay = Show<CReplayModule>();
        ASSERT_NE(replay, nullptr);
        EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_TOP_SCORES})) << record << " " << place;
        EXPECT_TRUE(app->GetHandover().backFromReplay);
        EXPECT_FALSE(replay->IsPlaying());
        EXPECT_TRUE(replay->GetStatusLine().GetText().IsEmpty());
        // Long enough for two pairs to start if the replay were running after all.
        RunFor(2 * CReplayModule::STEP_INTERVAL_MS);
        EXPECT_EQ(replay->Step(), 0u);
    }
}

} // namespace
