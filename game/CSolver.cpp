#include "game/CSolver.h"

#include "game/CPlayGrid.h"
#include "game/GridRules.h"

#include <algorithm>

namespace {

constexpr std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// How often the search looks at the stop token.
constexpr std::uint64_t STOP_CHECK_MASK = 255;

// The restarts. Most deals fall to a quick plain search; each restart
// shuffles the order of equal-looking pairs and gets 30 % more work.
// After the quick work the search also probes the pairings of every class,
// which costs more per position but cuts lost branches much earlier.
constexpr std::uint64_t FIRST_SLICE = 300;
constexpr std::uint64_t FIRST_PROBING_SLICE = 500;
// Shuffling weighs about as much as three freed tiles.
constexpr std::uint32_t SHUFFLE = 3000;

// The three ways to pair off four tiles.
constexpr int PAIRINGS_OF_FOUR[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};

constexpr std::uint64_t NextSlice(std::uint64_t slice) {
    return slice + slice * 3 / 10;
}

} // namespace

CSolver::CSolver(std::uint64_t budget, int log2TableEntries)
    : m_budget(budget), m_refuted(log2TableEntries) {}

HRESULT CSolver::Solve(const TileGrid& grid, SolveResult& result, std::stop_token stop) {
    result = {};
    if (const HRESULT hr = BuildTiles(std::span(&grid, 1)); Failed(hr))
        return hr;
    m_refuted.Clear();
    m_conflicts.fill(0);
    m_workLimit = m_budget;
    m_work = 0;
    result.verdict = Run(StateOf(grid), std::move(stop));
    result.work = m_work;
    if (result.verdict == SolveVerdict::Winnable)
        result.pairs = PathPairs();
    return S_OK;
}

// Winnability only grows going back: from k + 1 undos back, redoing the
// move reaches k undos back. So after the position now, the fewest undos are
// found by halving, the deal itself decided only when every position nearer
// is lost; and a winning line of a position stays one for each position the
// player's next moves reach while they are pairs of that line.
HRESULT CSolver::FindWinnableUndo(const CPlayGrid& game, UndoAdvice& advice, std::stop_token stop) {
    advice = {};
    // The positions 0, 1, 2, ... undos back, made by the undo of the rules.
    std::vector<TileGrid> positions;
    positions.reserve(game.moveCount + 1);
    CPlayGrid back = game;
    positions.push_back(back.grid);
    while (back.UndoMove())
        positions.push_back(back.grid);
    // One numbering of the tiles for all of them, so that a position refuted
    // on the way stays refuted for the others.
    if (const HRESULT hr = BuildTiles(positions); Failed(hr))
        return hr;
    m_refuted.Clear();
    m_work = 0;
    m_conflicts.fill(0);
    const std::uint64_t quick = m_quickWork;
    const int deal = static_cast<int>(positions.size()) - 1;
    // Every position up to `lost` undos back is lost, the one `won` back can
    // be won by `line`; -1 and deal + 1 while nothing is known.
    int lost = -1;
    int won = deal + 1;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> line;
    const auto decide = [&](int undos) {
        m_workLimit = m_budget;
        const SolveVerdict verdict = Run(StateOf(positions[static_cast<std::size_t>(undos)]), stop);
        if (verdict == SolveVerdict::NotWinnable)
            lost = std::max(lost, undos);
        if (verdict == SolveVerdict::Winnable) {
            line = m_path;
            won = FollowMoves(game, positions, undos, lost, line);
        }
        return verdict != SolveVerdict::Unknown;
    };
    bool decided = decide(0);
    // The positions further back are often barely lost: probing starts sooner.
    m_quickWork = std::min(m_quickWork, ADVICE_QUICK_WORK);
    while (decided && won - lost > 1 && lost < deal)
        decided = decide(lost + (won - lost) / 2);
    if (lost == deal) {
        advice.verdict = SolveVerdict::NotWinnable;
    } else if (won == lost + 1) {
        advice.verdict = SolveVerdict::Winnable;
        advice.undos = static_cast<std::uint32_t>(won);
        m_path = line;
        advice.pairs = PathPairs();
    }
    advice.work = m_work;
    m_quickWork = quick;
    return S_OK;
}

// Follows the player's moves on from `won` undos back while the winning line
// still clears the board: while the move is a pair of the line, or the line
// with the partners of the move's two tiles swapped clears it. Stops before
// `lost` undos back; the fewest undos reached, with the line from there.
int CSolver::FollowMoves(const CPlayGrid& game, std::span<const TileGrid> positions, int won, int lost,
                         std::vector<std::pair<std::uint8_t, std::uint8_t>>& line) const {
    std::array<std::int16_t, TileBits::CAPACITY> mate{};
    mate.fill(-1);
    for (const auto& [a, b] : line) {
        mate[a] = b;
        mate[b] = a;
    }
    const int deal = static_cast<int>(positions.size()) - 1;
    for (; won - 1 > lost; --won) {
        const MoveRecord& move = game.history[static_cast<std::size_t>(deal - won)];
        const int a = TileOf(move.first, move.firstCell);
        const int b = TileOf(move.second, move.secondCell);
        if (a < 0 || b < 0)
            break;
        const std::size_t ua = static_cast<std::size_t>(a);
        const std::size_t ub = static_cast<std::size_t>(b);
        if (mate[ua] == b) {
            std::erase_if(line, [&](const auto& pair) { return pair.first == a || pair.first == b; });
        } else {
            const int a2 = mate[ua];
            const int b2 = mate[ub];
            if (a2 < 0 || b2 < 0)
                break;
            mate[static_cast<std::size_t>(a2)] = static_cast<std::int16_t>(b2);
            mate[static_cast<std::size_t>(b2)] = static_cast<std::int16_t>(a2);
            mate[ua] = static_cast<std::int16_t>(b);
            mate[ub] = static_cast<std::int16_t>(a);
            if (!PlayPairing(StateOf(positions[static_cast<std::size_t>(won - 1)]), mate, line))
                break;
        }
        mate[ua] = mate[ub] = -1;
    }
    return won;
}

bool CSolver::PlayPairing(const State& start, std::span<const std::int16_t> mate,
                          std::vector<std::pair<std::uint8_t, std::uint8_t>>& line) const {
    State s = start;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> order;
    for (bool took = true; took && s.left > 0;) {
        took = false;
        const TileBits free = s.free;
        free.ForEach([&](int t) {
            const int m = mate[static_cast<std::size_t>(t)];
            if (m <= t || !s.free.Test(t) || !s.free.Test(m))
                return;
            (void)Remove(s, t, m);
            order.emplace_back(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(m));
            took = true;
        });
    }
    if (s.left != 0)
        return false;
    line = std::move(order);
    return true;
}

int CSolver::TileOf(TilePos pos, TileCell cell) const {
    if (!pos.IsInGrid())
        return -1;
    const auto index = static_cast<std::uint16_t>(TileGrid::Index(pos.x, pos.y, pos.z));
    for (std::size_t t = 0; t < m_tiles.size(); ++t) {
        if (m_tiles[t].cell == index && m_tiles[t].kind == cell.Kind())
            return static_cast<int>(t);
    }
    return -1;
}

HRESULT CSolver::BuildTiles(std::span<const TileGrid> grids) {
    m_tiles.clear();
    // The first tile at each cell; tiles of other kinds at the same cell (a
    // history that disagrees with the board) follow in `next`.
    std::array<std::int16_t, GRID_CELLS> first;
    first.fill(-1);
    std::vector<std::int16_t> next;
    for (const TileGrid& grid : grids) {
        for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
            if (!grid.cells[cell].IsPresent())
                continue;
            const auto kind = static_cast<std::uint8_t>(grid.cells[cell].Kind());
            bool known = false;
            for (int t = first[cell]; t >= 0 && !known; t = next[static_cast<std::size_t>(t)])
                known = m_tiles[static_cast<std::size_t>(t)].kind == kind;
            if (known)
                continue;
            if (m_tiles.size() == MAX_TILES)
                return E_INVALIDARG;
            const auto matchClass =
                static_cast<std::uint8_t>(kind <= LAST_KIND ? MatchClass(kind) : UNMATCHABLE);
            // New tiles go to the end of the cell's chain, so numbering follows scan order.
            const auto index = static_cast<std::int16_t>(m_tiles.size());
            m_tiles.push_back({static_cast<std::uint16_t>(cell), kind, matchClass});
            next.push_back(-1);
            std::int16_t* link = &first[cell];
            while (*link >= 0)
                link = &next[static_cast<std::size_t>(*link)];
            *link = index;
        }
    }

    const std::size_t n = m_tiles.size();
    m_near.assign(n, {});
    m_nearStart.assign(n, {});
    m_nearList.clear();
    m_zobrist.resize(n);
    m_classTiles.fill({});
    const auto addAt = [&](TileBits& set, int x, int y, int z) {
        if (x < 0 || x >= GRID_WIDTH || y < 0 || y >= GRID_HEIGHT || z >= GRID_LAYERS)
            return;
        for (int t = first[TileGrid::Index(x, y, z)]; t >= 0; t = next[static_cast<std::size_t>(t)])
            set.Set(t);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const TilePos p = TileGrid::PosOf(m_tiles[i].cell);
        for (int d = -1; d <= 1; ++d) {
            for (int e = -1; e <= 1; ++e)
                addAt(m_near[i].cover, p.x + d, p.y + e, p.z + 1);
            addAt(m_near[i].left, p.x - 2, p.y + d, p.z);
            addAt(m_near[i].right, p.x + 2, p.y + d, p.z);
        }
        (m_near[i].cover | m_near[i].left | m_near[i].right).ForEach([&](int j) {
            m_near[static_cast<std::size_t>(j)].dependents.Set(static_cast<int>(i));
        });
        m_zobrist[i] = SplitMix(i + 1);
        auto& start = m_nearStart[i];
        const TileBits* sets[] = {&m_near[i].cover, &m_near[i].left, &m_near[i].right};
        for (std::size_t k = 0; k < 3; ++k) {
            start[k] = static_cast<std::uint16_t>(m_nearList.size());
            sets[k]->ForEach([&](int j) { m_nearList.push_back(static_cast<std::uint8_t>(j)); });
        }
        start[3] = static_cast<std::uint16_t>(m_nearList.size());
        m_classTiles[m_tiles[i].matchClass].Set(static_cast<int>(i));
    }
    m_classes.clear();
    for (int c = 0; c < CLASS_SLOTS; ++c) {
        if (m_classTiles[c].Any())
            m_classes.push_back(c);
    }
    return S_OK;
}

CSolver::State CSolver::StateOf(const TileGrid& grid) const {
    State s;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const TileCell cell = grid.cells[m_tiles[i].cell];
        if (cell.IsPresent() && cell.Kind() == m_tiles[i].kind) {
            s.present.Set(static_cast<int>(i));
            s.hash ^= m_zobrist[i];
            ++s.left;
            ++s.remaining[m_tiles[i].matchClass];
        }
    }
    s.present.ForEach([&](int t) {
        if (IsFree(s.present, t))
            s.free.Set(t);
    });
    return s;
}

void CSolver::PrepareRun(const State& start) {
    const std::size_t n = m_tiles.size();
    // Chains of covers through tiles present now: a tile can only come free
    // after every tile above it in such a chain is gone.
    m_ancestors.assign(n, {});
    m_weight.assign(n, 0);
    for (int z = GRID_LAYERS - 1; z >= 0; --z) {
        start.present.ForEach([&](int i) {
            const std::size_t u = static_cast<std::size_t>(i);
            if (TileGrid::PosOf(m_tiles[u].cell).z != z)
                return;
            TileBits all = m_near[u].cover & start.present;
            (m_near[u].cover & start.present).ForEach([&](int j) {
                all |= m_ancestors[static_cast<std::size_t>(j)];
            });
            m_ancestors[u] = all;
            all.ForEach([&](int j) { ++m_weight[static_cast<std::size_t>(j)]; });
        });
    }
    // Two tiles of a class can be paired unless one lies above the other.
    m_allowed.assign(n, {});
    start.present.ForEach([&](int i) {
        const std::size_t u = static_cast<std::size_t>(i);
        TileBits mates = (m_classTiles[m_tiles[u].matchClass] & start.present).Without(m_ancestors[u]);
        mates.Reset(i);
        mates.ForEach([&](int j) {
            if (!m_ancestors[static_cast<std::size_t>(j)].Test(i))
                m_allowed[u].Set(j);
        });
    });
    m_forbidden.clear();
    m_chosen.clear();
}

SolveVerdict CSolver::Run(const State& start, std::stop_token stop) {
    m_stop = std::move(stop);
    m_aborted = false;
    m_path.clear();
    m_moves.clear();
    PrepareRun(start);
    for (const int c : m_classes) {
        if (!ClassCanFinish(start.present, c))
            return SolveVerdict::NotWinnable;
    }
    // Positions refuted in one restart stay refuted in the next.
    m_probeMemo.Clear();
    const std::uint64_t end = m_workLimit;
    const std::uint64_t quickEnd = std::min(end, m_work + m_quickWork);
    std::uint64_t slice = FIRST_SLICE;
    m_probing = false;
    for (std::uint64_t restart = 0;; ++restart) {
        m_shuffle = restart == 0 ? 0 : SplitMix(restart);
        m_workLimit = std::min(m_probing ? end : quickEnd, m_work + slice);
        m_aborted = false;
        m_path.clear();
        m_moves.clear();
        const bool won = Search(start);
        m_workLimit = end;
        if (won)
            return SolveVerdict::Winnable;
        if (!m_aborted)
            return SolveVerdict::NotWinnable;
        if (m_work >= end || m_stop.stop_requested())
            return SolveVerdict::Unknown;
        if (!m_probing && m_work >= quickEnd) {
            m_probing = true;
            slice = FIRST_PROBING_SLICE;
        } else {
            slice = NextSlice(slice);
        }
    }
}

bool CSolver::OutOfWork() {
    if (m_work >= m_workLimit || ((m_work & STOP_CHECK_MASK) == 0 && m_stop.stop_requested()))
        m_aborted = true;
    ++m_work;
    return m_aborted;
}

void CSolver::Forbid(int a, int b, bool chosen) {
    m_allowed[static_cast<std::size_t>(a)].Reset(b);
    m_allowed[static_cast<std::size_t>(b)].Reset(a);
    m_forbidden.emplace_back(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b));
    m_chosen.push_back(chosen);
}

void CSolver::UndoForbids(std::size_t mark) {
    while (m_forbidden.size() > mark) {
        const auto [a, b] = m_forbidden.back();
        m_allowed[a].Set(b);
        m_allowed[b].Set(a);
        m_forbidden.pop_back();
        m_chosen.pop_back();
    }
}

// The search never fixes an order of moves, only which tiles pair up: once
// the pairs are chosen, any order that takes a pair as soon as both tiles are
// free clears the board if any order does, since taking tiles away never
// blocks a free one. So at each position one class is chosen, and either two
// of its free tiles go now, or none of its free tiles may pair with each other.
bool CSolver::Search(const State& entry) {
    if (OutOfWork())
        return false;
    const std::size_t pathMark = m_path.size();
    const std::size_t forbidMark = m_forbidden.size();
    State s = entry;
    bool lost = !TakeSafeMoves(s);
    if (!lost && s.left == 0)
        return true;
    // Ruled-out pairs change what a position allows: they are part of the key.
    PositionKey key;
    std::uint64_t hash = 0;
    const bool keyed = !lost && KeyOf(s, key, hash);
    if (keyed && m_refuted.Contains(key, hash))
        lost = true;
    // Lost without any pair ruled out is lost with some ruled out as well.
    if (!lost && key.ruledOut[0] != 0xFF) {
        PositionKey plain;
        plain.present = s.present;
        plain.ruledOut.fill(0xFF);
        if (m_refuted.Contains(plain, s.hash))
            lost = true;
    }
    if (!lost && !RelaxedClearable(s))
        lost = true;
    if (!lost && m_probing) {
        if (keyed && m_probeMemo.Recall(key, hash, m_recalled)) {
            for (const auto& [a, b] : m_recalled) {
                if (m_allowed[a].Test(b))
                    Forbid(a, b, false);
            }
        } else {
            const std::size_t mark = m_forbidden.size();
            lost = !Probe(s);
            if (!lost && keyed)
                m_probeMemo.Remember(key, hash, std::span(m_forbidden).subspan(mark));
        }
    }

    // Probing restarts first fix how the classes of four pair off, one class
    // at a time, so that each lane of the probes below sees those choices.
    const int split = !lost && m_probing ? ClassToSplit(s) : -1;
    if (split >= 0) {
        if (SplitClass(s, split))
            return true;
        lost = true;
    }

    int best = -1;
    int bestAlternatives = 0;
    std::int32_t bestScore = 0;
    if (!lost) {
        for (const int c : m_classes) {
            const TileBits freeOfClass = s.free & m_classTiles[static_cast<std::size_t>(c)];
            if (freeOfClass.Count() < 2)
                continue;
            int pairs = 0;
            std::int32_t top = -1;
            freeOfClass.ForEach([&](int a) {
                (m_allowed[static_cast<std::size_t>(a)] & freeOfClass).ForEach([&](int b) {
                    if (b > a) {
                        ++pairs;
                        top = std::max(top, Score(s, a, b));
                    }
                });
            });
            if (pairs == 0)
                continue;
            // The class with the fewest choices; of those, the best pair.
            if (best < 0 || pairs < bestAlternatives || (pairs == bestAlternatives && top > bestScore)) {
                best = c;
                bestAlternatives = pairs;
                bestScore = top;
            }
        }
        lost = best < 0;
    }

    if (!lost) {
        const TileBits freeOfClass = s.free & m_classTiles[static_cast<std::size_t>(best)];
        const std::size_t movesMark = m_moves.size();
        freeOfClass.ForEach([&](int a) {
            (m_allowed[static_cast<std::size_t>(a)] & freeOfClass).ForEach([&](int b) {
                if (b > a)
                    m_moves.push_back(
                        {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), Score(s, a, b)});
            });
        });
        std::stable_sort(m_moves.begin() + static_cast<std::ptrdiff_t>(movesMark), m_moves.end(),
                         [](const Move& x, const Move& y) { return x.score > y.score; });
        const std::size_t movesEnd = m_moves.size();
        for (std::size_t m = movesMark; m < movesEnd && !m_aborted; ++m) {
            const Move move = m_moves[m];
            State child = s;
            if (!Remove(child, move.a, move.b))
                continue;
            m_path.emplace_back(move.a, move.b);
            if (Search(child))
                return true;
            m_path.pop_back();
        }
        m_moves.resize(movesMark);

        // Or no two of these free tiles pair up: each waits for a tile still blocked.
        if (!m_aborted) {
            freeOfClass.ForEach([&](int a) {
                (m_allowed[static_cast<std::size_t>(a)] & freeOfClass).ForEach([&](int b) {
                    if (b > a)
                        Forbid(a, b, true);
                });
            });
            bool possible = ClassCanFinish(s.present, best);
            freeOfClass.ForEach([&](int a) {
                possible = possible && m_allowed[static_cast<std::size_t>(a)].Intersects(s.present);
            });
            if (possible && Search(s))
                return true;
        }
    }
    UndoForbids(forbidMark);
    m_path.resize(pathMark);
    if (!m_aborted && keyed)
        m_refuted.Insert(key, hash);
    return false;
}

// The pairings of a class of four that the ruled-out pairs still allow, and
// the class's tiles.
int CSolver::AlivePairings(const State& s, int c, std::array<int, 3>& alive, std::uint8_t (&t)[4]) const {
    int n = 0;
    (s.present & m_classTiles[static_cast<std::size_t>(c)]).ForEach([&](int i) {
        t[n++] = static_cast<std::uint8_t>(i);
    });
    int count = 0;
    for (int p = 0; p < 3; ++p) {
        const auto& q = PAIRINGS_OF_FOUR[p];
        if (m_allowed[t[q[0]]].Test(t[q[1]]) && m_allowed[t[q[2]]].Test(t[q[3]]))
            alive[static_cast<std::size_t>(count++)] = p;
    }
    return count;
}

// Of the classes of four with at least two pairings left, the one that ran
// out of pairings in the most probes of this run for each pairing it has
// left: the deadlocks of a lost deal keep coming back to the same few classes,
// and fixing those first refutes it soon. Ties go to the fewest pairings
// left, then to the most free tiles. -1 when there is none.
int CSolver::ClassToSplit(const State& s) const {
    int best = -1;
    std::uint32_t bestConflicts = 0;
    int bestAlive = 4;
    int bestFree = -1;
    for (const int c : m_classes) {
        const std::size_t u = static_cast<std::size_t>(c);
        if (c == UNMATCHABLE || s.remaining[u] != 4)
            continue;
        std::array<int, 3> alive{};
        std::uint8_t t[4];
        const int n = AlivePairings(s, c, alive, t);
        if (n < 2)
            continue;
        const int freeTiles = (s.free & m_classTiles[u]).Count();
        // conflicts / n against bestConflicts / bestAlive, without division.
        const auto n32 = static_cast<std::uint32_t>(n);
        const auto best32 = static_cast<std::uint32_t>(bestAlive);
        const std::uint64_t mine = std::uint64_t{m_conflicts[u]} * best32;
        const std::uint64_t theirs = std::uint64_t{bestConflicts} * n32;
        if (best < 0 || mine > theirs ||
            (mine == theirs && (n < bestAlive || (n == bestAlive && freeTiles > bestFree)))) {
            best = c;
            bestConflicts = m_conflicts[u];
            bestAlive = n;
            bestFree = freeTiles;
        }
    }
    return best;
}

// Tries each pairing of the class in turn, the others ruled out; pairings
// that can take a pair now, and free the most, first.
bool CSolver::SplitClass(const State& s, int c) {
    std::array<int, 3> alive{};
    std::uint8_t t[4];
    const int n = AlivePairings(s, c, alive, t);
    std::array<std::pair<std::int32_t, int>, 3> order{};
    for (int k = 0; k < n; ++k) {
        const auto& q = PAIRINGS_OF_FOUR[alive[static_cast<std::size_t>(k)]];
        std::int32_t value = std::max(Score(s, t[q[0]], t[q[1]]), Score(s, t[q[2]], t[q[3]]));
        if ((s.free.Test(t[q[0]]) && s.free.Test(t[q[1]])) || (s.free.Test(t[q[2]]) && s.free.Test(t[q[3]])))
            value += 1 << 20;
        order[static_cast<std::size_t>(k)] = {value, alive[static_cast<std::size_t>(k)]};
    }
    std::stable_sort(order.begin(), order.begin() + n,
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (int k = 0; k < n && !m_aborted; ++k) {
        const std::size_t mark = m_forbidden.size();
        for (int other = 0; other < 3; ++other) {
            if (other == order[static_cast<std::size_t>(k)].second)
                continue;
            const auto& q = PAIRINGS_OF_FOUR[other];
            for (int h = 0; h < 4; h += 2) {
                const int a = t[q[h]], b = t[q[h + 1]];
                if (m_allowed[static_cast<std::size_t>(a)].Test(b))
                    Forbid(a, b, true);
            }
        }
        if (Search(s))
            return true;
        UndoForbids(mark);
    }
    return false;
}

bool CSolver::KeyOf(const State& s, PositionKey& key, std::uint64_t& hash) const {
    key.present = s.present;
    key.ruledOut.fill(0xFF);
    hash = s.hash;
    std::size_t n = 0;
    // Pairs that probing ruled out follow from the rest of the key, so they
    // stay out of it: the same position reached by another way is found.
    for (std::size_t f = 0; f < m_forbidden.size(); ++f) {
        auto [a, b] = m_forbidden[f];
        if (!m_chosen[f] || !s.present.Test(a) || !s.present.Test(b))
            continue;
        if (n == PositionKey::MAX_RULED_OUT)
            return false;
        if (a > b)
            std::swap(a, b);
        // Insertion sort: the key must not depend on the order of ruling out.
        std::size_t i = n++;
        while (i > 0 && (key.ruledOut[2 * i - 2] > a ||
                         (key.ruledOut[2 * i - 2] == a && key.ruledOut[2 * i - 1] > b))) {
            key.ruledOut[2 * i] = key.ruledOut[2 * i - 2];
            key.ruledOut[2 * i + 1] = key.ruledOut[2 * i - 1];
            --i;
        }
        key.ruledOut[2 * i] = a;
        key.ruledOut[2 * i + 1] = b;
        hash ^= SplitMix((static_cast<std::uint64_t>(a) << 8 | b) + 0x10000);
    }
    return true;
}

int CSolver::Score(const State& s, int a, int b) const {
    TileBits after = s.present;
    after.Reset(a);
    after.Reset(b);
    const TileBits touched =
        ((m_near[static_cast<std::size_t>(a)].dependents | m_near[static_cast<std::size_t>(b)].dependents) &
         after)
            .Without(s.free);
    int freed = 0;
    touched.ForEach([&](int u) { freed += IsFree(after, u) ? 1 : 0; });
    const std::uint64_t pair = static_cast<std::uint64_t>(a) << 8 | static_cast<std::uint64_t>(b);
    const auto shuffle = m_shuffle == 0 ? 0 : static_cast<int>(SplitMix(m_shuffle ^ pair) % SHUFFLE);
    return freed * 1024 + m_weight[static_cast<std::size_t>(a)] + m_weight[static_cast<std::size_t>(b)] +
           shuffle;
}

// Moves that never hurt: a class whose present tiles are all free goes at
// once (in any pairing the ruled-out pairs allow), and so does a free tile
// whose only possible partner is free. Any winning order can take those
// pairs first. False when a class is found that can never be paired off.
bool CSolver::TakeSafeMoves(State& s) {
    for (bool took = true; took;) {
        took = false;
        for (const int c : m_classes) {
            const TileBits tiles = s.present & m_classTiles[static_cast<std::size_t>(c)];
            const TileBits freeOfClass = tiles & s.free;
            if (!freeOfClass.Any())
                continue;
            if (freeOfClass == tiles) {
                if (!TakeWholeClass(s, tiles))
                    return false;
                took = true;
                continue;
            }
            bool stuck = false;
            freeOfClass.ForEach([&](int a) {
                if (stuck || !s.present.Test(a))
                    return;
                const TileBits partners = m_allowed[static_cast<std::size_t>(a)] & s.present;
                const int n = partners.Count();
                if (n == 0) {
                    stuck = true;
                    return;
                }
                if (n != 1 || !partners.Intersects(s.free))
                    return;
                int b = -1;
                partners.ForEach([&](int t) { b = t; });
                if (!Remove(s, a, b))
                    stuck = true;
                m_path.emplace_back(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b));
                took = true;
            });
            if (stuck)
                return false;
        }
    }
    return true;
}

// Pairs off a class whose present tiles are all free, in a pairing the
// ruled-out pairs allow; false when there is none.
bool CSolver::TakeWholeClass(State& s, const TileBits& tiles) {
    int t[TileBits::CAPACITY];
    int n = 0;
    tiles.ForEach([&](int i) { t[n++] = i; });
    if (n % 2 != 0)
        return false;
    // mate[i]: the partner of t[i] in the pairing being built.
    std::vector<int> mate(static_cast<std::size_t>(n), -1);
    const auto allowed = [&](int i, int j) { return m_allowed[static_cast<std::size_t>(t[i])].Test(t[j]); };
    const auto match = [&](auto& self) -> bool {
        int i = 0;
        while (i < n && mate[static_cast<std::size_t>(i)] >= 0)
            ++i;
        if (i == n)
            return true;
        for (int j = i + 1; j < n; ++j) {
            if (mate[static_cast<std::size_t>(j)] >= 0 || !allowed(i, j))
                continue;
            mate[static_cast<std::size_t>(i)] = j;
            mate[static_cast<std::size_t>(j)] = i;
            if (self(self))
                return true;
            mate[static_cast<std::size_t>(i)] = mate[static_cast<std::size_t>(j)] = -1;
        }
        return false;
    };
    if (!match(match))
        return false;
    for (int i = 0; i < n; ++i) {
        const int j = mate[static_cast<std::size_t>(i)];
        if (j > i) {
            Remove(s, t[i], t[j]);
            m_path.emplace_back(static_cast<std::uint8_t>(t[i]), static_cast<std::uint8_t>(t[j]));
        }
    }
    return true;
}

bool CSolver::Remove(State& s, int a, int b) const {
    const std::size_t ua = static_cast<std::size_t>(a);
    const std::size_t ub = static_cast<std::size_t>(b);
    s.present.Reset(a);
    s.present.Reset(b);
    s.free.Reset(a);
    s.free.Reset(b);
    s.hash ^= m_zobrist[ua] ^ m_zobrist[ub];
    s.left -= 2;
    const int c = m_tiles[ua].matchClass;
    s.remaining[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(s.remaining[static_cast<std::size_t>(c)] - 2);
    const TileBits touched = ((m_near[ua].dependents | m_near[ub].dependents) & s.present).Without(s.free);
    touched.ForEach([&](int t) {
        if (IsFree(s.present, t))
            s.free.Set(t);
    });
    return ClassCanFinish(s.present, c);
}

bool CSolver::IsFree(const TileBits& present, int t) const {
    const std::size_t u = static_cast<std::size_t>(t);
    return !m_near[u].cover.Intersects(present) &&
           (!m_near[u].left.Intersects(present) || !m_near[u].right.Intersects(present));
}

// Pair p must go before pair q when a tile of p lies above a tile of q.
bool CSolver::Precedes(int p1, int p2, int q1, int q2) const {
    const TileBits& a = m_ancestors[static_cast<std::size_t>(q1)];
    const TileBits& b = m_ancestors[static_cast<std::size_t>(q2)];
    return a.Test(p1) || a.Test(p2) || b.Test(p1) || b.Test(p2);
}

// False when the class's present tiles can never all be paired off: an odd
// count, a tile that matches nothing, or two or four tiles that can only be
// paired with a tile lying above them (or in a pair ruled out).
bool CSolver::ClassCanFinish(const TileBits& present, int matchClass) const {
    const TileBits tiles = present & m_classTiles[static_cast<std::size_t>(matchClass)];
    const int r = tiles.Count();
    if (r == 0)
        return true;
    if (matchClass == UNMATCHABLE || r % 2 != 0)
        return false;
    if (r != 2 && r != 4)
        return true;
    int t[4] = {};
    int n = 0;
    tiles.ForEach([&](int i) { t[n++] = i; });
    const auto allowed = [&](int a, int b) { return m_allowed[static_cast<std::size_t>(a)].Test(b); };
    if (r == 2)
        return allowed(t[0], t[1]);
    for (const auto& p : PAIRINGS_OF_FOUR) {
        const int a = t[p[0]], b = t[p[1]], c = t[p[2]], d = t[p[3]];
        if (allowed(a, b) && allowed(c, d) && !(Precedes(a, b, c, d) && Precedes(c, d, a, b)))
            return true;
    }
    return false;
}

// A necessary condition: take away, over and over, every free tile that has a
// possible partner free or already taken away in this pass. The pairs of any
// winning order fit inside this, so a tile left over proves the position lost.
// Notes when each tile came free and went, for the probing that follows.
bool CSolver::RelaxedClearable(const State& start) {
    TileBits present = start.present;
    TileBits free = start.free;
    TileBits gone;
    std::uint16_t clock = 0;
    // Tiles to look at: every free one, then each tile that comes free and the
    // free partners of each tile taken.
    int queue[TileBits::CAPACITY];
    int n = 0;
    TileBits queued = free;
    queued.ForEach([&](int t) {
        queue[n++] = t;
        m_freedAt[static_cast<std::size_t>(t)] = 0;
    });
    const auto push = [&](int t) {
        if (!queued.Test(t)) {
            queued.Set(t);
            queue[n++] = t;
        }
    };
    while (n > 0) {
        const int t = queue[--n];
        queued.Reset(t);
        const std::size_t u = static_cast<std::size_t>(t);
        if (!m_allowed[u].Intersects(free | gone))
            continue;
        present.Reset(t);
        free.Reset(t);
        gone.Set(t);
        m_takenAt[u] = ++clock;
        (m_allowed[u] & free).ForEach(push);
        (m_near[u].dependents & present).Without(free).ForEach([&](int d) {
            if (!IsFree(present, d))
                return;
            free.Set(d);
            m_freedAt[static_cast<std::size_t>(d)] = clock;
            push(d);
        });
    }
    return !present.Any();
}

std::uint64_t CSolver::RelaxLanes(const State& s, std::span<const Lane> lanes) {
    const std::size_t n = m_tiles.size();
    const std::uint64_t all = lanes.size() >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << lanes.size()) - 1;
    // Each tile's possible partners; a lane that holds the tile's class to a
    // pairing counts only the tile's mate in it.
    m_partners.clear();
    m_partnerStart.assign(n + 1, 0);
    for (std::size_t t = 0; t < n; ++t) {
        m_partnerStart[t] = static_cast<std::uint16_t>(m_partners.size());
        if (s.present.Test(static_cast<int>(t)))
            (m_allowed[t] & s.present).ForEach([&](int u) {
                m_partners.push_back({static_cast<std::uint8_t>(u), all});
            });
    }
    m_partnerStart[n] = static_cast<std::uint16_t>(m_partners.size());
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        const std::uint64_t bit = std::uint64_t{2} << k;
        for (std::size_t h = 0; h < 4; ++h) {
            const std::size_t v = lanes[k].tiles[h];
            const std::uint8_t mate = lanes[k].tiles[h ^ 1];
            for (std::size_t p = m_partnerStart[v]; p < m_partnerStart[v + 1]; ++p) {
                if (m_partners[p].tile != mate)
                    m_partners[p].lanes &= ~bit;
            }
        }
    }

    std::array<std::uint64_t, TileBits::CAPACITY> present{}, free{}, gone{}, take{};
    s.present.ForEach([&](int t) {
        present[static_cast<std::size_t>(t)] = all;
        free[static_cast<std::size_t>(t)] = s.free.Test(t) ? all : 0;
    });
    const auto any = [&](std::size_t t, std::size_t k) {
        std::uint64_t w = 0;
        for (std::size_t i = m_nearStart[t][k]; i < m_nearStart[t][k + 1]; ++i)
            w |= present[m_nearList[i]];
        return w;
    };
    // Only a tile that came free, or whose partner did, can be taken next;
    // only a tile beside or below one taken can come free.
    TileBits check = s.present;
    for (;;) {
        TileBits taking;
        check.ForEach([&](int i) {
            const std::size_t t = static_cast<std::size_t>(i);
            std::uint64_t support = 0;
            for (std::size_t p = m_partnerStart[t]; p < m_partnerStart[t + 1]; ++p) {
                const std::size_t u = m_partners[p].tile;
                support |= (free[u] | gone[u]) & m_partners[p].lanes;
            }
            take[t] = free[t] & support;
            if (take[t] != 0)
                taking.Set(i);
        });
        if (!taking.Any())
            break;
        TileBits near;
        taking.ForEach([&](int i) {
            const std::size_t t = static_cast<std::size_t>(i);
            present[t] &= ~take[t];
            free[t] &= ~take[t];
            gone[t] |= take[t];
            near |= m_near[t].dependents;
        });
        check = {};
        (near & s.present).ForEach([&](int i) {
            const std::size_t t = static_cast<std::size_t>(i);
            if (free[t] == present[t])
                return;
            const std::uint64_t now = present[t] & ~any(t, 0) & ~(any(t, 1) & any(t, 2));
            if (now == free[t])
                return;
            free[t] = now;
            check.Set(i);
            check |= m_allowed[t] & s.present;
        });
    }
    std::uint64_t left = 0;
    s.present.ForEach([&](int t) { left |= present[static_cast<std::size_t>(t)]; });
    return all & ~left;
}

// Tries each pairing of each class of four on its own, many at once: a
// pairing under which even the relaxed pass cannot clear the board is ruled
// out. Runs right after a relaxed pass that cleared the position. False when
// a class has no pairing left.
bool CSolver::Probe(const State& s) {
    m_lanes.clear();
    for (const int c : m_classes) {
        const TileBits tiles = s.present & m_classTiles[static_cast<std::size_t>(c)];
        if (tiles.Count() != 4)
            continue;
        std::uint8_t t[4] = {};
        int n = 0;
        tiles.ForEach([&](int i) { t[n++] = static_cast<std::uint8_t>(i); });
        for (const auto& p : PAIRINGS_OF_FOUR) {
            const Lane lane{{t[p[0]], t[p[1]], t[p[2]], t[p[3]]}};
            if (m_allowed[lane.tiles[0]].Test(lane.tiles[1]) && m_allowed[lane.tiles[2]].Test(lane.tiles[3]))
                m_lanes.push_back(lane);
        }
    }
    // A pairing that each of its tiles' mates was free for when the last
    // relaxed pass took the tile clears in that same order: only the others
    // need a pass of their own.
    std::array<bool, 3 * CLASS_SLOTS> clears{};
    m_doubtful.clear();
    for (std::size_t k = 0; k < m_lanes.size(); ++k) {
        const auto& t = m_lanes[k].tiles;
        bool follows = true;
        for (std::size_t h = 0; h < 4; ++h)
            follows = follows && m_freedAt[t[h ^ 1]] < m_takenAt[t[h]];
        clears[k] = follows;
        if (!follows)
            m_doubtful.push_back(static_cast<std::uint8_t>(k));
    }
    for (std::size_t from = 0; from < m_doubtful.size(); from += 63) {
        const std::size_t size = std::min<std::size_t>(63, m_doubtful.size() - from);
        m_batch.clear();
        for (std::size_t k = from; k < from + size; ++k)
            m_batch.push_back(m_lanes[m_doubtful[k]]);
        const std::uint64_t cleared = RelaxLanes(s, m_batch);
        // About the time of a few positions per four lanes.
        m_work += 1 + size / 4;
        for (std::size_t k = 0; k < size; ++k)
            clears[m_doubtful[from + k]] = (cleared >> (k + 1) & 1) != 0;
    }
    // Rule out the failed pairings; a class whose pairings all failed is lost.
    std::size_t k = 0;
    while (k < m_lanes.size()) {
        const int c = m_tiles[m_lanes[k].tiles[0]].matchClass;
        int alive = 0;
        for (; k < m_lanes.size() && m_tiles[m_lanes[k].tiles[0]].matchClass == c; ++k) {
            if (clears[k]) {
                ++alive;
                continue;
            }
            Forbid(m_lanes[k].tiles[0], m_lanes[k].tiles[1], false);
            Forbid(m_lanes[k].tiles[2], m_lanes[k].tiles[3], false);
        }
        if (alive == 0) {
            ++m_conflicts[static_cast<std::size_t>(c)];
            return false;
        }
    }
    return true;
}

std::vector<SolvePair> CSolver::PathPairs() const {
    std::vector<SolvePair> pairs;
    pairs.reserve(m_path.size());
    for (const auto& [a, b] : m_path)
        pairs.push_back({TileGrid::PosOf(m_tiles[a].cell), TileGrid::PosOf(m_tiles[b].cell)});
    return pairs;
}
