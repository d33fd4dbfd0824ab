/*
 * Runs one game on the tile grid, from the deal through taps, undo and redo to a win or a dead
 * end, and saves and loads it. A match takes two steps: TapTile marks both tiles as removing, and
 * FinishRemoval later takes the pair off. Removal and redo both end in ContinueAfterRemoval, which
 * decides between won, no moves and playing on. The positions m_selected and m_pending and the
 * flags in the grid's cells describe the same tiles, so they must change together. The history
 * holds the moves made up to moveCount, followed by m_redoCount undone ones.
 */
#include "game/CBoard.h"

#include "game/CHintList.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "game/IGameOptions.h"
#include "game/IGameTexts.h"
#include "game/ISoundSink.h"
#include "game/LayoutFile.h"
#include "game/SavedGame.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <optional>

namespace {

// A saved game is about 2 KB plus two texts; this bounds a hostile file.
constexpr std::uint64_t MAX_GAME_FILE_BYTES = 1024 * 1024;

// 127 is the largest day count a signed byte holds; TickPlayTime stops here.
constexpr PlayTime LONGEST_TIME{127, 23, 59, 59};

} // namespace

CBoard::CBoard(ISoundSink* sounds, const IGameTexts* language, CRandom* random)
    : m_sounds(sounds), m_language(language), m_random(random) {}

void CBoard::Play(std::int32_t sound) const {
    if (m_sounds)
        (void)m_sounds->Play(sound);
}

CString CBoard::DefaultPlayerName() const {
    return m_language ? m_language->GetDefaultPlayerName() : CString();
}

CRandom& CBoard::Random() const {
    return m_random ? *m_random : ProgramRandom();
}

HRESULT CBoard::StartNewGame() {
    return StartNewGame(m_layout, m_layoutId);
}

HRESULT CBoard::StartNewGame(const CLayout& layout, const CString& layoutId) {
    // Deal into a copy, so that a failure leaves the game in progress as it was.
    CPlayGrid deal = m_grid;
    if (const HRESULT hr = DealNewGame(layout, Random(), WantsWinnableDeals(), deal); Failed(hr))
        return hr;
    BeginDealtGame(deal, layout, layoutId);
    return S_OK;
}

bool CBoard::WantsWinnableDeals() const {
    return m_options && m_options->WinnableDeals();
}

// Deals up to MAX_DEALS times and works only on its arguments, not on the board's members. Without
// winnable, the first deal that offers a move is taken. With it, the first deal the solver proves
// winnable is taken, and if none is proven, the first one with a move. The caller's deal is
// written only on success.
HRESULT CBoard::DealNewGame(const CLayout& layout, CRandom& random, bool winnable, CPlayGrid& deal,
                            std::stop_token stop) {
    CPlayGrid trial = deal;
    std::optional<CPlayGrid> firstWithMove;
    // A small table: a deal is mostly decided in a few hundred positions.
    std::optional<CSolver> solver;
    std::uint64_t proofWork = 0;
    for (int attempt = 0; attempt < MAX_DEALS; ++attempt) {
        if (const HRESULT hr = trial.DealTiles(layout, random); Failed(hr))
            return hr;
        if (HasNoMoves(trial.grid))
            continue;
        if (!firstWithMove)
            firstWithMove = trial;
        if (!winnable)
            break;
        // With the budget spent or a stop requested, no further proof is started, and the deal
        // kept in firstWithMove becomes the result.
        if (proofWork >= DEAL_PROOF_BUDGET || stop.stop_requested())
            continue;
        if (!solver)
            solver.emplace(CSolver::DEFAULT_BUDGET, 16);
        SolveResult result;
        if (Failed(solver->Solve(trial.grid, result, stop)))
            continue;
        // The work adds up over the deals, so the budget bounds the whole search and not each
        // single proof.
        proofWork += result.work;
        if (result.verdict == SolveVerdict::Winnable) {
            deal = trial;
            return S_OK;
        }
    }
    if (!firstWithMove) {
        Trace(u"Warning: CBoard::StartNewGame: no deal offered a move\n");
        return E_FAIL;
    }
    if (winnable)
        Trace(u"Warning: CBoard::StartNewGame: no deal was proven winnable\n");
    deal = *firstWithMove;
    return S_OK;
}

void CBoard::BeginDealtGame(const CPlayGrid& deal, const CLayout& layout, const CString& layoutId) {
    // StartNewGame without arguments passes m_layout itself, which needs no copy. Another layout
    // must be stored before CountPlayed below, which counts the game under m_layout's name.
    if (&layout != &m_layout) {
        m_layout = layout;
        m_layoutId = layoutId;
    }
    m_grid = deal;
    m_redoCount = 0;
    m_time = {};
    m_gameState = GAME_PLAYING;
    m_currentGame.Reset();
    m_scores.CountPlayed(m_layout.name);
    // The old selection named a tile of the old board.
    m_selected = TilePos::None();
    m_pending = TilePos::None();
    m_matchCount = 0;
    Changed(CHANGED_GAME);
}

// Leaves a board without a game, on the built-in layout and with the default player name. The
// scores are cleared as well, so this must not be used merely to end a game.
void CBoard::ResetGameState() {
    m_variant = 0;
    m_variant4Extra = 0;
    m_variant7Extra = 0;
    m_gameState = GAME_NONE;
    m_matchCount = 0;
    (void)LoadBuiltInLayout(m_layout, m_language);
    m_layoutId = BUILT_IN_LAYOUT_ID;
    m_playerName = DefaultPlayerName();
    m_scores.ClearScores();
    // Nothing of a rejected file stays on the board.
    m_grid = CPlayGrid{};
    m_redoCount = 0;
    m_selected = TilePos::None();
    m_pending = TilePos::None();
    m_time = {};
    m_currentGame.Reset();
}

void CBoard::GameWon() {
    Play(SOUND_GAMEWON);
    m_scores.CountWon(m_layout.name);
    // The result is kept in m_currentGame under the default name until OfferPendingWin puts in
    // m_playerName. Time and moves are copied now because the next deal starts both over.
    m_currentGame.playerName = DefaultPlayerName();
    m_currentGame.time = m_time;
    m_currentGame.moves = m_grid.history;
    m_currentGame.empty = false;
    ClearGrid(m_grid.grid);
    // The game is over: an undo would bring back a pair of a game already won.
    m_grid.moveCount = 0;
    m_redoCount = 0;
    m_gameState = GAME_NONE;
    Changed(CHANGED_GAME);
}

// Grid and history stay as they are, so UndoMoves can still take moves back and set the state to
// playing again.
void CBoard::GameOver() {
    Play(SOUND_GAMEOVER);
    m_gameState = GAME_NO_MOVES;
    Changed(CHANGED_GAME);
}

void CBoard::TickPlayTime() {
    // The days are a signed byte: the clock stops rather than run backwards.
    if (m_time == LONGEST_TIME)
        return;
    // Each unit that fills up is set to zero and carries into the next: 0 days 23:59:59 becomes 1
    // day 00:00:00. A unit that does not fill up ends the tick.
    if (++m_time.seconds < 60)
        return;
    m_time.seconds = 0;
    if (++m_time.minutes < 60)
        return;
    m_time.minutes = 0;
    if (++m_time.hours < 24)
        return;
    m_time.hours = 0;
    ++m_time.days;
}

// Does nothing unless GameWon has left a result. The entry is reset afterwards, so that one win is
// offered once.
void CBoard::OfferPendingWin() {
    if (m_currentGame.empty)
        return;
    m_currentGame.playerName = m_playerName;
    // A game too slow for the table is simply not listed.
    (void)m_scores.AddScore(m_layout.name, m_currentGame);
    m_currentGame.Reset();
}

// The first free tile tapped becomes the selection; a second tap either unselects it, fails to
// match or starts the removal. While a pair is fading taps are ignored, because m_selected and
// m_pending must keep naming that pair until FinishRemoval.
TapOutcome CBoard::TapTile(TilePos p) {
    if (m_gameState != GAME_PLAYING)
        return TapOutcome::Ignored;
    if (IsPairFading())
        return TapOutcome::Ignored;
    m_pending = p;
    if (!IsTileFree(m_grid.grid, p)) {
        m_pending = TilePos::None();
        return TapOutcome::Blocked;
    }
    TileCell& cell = m_grid.grid.At(p);
    if (!m_selected.IsInGrid()) {
        Play(SOUND_SELECT);
        m_selected = p;
        cell.SetSelected(true);
        return TapOutcome::Selected;
    }
    if (p == m_selected) {
        Play(SOUND_UNSELECT);
        cell.SetSelected(false);
        m_selected = TilePos::None();
        m_pending = TilePos::None();
        return TapOutcome::Unselected;
    }
    TileCell& first = m_grid.grid.At(m_selected);
    // Without a match the first tile stays selected, so the next tap is compared with it again.
    if (!TilesMatch(cell, first))
        return TapOutcome::NoMatch;
    cell.SetRemoving(true);
    first.SetRemoving(true);
    Play(SOUND_REMOVE);
    return TapOutcome::Matched;
}

RemovalOutcome CBoard::CompleteRemoval(CHintList& hints) {
    // The second tile tapped is the first of the record.
    m_grid.RemovePair(m_pending, m_selected);
    // A new move takes the place of the undone ones in the history, so none of them can be redone.
    m_redoCount = 0;
    m_selected = TilePos::None();
    m_pending = TilePos::None();
    Changed(CHANGED_GAME);
    return ContinueAfterRemoval(hints);
}

RemovalOutcome CBoard::ContinueAfterRemoval(CHintList& hints) {
    // Lights of a hint name the board before the removal.
    m_matchCount = 0;
    // The empty board is tested first: it has no moves either and would otherwise count as lost.
    // The hints are rebuilt only when play goes on.
    if (CountTiles(m_grid.grid) == 0) {
        GameWon();
        return RemovalOutcome::Won;
    }
    if (HasNoMoves(m_grid.grid)) {
        GameOver();
        return RemovalOutcome::NoMoves;
    }
    hints.Build(m_grid.grid);
    return RemovalOutcome::Continues;
}

bool CBoard::Undo(CHintList& hints) {
    return UndoMoves(1, hints);
}

bool CBoard::RestartDeal(CHintList& hints) {
    return UndoMoves(m_grid.moveCount, hints);
}

// Works in a game without moves too, since the state is not checked, but not after a win, where
// GameWon has set moveCount to 0. A count above the moves made stops at the first move.
bool CBoard::UndoMoves(std::uint32_t count, CHintList& hints) {
    if (m_grid.moveCount == 0 || count == 0)
        return false;
    Play(SOUND_UNDO);
    for (std::uint32_t i = 0; i < count && m_grid.moveCount > 0; ++i) {
        m_grid.UndoMove();
        // The undone record stays in the history for Redo: after 12 moves and 2 undos, moveCount
        // is 10 and m_redoCount is 2.
        ++m_redoCount;
    }
    // A pair caught in its fade stays on the board.
    for (const TilePos p : {m_selected, m_pending}) {
        if (p.IsInGrid()) {
            m_grid.grid.At(p).SetSelected(false);
            m_grid.grid.At(p).SetRemoving(false);
        }
    }
    m_selected = TilePos::None();
    m_pending = TilePos::None();
    m_matchCount = 0;
    m_gameState = GAME_PLAYING;
    hints.Build(m_grid.grid);
    Changed(CHANGED_GAME);
    return true;
}

// Looking at the selected tile is enough, because TapTile marks both tiles of a pair together.
bool CBoard::IsPairFading() const {
    return m_selected.IsInGrid() && m_grid.grid.At(m_selected).IsRemoving();
}

// Returns nothing and changes nothing unless a pair is fading. CompleteRemoval has to run first,
// because on a win it fills the result that OfferPendingWin lists.
std::optional<RemovalOutcome> CBoard::FinishRemoval(CHintList& hints) {
    if (!IsPairFading() || !m_pending.IsInGrid())
        return std::nullopt;
    const RemovalOutcome outcome = CompleteRemoval(hints);
    if (outcome == RemovalOutcome::Won)
        OfferPendingWin();
    return outcome;
}

std::optional<RemovalOutcome> CBoard::Redo(CHintList& hints) {
    if (m_redoCount == 0 || m_gameState != GAME_PLAYING || IsPairFading())
        return std::nullopt;
    // The next move to redo lies just past the moves in force: with moveCount 10 it is
    // history[10], the eleventh.
    const MoveRecord move = m_grid.history[m_grid.moveCount];
    const auto inPlace = [this](TilePos p, TileCell recorded) {
        return IsTileFree(m_grid.grid, p) && m_grid.grid.At(p).Kind() == recorded.Kind();
    };
    // Undo put the pair back where it was; anything else is not this game's pair.
    if (!inPlace(move.first, move.firstCell) || !inPlace(move.second, move.secondCell)) {
        m_redoCount = 0;
        return std::nullopt;
    }
    // The selected tile may belong to the pair about to go, so its mark is cleared while the tile
    // is still in its cell.
    DropSelection();
    m_pending = TilePos::None();
    Play(SOUND_REMOVE);
    m_grid.RemovePair(move.first, move.second);
    --m_redoCount;
    Changed(CHANGED_GAME);
    return ContinueAfterRemoval(hints);
}

void CBoard::DropSelection() {
    if (m_selected.IsInGrid())
        m_grid.grid.At(m_selected).SetSelected(false);
    m_selected = TilePos::None();
}

// Sets the cell's flag again from m_selected, which is what says whether a tile is selected.
void CBoard::RestoreSelectionMark() {
    if (m_selected.IsInGrid())
        m_grid.grid.At(m_selected).SetSelected(true);
}

// Entry 0 is the examined tile itself and its free partners follow from entry 1. A position
// outside the grid still takes entry 0 but gets no partners, and a full list ends the search.
void CBoard::HighlightMatches(TilePos p) {
    m_matchList[0] = p;
    m_matchCount = 1;
    if (!p.IsInGrid())
        return;
    const TileCell examined = m_grid.grid.At(p);
    // Layer-major order, unlike the scan order of the grid.
    for (int z = 0; z < GRID_LAYERS; ++z) {
        for (int x = 0; x < GRID_WIDTH; ++x) {
            for (int y = 0; y < GRID_HEIGHT; ++y) {
                const TilePos q = TilePos::At(x, y, z);
                if (m_matchCount == m_matchList.size())
                    return;
                if (q != p && IsTileFree(m_grid.grid, x, y, z) && TilesMatch(examined, m_grid.grid.At(q)))
                    m_matchList[m_matchCount++] = q;
            }
        }
    }
}

void CBoard::HighlightPair(TilePos first, TilePos second) {
    m_matchList[0] = first;
    m_matchList[1] = second;
    m_matchCount = 2;
}

void CBoard::ShowNextHint(CHintList& hints) {
    const TilePos hint = hints.Next();
    // When there is no hint to show, the current highlight stays.
    if (hint.IsValid())
        HighlightMatches(hint);
}

HRESULT CBoard::SaveGameFile(const CString& path) const {
    return WriteFileSafely(path, GameFileBytes());
}

std::vector<std::uint8_t> CBoard::GameFileBytes() const {
    SavedGame saved;
    saved.variant = m_variant;
    saved.variantExtra = m_variant == 4 ? m_variant4Extra : m_variant7Extra;
    saved.gameState = m_gameState;
    // Without a game, the tiles, moves and time keep the defaults of a new SavedGame.
    if (m_gameState != GAME_NONE) {
        for (std::size_t i = 0; i < m_grid.grid.cells.size(); ++i) {
            const TileCell cell = m_grid.grid.cells[i];
            if (cell.IsPresent())
                saved.tiles.push_back({TileGrid::PosOf(i), static_cast<std::uint8_t>(cell.Kind())});
        }
        // Only the moves in force are written; undone ones are left out, so redo does not outlast
        // a save.
        saved.moves.assign(m_grid.history.begin(), m_grid.history.begin() + m_grid.moveCount);
        saved.time = m_time;
    }
    saved.layoutId = m_layoutId;
    saved.playerName = m_playerName;
    return saved.ToBytes();
}

HRESULT CBoard::LoadGameFile(const CString& path) {
    std::vector<std::uint8_t> bytes;
    // A file that is there but cannot be read says so (STG_E_READFAULT).
    if (const HRESULT hr = ReadWholeFile(path, bytes, MAX_GAME_FILE_BYTES); Failed(hr)) {
        Trace(u"Warning: No game stat file\r\n");
        return hr;
    }
    SavedGame saved;
    if (!saved.FromBytes(bytes) || !saved.HoldsOneGame())
        return E_FAIL;

    // The layout is loaded into a copy and moved in at the end. The game's own fields are
    // overwritten only once file and layout have both been accepted.
    CLayout layout = m_layout;
    const HRESULT hr = saved.layoutId == BUILT_IN_LAYOUT_ID ? LoadBuiltInLayout(layout, m_language)
                                                            : LoadLayoutFile(layout, saved.layoutId);
    if (Failed(hr)) {
        (void)LoadBuiltInLayout(m_layout, m_language);
        m_layoutId = BUILT_IN_LAYOUT_ID;
        return E_FAIL;
    }

    m_variant = saved.variant;
    if (saved.variant == 4)
        m_variant4Extra = saved.variantExtra;
    else if (saved.variant == 7)
        m_variant7Extra = saved.variantExtra;
    m_gameState = saved.gameState;
    // SetKind keeps a cell's other flags, so the tiles need a fresh grid; otherwise selected or
    // removing marks of the old game would survive.
    m_grid = CPlayGrid{};
    m_redoCount = 0;
    for (const SavedGame::Tile& tile : saved.tiles)
        m_grid.grid.At(tile.pos).SetKind(tile.kind);
    std::copy(saved.moves.begin(), saved.moves.end(), m_grid.history.begin());
    m_grid.moveCount = static_cast<std::uint32_t>(saved.moves.size());
    m_time = saved.time;
    m_layout = std::move(layout);
    m_layoutId = saved.layoutId;
    m_playerName = saved.playerName;
    m_selected = TilePos::None();
    m_pending = TilePos::None();
    m_matchCount = 0;
    return S_OK;
}
