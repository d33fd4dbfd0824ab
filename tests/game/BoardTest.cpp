/*
 * Plays CBoard through small hand-made positions and full deals, and checks what the steps leave
 * behind in the grid, history, hints, scores and sounds. In the fixture, Load puts a position on
 * the board and RemovePair takes a pair off in the order of play: two taps start the fade, then
 * CompleteRemoval ends it and gives the outcome. The tests on winnable deals build boards of their
 * own from fixed seeds and compare them with plain deals repeated from the same seed. The last
 * test collects which parts of the stored files play reports as changed.
 */
#include "game/CBoard.h"

#include "game/CHintList.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "game/GridRules.h"
#include "game/IGameOptions.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Tile = SavedGame::Tile;

// A, B and C lie ten columns apart in row 0, so they are free and can be tapped in any order. Over
// shares column and row with Under but lies one layer higher, so Under is covered: a pair on these
// two cannot be matched, since Over would have to go first.
constexpr TilePos A = TilePos::At(0, 0, 0);
constexpr TilePos B = TilePos::At(10, 0, 0);
constexpr TilePos C = TilePos::At(20, 0, 0);
constexpr TilePos Under = TilePos::At(20, 4, 0);
constexpr TilePos Over = TilePos::At(20, 4, 1);

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { board.ResetGameState(); }

    void Load(const std::vector<Tile>& tiles, std::uint32_t state = GAME_PLAYING, PlayTime time = {}) {
        SavedGame game = GameWithTiles(tiles, state);
        game.time = time;
        ASSERT_EQ(LoadGame(board, game, "board-test.dat"), S_OK);
        // Emptied last, so that the sounds a test expects begin with its own first tap.
        sounds.played.clear();
    }

    // Taps two tiles and lets the fade finish.
    RemovalOutcome RemovePair(TilePos first, TilePos second) {
        // EXPECT and not ASSERT: the fatal macros return without a value and so do not compile in
        // a function that returns an outcome. A wrong tap is reported and the removal goes on.
        EXPECT_EQ(board.TapTile(first), TapOutcome::Selected);
        EXPECT_EQ(board.TapTile(second), TapOutcome::Matched);
        // The second tap only marks the pair as fading. The tiles leave the grid and the move
        // enters the history here.
        return board.CompleteRemoval(hints);
    }

    const TileCell& Cell(TilePos p) const { return board.Grid().At(p); }

    // The board is built from the addresses of the sink, the texts and the generator, so it is
    // declared after them. Members are constructed in this order and destroyed in reverse, which
    // keeps the three alive for as long as the board.
    RecordingSink sounds;
    TestTexts language;
    CRandom random{2024};
    CBoard board{&sounds, &language, &random};
    CHintList hints;
};

// Goes through six answers of TapTile on one board. The steps build on each other: the tap on C
// finds no match because A is still selected, and for the same reason the tap on B then completes
// the pair.
TEST_F(BoardTest, TapsSelectUnselectAndMatch) {
    Load({{A, 5}, {B, 5}, {C, 6}, {TilePos::At(0, 4, 0), 6}, {Under, 7}, {Over, 7}});

    EXPECT_EQ(board.TapTile(Under), TapOutcome::Blocked);
    EXPECT_FALSE(board.Pending().IsValid()) << "a blocked tap clears pending";
    EXPECT_FALSE(board.Selected().IsValid());

    EXPECT_EQ(board.TapTile(A), TapOutcome::Selected);
    EXPECT_EQ(board.Selected(), A);
    EXPECT_TRUE(Cell(A).IsSelected());
    EXPECT_EQ(board.TapTile(A), TapOutcome::Unselected);
    EXPECT_FALSE(board.Selected().IsValid());
    EXPECT_FALSE(board.Pending().IsValid());
    EXPECT_FALSE(Cell(A).IsSelected());

    EXPECT_EQ(board.TapTile(A), TapOutcome::Selected);
    EXPECT_EQ(board.TapTile(C), TapOutcome::NoMatch);
    EXPECT_EQ(board.Selected(), A) << "another class keeps the first selection";
    EXPECT_FALSE(Cell(C).IsSelected());

    EXPECT_EQ(board.TapTile(B), TapOutcome::Matched);
    EXPECT_TRUE(Cell(A).IsRemoving());
    EXPECT_TRUE(Cell(B).IsRemoving());
    EXPECT_TRUE(Cell(A).IsSelected()) << "the first tile stays selected during the fade";
    EXPECT_EQ(board.TapTile(C), TapOutcome::Ignored) << "no taps while the pair fades";

    // A loaded game brings its earlier moves along, so the count need not start at zero. The count
    // from before the removal is also the index of the slot the new move goes into.
    const std::uint32_t movesBefore = board.MoveCount();
    EXPECT_EQ(board.CompleteRemoval(hints), RemovalOutcome::Continues);
    EXPECT_FALSE(Cell(A).IsPresent());
    EXPECT_FALSE(Cell(B).IsPresent());
    EXPECT_FALSE(board.Selected().IsValid());
    EXPECT_FALSE(board.Pending().IsValid());
    ASSERT_EQ(board.MoveCount(), movesBefore + 1);
    const MoveRecord& last = board.PlayGrid().history[movesBefore];
    EXPECT_EQ(last.first, B) << "the second tile tapped comes first";
    EXPECT_EQ(last.second, A);
    EXPECT_EQ(hints.Count(), 1u) << "rebuilt: the 6s are a hint, the covered pair of 7s is none";

    // Seven taps, four sounds: the blocked tap on Under, the tap on C that found no match and the
    // one during the fade stay silent.
    EXPECT_EQ(sounds.played,
              (std::vector<std::int32_t>{SOUND_SELECT, SOUND_UNSELECT, SOUND_SELECT, SOUND_REMOVE}));
}

TEST_F(BoardTest, GroupTilesMatchWithinTheirGroup) {
    // Matching goes by class and not by kind: 36 and 38 differ but match, while 36 and 39 do not.
    // The mismatch is tried first; it keeps A selected, so the tap on B can still complete the
    // pair.
    Load({{A, 36}, {B, 38}, {C, 39}, {TilePos::At(0, 4, 0), 42}});
    EXPECT_EQ(board.TapTile(A), TapOutcome::Selected);
    EXPECT_EQ(board.TapTile(C), TapOutcome::NoMatch);
    EXPECT_EQ(board.TapTile(B), TapOutcome::Matched);
}

TEST_F(BoardTest, TapsAreIgnoredWithoutAGameInPlay) {
    // The two 5s are free and would match, so it is the state alone that makes the board ignore
    // the tap.
    Load({{A, 5}, {B, 5}}, GAME_NO_MOVES);
    EXPECT_EQ(board.TapTile(A), TapOutcome::Ignored);
    EXPECT_FALSE(board.Selected().IsValid());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(BoardTest, LastPairWinsTheGame) {
    Load({{A, 5}, {B, 5}}, GAME_PLAYING, {0, 1, 2, 3});
    // Creates the record the win is added to. A win does not create one by itself when
    // CompleteRemoval ends the game, as the next test shows.
    board.Scores().CountPlayed(u"Classic");
    EXPECT_EQ(RemovePair(A, B), RemovalOutcome::Won);
    EXPECT_EQ(board.GetGameState(), GAME_NONE);
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{SOUND_SELECT, SOUND_REMOVE, SOUND_GAMEWON}));
    EXPECT_EQ(board.Scores().Find(u"Classic")->won, 1u);

    const CScoreEntry& won = board.CurrentGame();
    EXPECT_FALSE(won.empty);
    EXPECT_EQ(won.playerName, u"Player");
    EXPECT_EQ(won.time, (PlayTime{0, 1, 2, 3}));
    // With 2 of the 144 tiles left, 142 are gone, which makes 71 pairs in slots 0 to 70. The
    // winning pair therefore goes into slot 71, the last of 72, with the second tile tapped in
    // front.
    EXPECT_EQ(won.moves[71], (MoveRecord{B, TileCell::WithKind(5), A, TileCell::WithKind(5)}));
    EXPECT_EQ(won.moves, board.PlayGrid().history);

    EXPECT_EQ(CountTiles(board.Grid()), 0);
    EXPECT_EQ(board.MoveCount(), 0u) << "a won game cannot be undone into a second win";
    EXPECT_FALSE(board.Undo(hints));
    EXPECT_EQ(CountTiles(board.Grid()), 0);
}

TEST_F(BoardTest, WinOnALayoutWithoutRecordCountsNothing) {
    Load({{A, 5}, {B, 5}});
    EXPECT_EQ(RemovePair(A, B), RemovalOutcome::Won);
    EXPECT_EQ(board.Scores().RecordCount(), 0u);
}

TEST_F(BoardTest, NoMovesEndsTheGameAndUndoResumesIt) {
    // Once the 5s are gone, the two 1s are all that is left, one on top of the other. Under is
    // covered, so no free pair remains and the game ends with tiles still on the board.
    Load({{A, 5}, {B, 5}, {Under, 1}, {Over, 1}});
    hints.Build(board.Grid());
    ASSERT_EQ(hints.Count(), 1u);
    // Moves the cursor off 0. The count is 1 with the old list and with a rebuilt one, so the
    // cursor is what tells them apart: it stays at 1 when the game ends and goes back to 0 when
    // Undo rebuilds the list.
    hints.Next();

    EXPECT_EQ(RemovePair(A, B), RemovalOutcome::NoMoves);
    EXPECT_EQ(board.GetGameState(), GAME_NO_MOVES);
    EXPECT_EQ(sounds.played.back(), SOUND_GAMEOVER);
    EXPECT_EQ(hints.Count(), 1u) << "the hint list is not rebuilt";
    EXPECT_EQ(hints.Cursor(), 1u);

    sounds.played.clear();
    EXPECT_TRUE(board.Undo(hints));
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{SOUND_UNDO}));
    // The state has to come back together with the tiles, because taps are ignored while it is
    // GAME_NO_MOVES.
    EXPECT_EQ(board.GetGameState(), GAME_PLAYING);
    EXPECT_EQ(Cell(A), TileCell::WithKind(5));
    EXPECT_EQ(Cell(B), TileCell::WithKind(5));
    EXPECT_EQ(hints.Count(), 1u);
    EXPECT_EQ(hints.Cursor(), 0u) << "rebuilt";
}

TEST_F(BoardTest, UndoDropsTheSelectionAndStopsAtTheDeal) {
    ASSERT_EQ(board.StartNewGame(), S_OK);
    sounds.played.clear();
    const CPlayGrid dealt = board.PlayGrid();
    // Right after a deal the history is empty, so there is nothing to take back: Undo returns
    // false, plays no sound and leaves the grid as dealt.
    EXPECT_FALSE(board.Undo(hints));
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(board.PlayGrid().grid.cells, dealt.grid.cells);

    Load({{A, 5}, {B, 5}, {C, 6}, {TilePos::At(0, 4, 0), 6}});
    ASSERT_EQ(RemovePair(A, B), RemovalOutcome::Continues);
    ASSERT_EQ(board.TapTile(C), TapOutcome::Selected);
    EXPECT_TRUE(board.Undo(hints));
    EXPECT_FALSE(board.Selected().IsValid());
    EXPECT_FALSE(Cell(C).IsSelected());
}

TEST_F(BoardTest, UndoDuringAFadeLeavesThePairOnTheBoard) {
    Load({{A, 5}, {B, 5}, {C, 6}, {TilePos::At(0, 4, 0), 6}});
    // One pair has to be removed completely first. Undo takes back recorded moves, and a pair that
    // is still fading has not been recorded, so without this move there would be nothing to undo.
    ASSERT_EQ(RemovePair(C, TilePos::At(0, 4, 0)), RemovalOutcome::Continues);
    ASSERT_EQ(board.TapTile(A), TapOutcome::Selected);
    ASSERT_EQ(board.TapTile(B), TapOutcome::Matched);
    EXPECT_TRUE(board.Undo(hints));
    EXPECT_EQ(Cell(A), TileCell::WithKind(5));
    EXPECT_EQ(Cell(B), TileCell::WithKind(5));
    // During the fade this tap would be ignored. Getting Selected shows that the undo has ended
    // the fade as well as restored the recorded pair.
    EXPECT_EQ(board.TapTile(A), TapOutcome::Selected) << "play goes on normally";
}

// A fade the screen could not finish ends as its end would: the pair comes
// off into the history; a last pair wins, and the win, which no screen will
// offer, is in the score table under the last name. Without a fade, nothing.
TEST_F(BoardTest, FinishRemovalEndsAFadeAsItsEndWould) {
    Load({{A, 5}, {B, 5}, {C, 6}, {TilePos::At(0, 4, 0), 6}}, GAME_PLAYING, {0, 0, 4, 0});
    board.SetPlayerName(u"Mia");
    EXPECT_EQ(board.FinishRemoval(hints), std::nullopt);
    ASSERT_EQ(board.TapTile(A), TapOutcome::Selected);
    EXPECT_EQ(board.FinishRemoval(hints), std::nullopt) << "a selection is no fade";
    EXPECT_TRUE(Cell(A).IsSelected());

    ASSERT_EQ(board.TapTile(B), TapOutcome::Matched);
    const std::uint32_t moves = board.MoveCount();
    EXPECT_EQ(board.FinishRemoval(hints), RemovalOutcome::Continues);
    EXPECT_FALSE(Cell(A).IsPresent());
    EXPECT_FALSE(Cell(B).IsPresent());
    EXPECT_EQ(board.MoveCount(), moves + 1);
    EXPECT_EQ(board.PlayGrid().history[moves].first, B) << "the second tile tapped first";
    EXPECT_FALSE(board.IsPairFading());
    EXPECT_EQ(board.FinishRemoval(hints), std::nullopt) << "once";

    ASSERT_EQ(board.TapTile(C), TapOutcome::Selected);
    ASSERT_EQ(board.TapTile(TilePos::At(0, 4, 0)), TapOutcome::Matched);
    // No CountPlayed came before, yet the layout has a record afterwards. Where CompleteRemoval
    // leaves the win in CurrentGame, FinishRemoval enters the score itself, with the name set
    // above and the time of the loaded game, and leaves CurrentGame empty so that the win is not
    // offered again.
    EXPECT_EQ(board.FinishRemoval(hints), RemovalOutcome::Won);
    EXPECT_EQ(board.GetGameState(), std::uint32_t(GAME_NONE));
    EXPECT_TRUE(board.CurrentGame().empty) << "offered already";
    const CLayoutScores* record = board.Scores().Find(board.Layout().name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->entries[0].playerName, CString(u"Mia"));
    EXPECT_EQ(record->entries[0].time, (PlayTime{0, 0, 4, 0}));
}

// The tiles of a grid and the pairs of its history that count: kinds with the
// present bit, and the used slots.
std::vector<std::uint32_t> TilesOf(const CPlayGrid& grid) {
    // Boards reached by different ways can differ in passing marks such as the selection. The mask
    // removes these, so a comparison sees only which tiles lie where.
    std::vector<std::uint32_t> tiles;
    for (const TileCell cell : grid.grid.cells)
        tiles.push_back(cell.bits & TileCell::CLEAR_MASK);
    return tiles;
}
std::vector<MoveRecord> MovesOf(const CPlayGrid& grid) {
    // Stops at moveCount because the slots after it may still hold pairs that were undone, which a
    // snapshot taken earlier does not have.
    return {grid.history.begin(), grid.history.begin() + grid.moveCount};
}

TEST_F(BoardTest, RedoTakesTheUndonePairsOffAgainInOrder) {
    const TilePos d = TilePos::At(0, 4, 0);
    // The 8s stay on the board throughout. Without them the removal of the 6s would win the game,
    // and a won game cannot be undone.
    Load({{A, 5}, {B, 5}, {C, 6}, {d, 6}, {TilePos::At(0, 8, 0), 8}, {TilePos::At(10, 8, 0), 8}});
    ASSERT_EQ(RemovePair(A, B), RemovalOutcome::Continues);
    const CPlayGrid afterFirst = board.PlayGrid();
    ASSERT_EQ(RemovePair(C, d), RemovalOutcome::Continues);
    const CPlayGrid afterSecond = board.PlayGrid();
    EXPECT_FALSE(board.Redo(hints)) << "nothing undone yet";

    ASSERT_TRUE(board.Undo(hints));
    ASSERT_TRUE(board.Undo(hints));
    EXPECT_EQ(board.RedoCount(), 2u);
    // Selecting a tile does not forget the undone pairs, unlike a completed move. The redo that
    // follows works and drops this selection.
    ASSERT_EQ(board.TapTile(C), TapOutcome::Selected);
    sounds.played.clear();

    EXPECT_EQ(board.Redo(hints), RemovalOutcome::Continues);
    EXPECT_EQ(TilesOf(board.PlayGrid()), TilesOf(afterFirst));
    EXPECT_EQ(MovesOf(board.PlayGrid()), MovesOf(afterFirst));
    EXPECT_FALSE(board.Selected().IsValid());
    EXPECT_FALSE(Cell(C).IsSelected());
    EXPECT_EQ(hints.Count(), 2u) << "rebuilt: the 6s and the 8s";
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{SOUND_REMOVE}));

    EXPECT_EQ(board.Redo(hints), RemovalOutcome::Continues);
    EXPECT_EQ(TilesOf(board.PlayGrid()), TilesOf(afterSecond));
    EXPECT_EQ(MovesOf(board.PlayGrid()), MovesOf(afterSecond));
    EXPECT_EQ(board.RedoCount(), 0u);
    EXPECT_FALSE(board.Redo(hints));
}

TEST_F(BoardTest, AnyOtherMoveOrGameForgetsTheUndonePairs) {
    const TilePos d = TilePos::At(0, 4, 0);
    const std::vector<Tile> tiles{{A, 5}, {B, 5}, {C, 6}, {d, 6}, {Under, 7}, {Over, 7}};
    // Brings the board to exactly one undone pair, the starting point for the cases below: a new
    // move, a new game, a loaded game and a reset. Returns nothing, as the ASSERT macros require.
    const auto undoOne = [&] {
        Load(tiles);
        ASSERT_EQ(RemovePair(A, B), RemovalOutcome::Continues);
        ASSERT_TRUE(board.Undo(hints));
        ASSERT_EQ(board.RedoCount(), 1u);
    };

    undoOne();
    ASSERT_EQ(board.TapTile(C), TapOutcome::Selected);
    ASSERT_EQ(board.TapTile(d), TapOutcome::Matched);
    EXPECT_FALSE(board.Redo(hints)) << "a pair is fading out";
    // The refused redo leaves the undone pair in place. It is forgotten when the new move enters
    // the history, not when its two tiles are tapped.
    EXPECT_EQ(board.RedoCount(), 1u);
    ASSERT_EQ(board.CompleteRemoval(hints), RemovalOutcome::Continues);
    EXPECT_EQ(board.RedoCount(), 0u) << "a new move";
    const CPlayGrid after = board.PlayGrid();
    EXPECT_FALSE(board.Redo(hints));
    EXPECT_EQ(TilesOf(board.PlayGrid()), TilesOf(after));
    EXPECT_EQ(MovesOf(board.PlayGrid()), MovesOf(after));

    undoOne();
    ASSERT_EQ(board.StartNewGame(), S_OK);
    EXPECT_EQ(board.RedoCount(), 0u) << "a new game";

    undoOne();
    Load(tiles);
    EXPECT_EQ(board.RedoCount(), 0u) << "a loaded game";

    undoOne();
    board.ResetGameState();
    EXPECT_EQ(board.RedoCount(), 0u) << "a reset";
}

TEST_F(BoardTest, RedoIntoNoMovesEndsTheGameAgain) {
    Load({{A, 5}, {B, 5}, {Under, 1}, {Over, 1}});
    ASSERT_EQ(RemovePair(A, B), RemovalOutcome::NoMoves);
    ASSERT_TRUE(board.Undo(hints));
    sounds.played.clear();
    // Redo needs no taps and no fade: one call takes the pair off, finds that nothing is left to
    // match and sets the end state again, with the same outcome as the first removal.
    EXPECT_EQ(board.Redo(hints), RemovalOutcome::NoMoves);
    EXPECT_EQ(board.GetGameState(), GAME_NO_MOVES);
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{SOUND_REMOVE, SOUND_GAMEOVER}));
}

TEST_F(BoardTest, HighlightListsFreePartnersInLayerMajorOrder) {
    // The list begins with the tile asked about, followed by its free partners by layer, then
    // column, then row. So q2 in column 4 comes before q1 in column 20, although its row is 10 and
    // that of q1 is 0, and q3 on layer 2 comes last.
    const TilePos q1 = TilePos::At(20, 0, 0);
    const TilePos q2 = TilePos::At(4, 10, 0);
    const TilePos q3 = TilePos::At(2, 2, 2);
    Load({{B, 3}, {q1, 3}, {q2, 3}, {q3, 3}, {A, 9}, {TilePos::At(0, 8, 0), 10}, {Under, 36}, {Over, 37}});
    board.HighlightMatches(B);
    EXPECT_EQ(std::vector<TilePos>(board.Matches().begin(), board.Matches().end()),
              (std::vector<TilePos>{B, q2, q1, q3}));

    // The tile itself is in the list, so a count of 1 means that it has no partner. Code that
    // looks for a pair has to ask for more than 1.
    board.HighlightMatches(A);
    EXPECT_EQ(board.MatchCount(), 1u) << "no partner";
    board.HighlightMatches(Over);
    EXPECT_EQ(board.MatchCount(), 1u) << "the partner is covered";
}

TEST_F(BoardTest, HintsCycleAndStartAgainAfterARemoval) {
    const TilePos d = TilePos::At(0, 8, 0);
    const TilePos e = TilePos::At(10, 8, 0);
    // Free pairs of the classes 2, 35 and 5, and a covered 7 whose partner is free.
    Load({{A, 35}, {B, 38}, {C, 5}, {d, 5}, {e, 2}, {TilePos::At(20, 8, 0), 2}, {Under, 7}, {Over, 7}});
    // A class with two free tiles gives one hint, named by the first of them, and the hints are
    // ordered by class: 2, 5, 35. The last one joins the kinds 35 and 38. The 7s give none, since
    // Over is the only free one.
    hints.Build(board.Grid());
    ASSERT_EQ(hints.Count(), 3u);
    EXPECT_EQ(hints.At(0), e) << "class 2 comes first";
    EXPECT_EQ(hints.At(1), d) << "then class 5: its first tile in layer-major order";
    EXPECT_EQ(hints.At(2), A) << "then the group";

    std::vector<TilePos> shown;
    // Five calls for three hints: after the third the list starts from the beginning.
    for (int i = 0; i < 5; ++i) {
        board.ShowNextHint(hints);
        shown.push_back(board.Matches()[0]);
        EXPECT_EQ(board.MatchCount(), 2u);
    }
    EXPECT_EQ(shown, (std::vector<TilePos>{e, d, A, e, d}));

    // The last hint shown was d, so a cycle that simply went on would show A next. Seeing e
    // instead shows that the removal rebuilt the list and set the cursor back to its start.
    EXPECT_EQ(RemovePair(C, d), RemovalOutcome::Continues);
    board.ShowNextHint(hints);
    EXPECT_EQ(board.Matches()[0], e);
}

TEST_F(BoardTest, ShowNextHintWithoutHintsShowsNothing) {
    // The 5 on Under has a partner in A but is covered by the 6, and the 6 and the 7 are single,
    // so no class has two free tiles.
    Load({{A, 5}, {Under, 5}, {Over, 6}, {C, 7}});
    hints.Build(board.Grid());
    EXPECT_TRUE(hints.IsEmpty());
    board.ShowNextHint(hints);
    EXPECT_EQ(board.MatchCount(), 0u);
}

TEST_F(BoardTest, PlayTimeCarriesAndStops) {
    struct Case {
        PlayTime before;
        PlayTime after;
    };
    // The fields run days, hours, minutes, seconds. A full unit carries into the next, so the
    // second after 23:59:59 begins a new day. The last second of day 127 is the end of the clock:
    // a tick leaves it there instead of wrapping round.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},        {{0, 0, 0, 59}, {0, 0, 1, 0}},
        {{0, 0, 59, 59}, {0, 1, 0, 0}},      {{0, 23, 59, 59}, {1, 0, 0, 0}},
        {{126, 23, 59, 59}, {127, 0, 0, 0}}, {{127, 23, 59, 59}, {127, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        Load({{A, 5}, {B, 5}}, GAME_PLAYING, c.before);
        board.TickPlayTime();
        EXPECT_EQ(board.Time(), c.after) << int(c.before.days) << " " << int(c.before.hours);
    }
    // 1 day and 2 hours are 26 hours, with 3 minutes 1563 minutes, with 4 seconds 93784 seconds.
    EXPECT_EQ((PlayTime{1, 2, 3, 4}).TotalSeconds(), ((24 + 2) * 60 + 3) * 60 + 4);
}

TEST_F(BoardTest, StartNewGameDealsAPlayableBoardAndCountsIt) {
    Load({{A, 5}, {B, 5}}, GAME_PLAYING, {0, 0, 5, 0});
    ASSERT_EQ(board.TapTile(A), TapOutcome::Selected);
    // Marks the current game as filled, as a win does, so that the check for empty below shows the
    // new deal clearing it.
    board.CurrentGame().empty = false;
    // Gives the board a full layout to deal on. Its name comes from the texts, and the score
    // record checked below carries that name.
    ASSERT_EQ(LoadBuiltInLayout(board.Layout(), &language), S_OK);

    ASSERT_EQ(board.StartNewGame(), S_OK);
    EXPECT_EQ(board.GetGameState(), GAME_PLAYING);
    EXPECT_EQ(board.Time(), PlayTime{});
    EXPECT_EQ(board.MoveCount(), 0u);
    EXPECT_EQ(CountTiles(board.Grid()), TILES_PER_GAME);
    EXPECT_FALSE(HasNoMoves(board.Grid()));
    EXPECT_TRUE(board.CurrentGame().empty);
    EXPECT_FALSE(board.Selected().IsValid()) << "the old selection named a tile of the old board";
    ASSERT_EQ(board.Scores().RecordCount(), 1u);
    EXPECT_EQ(board.Scores().Record(0).layoutName, u"Classic");
    EXPECT_EQ(board.Scores().Record(0).played, 1u);
    EXPECT_EQ(board.Scores().Record(0).won, 0u);

    // A copy, because Grid gives access to the live cells and the next deal overwrites them. The
    // second game draws on from the same generator, so its tiles come out differently.
    const TileGrid first = board.Grid();
    ASSERT_EQ(board.StartNewGame(), S_OK);
    EXPECT_NE(board.Grid().cells, first.cells);
    EXPECT_EQ(board.Scores().Record(0).played, 2u);
}

TEST_F(BoardTest, FailedStartLeavesTheGameInProgress) {
    ASSERT_EQ(board.StartNewGame(), S_OK);
    // One second on the clock tells the game in progress from a fresh one, whose time would be
    // zero.
    board.TickPlayTime();
    CLayout duplicate = BuiltInLayout();
    // Clearing one position leaves 143, too few for a deal.
    duplicate.grid.At(13, 7, 4).Clear();
    duplicate.name = u"Broken";
    CLayout pyramid = PyramidLayout();
    pyramid.name = u"Pyramid";

    for (const CLayout& layout : {duplicate, pyramid}) {
        // Nothing of the running game may be touched before the deal has succeeded, so grid,
        // state, clock and score records are compared after both failures. The layout is not among
        // them, as it is set directly here.
        const TileGrid before = board.Grid();
        board.Layout() = layout;
        EXPECT_EQ(board.StartNewGame(), E_FAIL) << layout.name.ToUtf8();
        EXPECT_EQ(board.Grid().cells, before.cells);
        EXPECT_EQ(board.GetGameState(), GAME_PLAYING);
        EXPECT_EQ(board.Time(), (PlayTime{0, 0, 0, 1}));
        EXPECT_EQ(board.Scores().RecordCount(), 1u) << "no games-played count";
    }
}

TEST_F(BoardTest, NewLayoutTakesEffectOnlyWithASuccessfulDeal) {
    ASSERT_EQ(board.StartNewGame(), S_OK);
    const TileGrid before = board.Grid();
    // This form of StartNewGame takes the new layout and its id as arguments and puts them in
    // place only once the deal has succeeded. A caller can pass a layout that may turn out to be
    // unusable without keeping a copy of the old one.
    CLayout broken = BuiltInLayout();
    broken.grid.At(0, 7, 0).Clear();
    broken.name = u"Broken";
    EXPECT_EQ(board.StartNewGame(broken, u"/layouts/broken.jwl"), E_FAIL);
    EXPECT_EQ(board.Layout().name, u"Classic");
    EXPECT_EQ(board.LayoutId(), u"*default*");
    EXPECT_EQ(board.Grid().cells, before.cells);

    CLayout open = OpenLayout();
    open.name = u"Open";
    ASSERT_EQ(board.StartNewGame(open, u"/layouts/open.jwl"), S_OK);
    EXPECT_EQ(board.Layout().name, u"Open");
    EXPECT_EQ(board.LayoutId(), u"/layouts/open.jwl");
    EXPECT_EQ(board.Scores().Find(u"Open")->played, 1u);
}

TEST_F(BoardTest, GameOnAnOpenLayoutPlaysToAWin) {
    board.Layout() = OpenLayout();
    board.Layout().name = u"Open";
    ASSERT_EQ(board.StartNewGame(), S_OK);
    std::vector<MoveRecord> played;
    RemovalOutcome outcome = RemovalOutcome::Continues;
    // Goes on until the outcome changes. If play got stuck, the loop would end with NoMoves and
    // the check for Won after it would fail.
    while (outcome == RemovalOutcome::Continues) {
        // Any free tile and its first free partner.
        TilePos first;
        for (std::size_t i = 0; i < board.Grid().cells.size() && !first.IsValid(); ++i) {
            const TilePos p = TileGrid::PosOf(i);
            if (IsTileFree(board.Grid(), p)) {
                board.HighlightMatches(p);
                if (board.MatchCount() > 1)
                    first = p;
            }
        }
        ASSERT_TRUE(first.IsValid()) << "every tile of the open layout is free";
        // Matches still holds the list for the tile just found, because the search stops at the
        // first one with a partner. Entry 0 is that tile itself, entry 1 its first free partner.
        const TilePos second = board.Matches()[1];
        // Noted before the removal, while both kinds can still be read from the grid. The second
        // tile goes first, as in the history, and the kinds are put into fresh cells that carry no
        // selection or fade marks.
        played.push_back({second, TileCell::WithKind(board.Grid().At(second).Kind()), first,
                          TileCell::WithKind(board.Grid().At(first).Kind())});
        outcome = RemovePair(first, second);
    }
    EXPECT_EQ(outcome, RemovalOutcome::Won);
    ASSERT_EQ(played.size(), static_cast<std::size_t>(MAX_MOVES));
    EXPECT_EQ(std::vector<MoveRecord>(board.CurrentGame().moves.begin(), board.CurrentGame().moves.end()),
              played);
    EXPECT_EQ(board.Scores().Find(u"Open")->played, 1u);
    EXPECT_EQ(board.Scores().Find(u"Open")->won, 1u);
    EXPECT_EQ(board.Scores().AddScore(u"Open", board.CurrentGame()), 0);
}

TEST_F(BoardTest, ResetGivesTheBuiltInLayoutAndNoGame) {
    Load({{A, 5}, {B, 5}});
    // Puts a record into the score table, so that the empty table after the reset shows it was
    // cleared.
    board.Scores().CountPlayed(u"x");
    board.ResetGameState();
    EXPECT_EQ(board.GetGameState(), GAME_NONE);
    EXPECT_EQ(board.LayoutId(), u"*default*");
    EXPECT_EQ(board.Layout().name, u"Classic");
    EXPECT_EQ(board.Layout().grid.cells, BuiltInLayout().grid.cells);
    EXPECT_EQ(board.PlayerName(), u"Player");
    EXPECT_EQ(board.Scores().RecordCount(), 0u);
    EXPECT_EQ(CountTiles(board.Grid()), 0);
}

// The plain deals: deal until a pair of free tiles matches.
std::vector<TileGrid> PartDeals(std::uint32_t seed, int count) {
    // A generator of its own, started from the same seed, repeats the numbers a board with that
    // seed draws. Deals without a move are dropped but have used up their numbers, so the deals
    // that follow stay in step with those of the board.
    CRandom random(seed);
    std::vector<TileGrid> deals;
    const CLayout layout = BuiltInLayout();
    CPlayGrid grid;
    while (static_cast<int>(deals.size()) < count) {
        EXPECT_EQ(grid.DealTiles(layout, random), S_OK);
        if (!HasNoMoves(grid.grid))
            deals.push_back(grid.grid);
    }
    return deals;
}

struct Options final : IGameOptions {
    bool WinnableDeals() const override { return winnable; }
    bool winnable = false;
};

TEST(WinnableDeals, OffTheDealsAreThePlainOnesByteForByte) {
    Options off;
    // Runs with no options object at all and with the option switched off; both have to give the
    // plain deals.
    for (const bool withOptions : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            CRandom random(seed);
            CBoard board(nullptr, nullptr, &random);
            if (withOptions)
                board.SetOptions(&off);
            ASSERT_EQ(LoadBuiltInLayout(board.Layout(), nullptr), S_OK);
            ASSERT_EQ(board.StartNewGame(), S_OK);
            ASSERT_EQ(board.StartNewGame(), S_OK);
            // Comparing the second deal checks the first as well: had the first game drawn more or
            // fewer numbers, the second would start at another point of the generator's sequence.
            const std::vector<TileGrid> part = PartDeals(seed, 2);
            EXPECT_EQ(board.Grid().cells, part[1].cells) << "seed " << seed;
        }
    }
}

// On: the first of the plain deals that the solver proves winnable, for
// twenty seeds; the first deals of the last three are lost.
TEST(WinnableDeals, OnEveryDealIsTheFirstPlainDealProvenWinnable) {
    Options on;
    on.winnable = true;
    CSolver solver;
    int redealt = 0;
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = 1; seed <= 17; ++seed)
        seeds.push_back(seed);
    seeds.insert(seeds.end(), {52, 67, 144});
    for (const std::uint32_t seed : seeds) {
        CRandom random(seed);
        CBoard board(nullptr, nullptr, &random);
        board.SetOptions(&on);
        ASSERT_EQ(LoadBuiltInLayout(board.Layout(), nullptr), S_OK);
        ASSERT_EQ(board.StartNewGame(), S_OK);

        SolveResult result;
        ASSERT_EQ(solver.Solve(board.Grid(), result), S_OK);
        EXPECT_EQ(result.verdict, SolveVerdict::Winnable) << "seed " << seed;
        // Walks the plain deals of this seed until the board's own turns up. The ones before it
        // must not be provably winnable, though they need not be proven lost either. If none of
        // the five is the board's, skipped ends at 5 and the check after the loop fails.
        std::size_t skipped = 0;
        for (const TileGrid& deal : PartDeals(seed, 5)) {
            if (deal.cells == board.Grid().cells)
                break;
            ++skipped;
            ASSERT_EQ(solver.Solve(deal, result), S_OK);
            EXPECT_NE(result.verdict, SolveVerdict::Winnable)
                << "seed " << seed << ": a winnable deal was passed over";
        }
        EXPECT_LT(skipped, 5u) << "seed " << seed;
        redealt += skipped > 0 ? 1 : 0;
    }
    // Seeds 52, 67 and 144 account for the three, while 1 to 17 keep their first deal. Without
    // those three, dealing again would never be exercised here.
    EXPECT_EQ(redealt, 3);
}

TEST(WinnableDeals, UnprovenTriesKeepTheFirstDealWithAMove) {
    std::stop_source stop;
    // The stop is requested before dealing starts, so this is a search that ends without a proof.
    // The call still succeeds and falls back on the first deal that has a move, the same one a
    // plain game would get.
    stop.request_stop();
    CRandom random(9);
    CPlayGrid deal;
    ASSERT_EQ(CBoard::DealNewGame(BuiltInLayout(), random, true, deal, stop.get_token()), S_OK);
    EXPECT_EQ(deal.grid.cells, PartDeals(9, 1)[0].cells);

    CPlayGrid untouched;
    // A tile placed beforehand shows whether a failed deal has written into the grid it was given.
    // The grid may change only when the call succeeds.
    untouched.grid.At(0, 0, 0).SetKind(3);
    CRandom again(9);
    EXPECT_EQ(CBoard::DealNewGame(PyramidLayout(), again, true, untouched), E_FAIL);
    EXPECT_EQ(untouched.grid.At(0, 0, 0).Kind(), 3u) << "a failed deal leaves the grid alone";
}

} // namespace

namespace {

class RecordingChanges final : public IChangeSink {
public:
    // The bits add up until Take empties them, so a value covers the steps since the last Take. It
    // tells which parts changed, not how often or in what order.
    void OnChanged(std::uint32_t parts) override { seen |= parts; }
    std::uint32_t Take() { return std::exchange(seen, 0u); }
    std::uint32_t seen = 0;
};

// Every change play makes to what the stored files hold is told, however it
// comes about: the deal, a removal, its end as the fade's or a redo's, an
// undo, the end of a game, the win offered and named; a tap that only
// selects, loading and resetting are not.
TEST_F(BoardTest, EveryChangeToTheStoredFilesIsTold) {
    RecordingChanges changes;
    board.SetChangeSink(&changes);
    const TilePos d = TilePos::At(0, 4, 0);
    Load({{A, 5}, {B, 5}, {C, 6}, {d, 6}});
    board.Scores().CountPlayed(u"Classic");
    // A win is booked under the layout's name, so this has to be the name of the record counted
    // above.
    board.Layout().name = u"Classic";
    EXPECT_EQ(changes.Take(), CHANGED_SCORES) << "a game counted";
    EXPECT_EQ(board.TapTile(A), TapOutcome::Selected);
    EXPECT_EQ(changes.Take(), 0u) << "a selection is not stored";
    EXPECT_EQ(board.TapTile(B), TapOutcome::Matched);
    EXPECT_EQ(board.CompleteRemoval(hints), RemovalOutcome::Continues);
    EXPECT_EQ(changes.Take(), CHANGED_GAME);
    EXPECT_TRUE(board.Undo(hints));
    EXPECT_EQ(changes.Take(), CHANGED_GAME);
    // The redo takes the 5s off again, which makes the 6s the last pair on the board and their
    // removal the win.
    EXPECT_EQ(board.Redo(hints), RemovalOutcome::Continues);
    EXPECT_EQ(changes.Take(), CHANGED_GAME);
    EXPECT_EQ(board.TapTile(C), TapOutcome::Selected);
    EXPECT_EQ(board.TapTile(d), TapOutcome::Matched);
    EXPECT_EQ(board.FinishRemoval(hints), RemovalOutcome::Won);
    EXPECT_EQ(changes.Take(), CHANGED_GAME | CHANGED_SCORES) << "the win counted and offered";
    const CLayoutScores* record = board.Scores().Find(u"Classic");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(board.Scores().SetScoreName(u"Classic", 0, u"Ann"), 1);
    board.SetPlayerName(u"Ann");
    EXPECT_EQ(changes.Take(), CHANGED_GAME | CHANGED_SCORES);

    ASSERT_EQ(board.StartNewGame(BuiltInLayout(), u"*default*"), S_OK);
    EXPECT_EQ(changes.Take(), CHANGED_GAME | CHANGED_SCORES) << "a deal, and a game counted";
    board.ResetGameState();
    // Reset and load both run before the next Take, so a bit set by either of them would show
    // there.
    Load({{A, 5}, {B, 5}, {Under, 1}, {Over, 1}});
    EXPECT_EQ(changes.Take(), 0u) << "loading and resetting are not play";
    EXPECT_EQ(RemovePair(A, B), RemovalOutcome::NoMoves);
    EXPECT_EQ(changes.Take(), CHANGED_GAME);
}

} // namespace
