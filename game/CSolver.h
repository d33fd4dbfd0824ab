#pragma once

#include "game/BoardTypes.h"
#include "game/CProbeMemo.h"
#include "game/CRefutedTable.h"
#include "game/TileBits.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

class CPlayGrid;

enum class SolveVerdict : std::uint8_t {
    Winnable,    // with an order of pairs that clears the board
    NotWinnable, // proven: no order of pairs clears the board
    Unknown,     // the work budget ran out, or the caller stopped the search
};

struct SolvePair {
    TilePos first;
    TilePos second;
    friend constexpr bool operator==(const SolvePair&, const SolvePair&) = default;
};

struct SolveResult {
    SolveVerdict verdict = SolveVerdict::Unknown;
    // Winnable: every pair to remove, in order, down to the empty board.
    std::vector<SolvePair> pairs;
    // Positions examined.
    std::uint64_t work = 0;
};

struct UndoAdvice {
    // Winnable: `undos` moves back lies a position that can be won (0: this
    // one). NotWinnable: no position back to the deal can be won.
    SolveVerdict verdict = SolveVerdict::Unknown;
    std::uint32_t undos = 0;
    // Winnable: every pair to remove, in order, from `undos` moves back.
    std::vector<SolvePair> pairs;
    std::uint64_t work = 0;
};

// Decides whether a position can be cleared under the free rule and the
// matching of the board, exactly: a depth-first search over pairs, with a
// table of refuted positions, the moves that cannot hurt taken at once and
// the pairs that free the most tiles tried first. Answers are deterministic:
// the budget counts positions, not time. One solver serves one thread; the
// stop token may be triggered from any other.
class CSolver {
public:
    // About 100 ms of work on a desktop core.
    static constexpr std::uint64_t DEFAULT_BUDGET = 45'000;
    static constexpr int MAX_TILES = TileBits::CAPACITY;

    explicit CSolver(std::uint64_t budget = DEFAULT_BUDGET, int log2TableEntries = 18);

    std::uint64_t Budget() const { return m_budget; }
    void SetBudget(std::uint64_t budget) { m_budget = budget; }
    // The work of plain search before the search starts probing pairings.
    static constexpr std::uint64_t DEFAULT_QUICK_WORK = 3000;
    // The same for the positions further back that FindWinnableUndo halves between.
    static constexpr std::uint64_t ADVICE_QUICK_WORK = 300;
    void SetQuickWork(std::uint64_t work) { m_quickWork = work; }

    // Solves the present tiles of the grid. E_INVALIDARG when it holds more
    // than MAX_TILES tiles; the result is then Unknown.
    [[nodiscard]] HRESULT Solve(const TileGrid& grid, SolveResult& result, std::stop_token stop = {});

    // The fewest undos of the game's history that lead back to a position the
    // solver proves winnable, the one before it proven lost, all within one
    // budget; or the proof that the deal is lost. E_INVALIDARG when the game
    // holds more than MAX_TILES different tiles.
    [[nodiscard]] HRESULT FindWinnableUndo(const CPlayGrid& game, UndoAdvice& advice,
                                           std::stop_token stop = {});

private:
    // Match classes 0..42 as MatchClass gives them; kinds above 42 match nothing.
    static constexpr int UNMATCHABLE = LAST_KIND + 1;
    static constexpr int CLASS_SLOTS = UNMATCHABLE + 1;

    struct Tile {
        std::uint16_t cell; // index into the grid
        std::uint8_t kind;
        std::uint8_t matchClass;
    };
    struct State {
        TileBits present;
        TileBits free;
        std::uint64_t hash = 0;
        int left = 0;
        std::array<std::uint8_t, CLASS_SLOTS> remaining{};
    };
    struct Move {
        std::uint8_t a;
        std::uint8_t b;
        std::int32_t score;
    };

    // Numbers every distinct tile (cell and kind) of the grids and works out
    // which tiles cover, or stand beside, which.
    [[nodiscard]] HRESULT BuildTiles(std::span<const TileGrid> grids);
    State StateOf(const TileGrid& grid) const;
    int FollowMoves(const CPlayGrid& game, std::span<const TileGrid> positions, int won, int lost,
                    std::vector<std::pair<std::uint8_t, std::uint8_t>>& line) const;
    // Takes every pair of the pairing as soon as both its tiles are free;
    // true, with the order taken, when that clears the board.
    bool PlayPairing(const State& start, std::span<const std::int16_t> mate,
                     std::vector<std::pair<std::uint8_t, std::uint8_t>>& line) const;
    // The number of the tile of this kind at this place; -1 when there is none.
    int TileOf(TilePos pos, TileCell cell) const;
    SolveVerdict Run(const State& start, std::stop_token stop);
    void PrepareRun(const State& start);
    bool Search(const State& entry);
    bool TakeSafeMoves(State& s);
    bool TakeWholeClass(State& s, const TileBits& tiles);
    bool RelaxedClearable(const State& s);
    bool Probe(const State& s);
    int AlivePairings(const State& s, int c, std::array<int, 3>& alive, std::uint8_t (&t)[4]) const;
    int ClassToSplit(const State& s) const;
    bool SplitClass(const State& s, int c);
    // One pairing of a class of four, held fixed in one lane of a relaxed pass.
    struct Lane {
        std::array<std::uint8_t, 4> tiles; // two pairs: tiles[0] with [1], [2] with [3]
    };
    // Runs the relaxed pass for up to 63 lanes at once, bit k of each word
    // standing for lane k, lane 0 without a pairing held fixed. The lanes whose
    // pass clears the board.
    std::uint64_t RelaxLanes(const State& s, std::span<const Lane> lanes);
    bool Remove(State& s, int a, int b) const;
    bool IsFree(const TileBits& present, int t) const;
    bool ClassCanFinish(const TileBits& present, int matchClass) const;
    bool Precedes(int p1, int p2, int q1, int q2) const;
    // `chosen`: ruled out by a choice of the search, not found to be implied.
    void Forbid(int a, int b, bool chosen);
    void UndoForbids(std::size_t mark);
    int Score(const State& s, int a, int b) const;
    bool OutOfWork();
    // False when the position has too many ruled-out pairs to be kept.
    bool KeyOf(const State& s, PositionKey& key, std::uint64_t& hash) const;
    std::vector<SolvePair> PathPairs() const;

    std::uint64_t m_budget;
    std::uint64_t m_quickWork = DEFAULT_QUICK_WORK;
    CRefutedTable m_refuted;
    CProbeMemo m_probeMemo;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> m_recalled;

    std::vector<Tile> m_tiles;
    // Side by side, as the relaxed pass reads them together.
    struct Neighbours {
        TileBits cover;
        TileBits left;
        TileBits right;
        // The tiles whose freedom may change when this one goes.
        TileBits dependents;
    };
    std::vector<Neighbours> m_near;
    // The same as lists of tile numbers: m_nearList[m_nearStart[t][k]] up to
    // m_nearStart[t][k + 1], k = 0 for covers, 1 for the left, 2 for the right.
    std::vector<std::array<std::uint16_t, 4>> m_nearStart;
    std::vector<std::uint8_t> m_nearList;
    // Scratch of RelaxLanes: per tile its partners with the lanes they count in.
    struct Partner {
        std::uint8_t tile;
        std::uint64_t lanes;
    };
    std::vector<Partner> m_partners;
    std::vector<std::uint16_t> m_partnerStart;
    std::vector<Lane> m_lanes;
    std::vector<Lane> m_batch;
    std::vector<std::uint8_t> m_doubtful;
    // Of the last relaxed pass: when each tile came free, and when it went.
    std::array<std::uint16_t, TileBits::CAPACITY> m_freedAt{};
    std::array<std::uint16_t, TileBits::CAPACITY> m_takenAt{};
    std::vector<std::uint64_t> m_zobrist;
    std::array<TileBits, CLASS_SLOTS> m_classTiles{};
    std::vector<int> m_classes; // the classes that occur, ascending

    // Of the position a run starts from: every tile that must go before this
    // one (its covers, theirs, and so on), how many tiles lie below a tile,
    // and the partners a tile may still be paired with.
    std::vector<TileBits> m_ancestors;
    std::vector<std::int32_t> m_weight;
    std::vector<TileBits> m_allowed;
    // Pairs ruled out on the way down, undone on the way back.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> m_forbidden;
    std::vector<bool> m_chosen;

    // Search state.
    std::stop_token m_stop;
    std::uint64_t m_work = 0;
    std::uint64_t m_workLimit = 0;
    bool m_aborted = false;
    bool m_probing = false;
    // Per class, the probes of this run that found it without a pairing.
    std::array<std::uint32_t, CLASS_SLOTS> m_conflicts{};
    // Seeds the shuffling of pairs that score alike; 0 for none.
    std::uint64_t m_shuffle = 0;

    std::vector<std::pair<std::uint8_t, std::uint8_t>> m_path;
    std::vector<Move> m_moves;
};
