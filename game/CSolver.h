#pragma once

#include "game/BoardTypes.h"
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
    // About 50 ms of work on a desktop core.
    static constexpr std::uint64_t DEFAULT_BUDGET = 60'000;
    static constexpr int MAX_TILES = TileBits::CAPACITY;

    explicit CSolver(std::uint64_t budget = DEFAULT_BUDGET, int log2TableEntries = 18);

    std::uint64_t Budget() const { return m_budget; }
    void SetBudget(std::uint64_t budget) { m_budget = budget; }

    // Solves the present tiles of the grid. E_INVALIDARG when it holds more
    // than MAX_TILES tiles; the result is then Unknown.
    [[nodiscard]] HRESULT Solve(const TileGrid& grid, SolveResult& result, std::stop_token stop = {});

    // The fewest undos of the game's history that lead back to a position the
    // solver proves winnable, trying 0, 1, 2, ... moves back within one budget.
    // E_INVALIDARG when the game holds more than MAX_TILES different tiles.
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
    SolveVerdict Run(const State& start, std::stop_token stop);
    void PrepareRun(const State& start);
    bool Search(const State& entry);
    bool TakeSafeMoves(State& s);
    bool TakeWholeClass(State& s, const TileBits& tiles);
    // A relaxed pass: tiles left, free, taken, and free ones kept for the end.
    struct Pass {
        TileBits present;
        TileBits free;
        TileBits gone;
        TileBits deferred;
    };
    // When each tile came free and when it was taken in a relaxed pass, and
    // the pass before each take.
    struct Timing {
        std::array<std::uint16_t, TileBits::CAPACITY> freeAt{};
        std::array<std::uint16_t, TileBits::CAPACITY> goneAt{};
        // The latest step a tile could be taken at without freeing any tile later.
        std::array<std::uint16_t, TileBits::CAPACITY> latest{};
        std::array<Pass, TileBits::CAPACITY> before{};
        std::uint16_t steps = 0;
    };
    bool RelaxedClearable(const State& s, Timing* timing = nullptr) const;
    bool Relax(Pass& pass, Timing* timing) const;
    bool Probe(const State& s);
    void FindLatestTakes(const State& s, Timing& timing) const;
    bool Remove(State& s, int a, int b) const;
    bool IsFree(const TileBits& present, int t) const;
    bool ClassCanFinish(const TileBits& present, int matchClass) const;
    bool Precedes(int p1, int p2, int q1, int q2) const;
    void Forbid(int a, int b);
    void UndoForbids(std::size_t mark);
    int Score(const State& s, int a, int b) const;
    bool OutOfWork();
    // False when the position has too many ruled-out pairs to be kept.
    bool KeyOf(const State& s, PositionKey& key, std::uint64_t& hash) const;
    std::vector<SolvePair> PathPairs() const;

    std::uint64_t m_budget;
    CRefutedTable m_refuted;

    std::vector<Tile> m_tiles;
    std::vector<TileBits> m_cover;
    std::vector<TileBits> m_left;
    std::vector<TileBits> m_right;
    // The tiles whose freedom may change when this one goes.
    std::vector<TileBits> m_dependents;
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

    // Search state.
    std::stop_token m_stop;
    std::uint64_t m_work = 0;
    std::uint64_t m_workLimit = 0;
    bool m_aborted = false;
    bool m_probing = false;
    // Seeds the shuffling of pairs that score alike; 0 for none.
    std::uint64_t m_shuffle = 0;
    Timing m_timing;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> m_path;
    std::vector<Move> m_moves;
};
