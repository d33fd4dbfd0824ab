#pragma once

#include "game/BoardTypes.h"
#include "game/CLayout.h"
#include "game/CPlayGrid.h"
#include "game/CScoreTable.h"
#include "game/CSolver.h"
#include "game/IChangeSink.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

class CHintList;
class CRandom;
class IGameOptions;
class IGameTexts;
class ISoundSink;

enum GameState : std::uint32_t {
    GAME_NONE = 0, // after a win, or before the first game
    GAME_PLAYING = 1,
    GAME_NO_MOVES = 2, // over with no moves left; undo resumes it
};

enum class TapOutcome { Ignored, Blocked, Selected, Unselected, Matched, NoMatch };
enum class RemovalOutcome { Continues, Won, NoMoves };

// The game in progress: the layout it is dealt on, the board with its
// history, the selection, the clock, the score table and the player's name.
// The game screen turns input into the calls below and draws the result.
class CBoard {
public:
    // Deals that offer no move before StartNewGame gives up.
    static constexpr int MAX_DEALS = 1000;
    // The solver's work for all the deals of one new game, about three
    // seconds: past it the deals are no longer put to the solver.
    static constexpr std::uint64_t DEAL_PROOF_BUDGET = 20 * CSolver::DEFAULT_BUDGET;

    // Sounds, texts and the generator are optional: without a sound sink the
    // rules are silent, without a language manager the texts are empty, and
    // without a generator the program's one is used.
    explicit CBoard(ISoundSink* sounds = nullptr, const IGameTexts* language = nullptr,
                    CRandom* random = nullptr);

    void SetSoundSink(ISoundSink* sounds) { m_sounds = sounds; }
    void SetLanguage(const IGameTexts* language) { m_language = language; }
    void SetRandom(CRandom* random) { m_random = random; }
    // Without options the plain deal is used: deal until a move exists.
    void SetOptions(const IGameOptions* options) { m_options = options; }
    // Hears of every change play makes to the saved game and the score table
    // (a deal, a removal, an undo or redo, the end of a game, a name), so that
    // they can be saved as they are played. Loading and resetting are not told.
    void SetChangeSink(IChangeSink* sink) {
        m_changes = sink;
        m_scores.SetChangeSink(sink);
    }
    bool WantsWinnableDeals() const;
    // The generator the deals draw from.
    CRandom& Random() const;

    // Starting and ending a game.

    // Deals on the current layout until a move exists, zeroes the clock,
    // counts the game as played and drops the selection. E_FAIL when the
    // layout has no 144 slots or no deal offered a move; nothing changes then.
    HRESULT StartNewGame();
    // The same on another layout, which becomes the board's layout (with its
    // catalogue entry) only when the deal succeeds.
    HRESULT StartNewGame(const CLayout& layout, const CString& layoutId);
    // The deal loop of StartNewGame alone, drawing from `random` and touching
    // no board, so that it can run on a worker with a copy of the generator.
    // With `winnable`, a deal counts once the solver proves it winnable; when
    // no try is proven (or `stop` is triggered), the first deal that offered a
    // move is kept. E_FAIL when the layout has no 144 slots or no deal
    // offered a move; `deal` is then unchanged.
    static HRESULT DealNewGame(const CLayout& layout, CRandom& random, bool winnable, CPlayGrid& deal,
                               std::stop_token stop = {});
    // The rest of StartNewGame: the deal becomes the board (and `layout` the
    // board's layout), the clock starts at zero, the game counts as played.
    void BeginDealtGame(const CPlayGrid& deal, const CLayout& layout, const CString& layoutId);
    // No game, the built-in layout, the default player name, an empty board
    // and an empty score table.
    void ResetGameState();
    void GameWon();
    void GameOver();
    // One second more, while the game is played.
    void TickPlayTime();
    // Offers a won game that is still waiting to the score table under the
    // last player name, so that a win is kept when the program ends first.
    void OfferPendingWin();

    // Play.

    // The stylus went down on p (no position when beside the tiles).
    void SetPending(TilePos p) { m_pending = p; }
    // Applies a completed tap on p. On Matched both tiles fade out; the
    // screen then calls CompleteRemoval.
    TapOutcome TapTile(TilePos p);
    // Takes the fading pair off and tells how the game goes on; rebuilds the
    // hints unless the game ended.
    RemovalOutcome CompleteRemoval(CHintList& hints);
    // The undo button: puts the last pair back, drops the selection, resumes
    // a game that ran out of moves and rebuilds the hints. False when there
    // is nothing to undo; nothing changes then. Every change of the board
    // (this, a removal, a redo, a new game) puts out the lights of a hint.
    bool Undo(CHintList& hints);
    // Undo back to the deal, with one sound; the clock keeps the time played,
    // and redo can take the pairs off again. False with nothing to undo.
    bool RestartDeal(CHintList& hints);
    // Ends the fade of a pair that the screen could not finish (it went, or
    // the program ends) as the fade would have: the pair comes off, and a win
    // it makes, which no screen will offer, goes to the score table under the
    // last name. Nothing without a pair in its fade.
    std::optional<RemovalOutcome> FinishRemoval(CHintList& hints);
    // A matched pair is fading out; it takes no further taps.
    bool IsPairFading() const;
    // Takes off again the pair the last undo put back, and tells how the game
    // goes on, as the end of a fade does. Nothing when no undo waits to be
    // redone or a pair is fading out. The undone pairs are kept in memory only:
    // any other removal, a new game and a loaded game forget them.
    std::optional<RemovalOutcome> Redo(CHintList& hints);
    std::uint32_t RedoCount() const { return m_redoCount; }
    // Drops the selection without a sound (a tap beside the tiles).
    void DropSelection();
    // Sets the selected bit of the selection again (a continued game).
    void RestoreSelectionMark();
    // Lists p followed by the free tiles that match it.
    void HighlightMatches(TilePos p);
    // Lists the two tiles of one pair alone.
    void HighlightPair(TilePos first, TilePos second);
    void ClearMatches() { m_matchCount = 0; }
    // Highlights the next hint of the list.
    void ShowNextHint(CHintList& hints);

    // The saved game ("jwcestat.dat").

    // E_FAIL when the file cannot be written; the old file is then kept.
    HRESULT SaveGameFile(const CString& path) const;
    // The bytes SaveGameFile writes.
    std::vector<std::uint8_t> GameFileBytes() const;
    // E_FAIL when the file is missing, damaged or not a game this program
    // wrote, E_FILE_TOO_LARGE when it is far too large to be one,
    // STG_E_READFAULT when it is there but cannot be read; the caller
    // then resets. Only a layout file that cannot be read
    // changes the board on failure: it gets the built-in layout.
    HRESULT LoadGameFile(const CString& path);

    // State.

    const CPlayGrid& PlayGrid() const { return m_grid; }
    const TileGrid& Grid() const { return m_grid.grid; }
    std::uint32_t MoveCount() const { return m_grid.moveCount; }
    const CLayout& Layout() const { return m_layout; }
    // The layout of the next deal; the shell loads a catalogue entry into it.
    CLayout& Layout() { return m_layout; }
    // "*default*" or the path of the layout file the game was dealt on.
    const CString& LayoutId() const { return m_layoutId; }
    void SetLayoutId(const CString& id) { m_layoutId = id; }

    TilePos Selected() const { return m_selected; }
    TilePos Pending() const { return m_pending; }
    std::span<const TilePos> Matches() const { return {m_matchList.data(), m_matchCount}; }
    std::uint32_t MatchCount() const { return m_matchCount; }
    std::uint32_t GetGameState() const { return m_gameState; }
    const PlayTime& Time() const { return m_time; }
    std::uint32_t Variant() const { return m_variant; }

    CScoreTable& Scores() { return m_scores; }
    const CScoreTable& Scores() const { return m_scores; }
    const CString& PlayerName() const { return m_playerName; }
    void SetPlayerName(const CString& name) {
        m_playerName = name;
        Changed(CHANGED_GAME);
    }
    // The won game waiting to be offered to the score table.
    CScoreEntry& CurrentGame() { return m_currentGame; }
    const CScoreEntry& CurrentGame() const { return m_currentGame; }

private:
    void Play(std::int32_t sound) const;
    void Changed(std::uint32_t parts) const {
        if (m_changes)
            m_changes->OnChanged(parts);
    }
    // After a pair came off: the win, no moves, or the hints of the new board.
    RemovalOutcome ContinueAfterRemoval(CHintList& hints);
    bool UndoMoves(std::uint32_t count, CHintList& hints);
    CString DefaultPlayerName() const;

    ISoundSink* m_sounds = nullptr;
    const IGameTexts* m_language = nullptr;
    CRandom* m_random = nullptr;
    const IGameOptions* m_options = nullptr;
    IChangeSink* m_changes = nullptr;

    std::uint32_t m_variant = 0;
    CString m_layoutId;
    CLayout m_layout;
    CPlayGrid m_grid;
    TilePos m_selected;
    TilePos m_pending;
    std::array<TilePos, 4> m_matchList{};
    std::uint32_t m_matchCount = 0;
    std::uint32_t m_gameState = GAME_NONE;
    PlayTime m_time;
    CScoreTable m_scores;
    std::uint32_t m_variant4Extra = 0;
    std::uint32_t m_variant7Extra = 0;
    CString m_playerName;
    CScoreEntry m_currentGame;
    // Undone pairs still in the history slots from moveCount on.
    std::uint32_t m_redoCount = 0;
};
