// Plans where a headless script run taps: deals the board that a run with
// --seed S deals first, on the given layout, finds a line of play (one that
// clears the board, or one that runs out of moves early), and prints the
// points of the tiles to tap. The script runner turns them into taps. S is the
// first seed from SEED on whose deal such a line was found.
//
// usage: jw_plan_game SEED LAYOUT portrait|landscape win|nomoves
//   LAYOUT is *default* (the built-in layout) or a layout file.
// Output, one item a line, points in 1/96 inch on the logical screen:
//   seed S             the seed the run is to be started with
//   moves N            the number of moves of the plan
//   point NAME X Y     pKa and pKb: the two tiles of move K, as tapped then;
//                      lasta and lastb: those of the last move; beside: no
//                      tile there; blocked: a tile that is not free at the
//                      deal; other: a free tile that does not match p1a at
//                      the deal; stuck (nomoves): a free tile at the end

// The exit status is 1 when no such line of play was found.

#include "content/LayoutFile.h"
#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "platform/Rotation.h"
#include "screens/BoardGeometry.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Move {
    TilePos a;
    TilePos b;
};

// The design screen of a handheld: 240 x 320, lying or upright.
BoardGeometry GeometryFor(bool portrait, const TileGrid& layout) {
    const TileMetrics metrics = portrait ? TileMetrics{24, 18, 4} : TileMetrics{18, 24, 4};
    return BoardGeometry::Centred(metrics, portrait, portrait ? 240 : 320, portrait ? 320 : 240,
                                  ExtentX(layout), ExtentY(layout));
}

// A point of the face of p at which the hit test finds p: the centre when it
// can, else the first face pixel that does.
std::optional<Point> PointOf(const BoardGeometry& geometry, const TileGrid& grid, TilePos p) {
    const Rect face = geometry.FaceRect(p);
    const Point centre{(face.left + face.right) / 2, (face.top + face.bottom) / 2};
    if (geometry.HitTest(grid, centre.x, centre.y) == p)
        return centre;
    for (std::int32_t y = face.top; y < face.bottom; ++y)
        for (std::int32_t x = face.left; x < face.right; ++x)
            if (geometry.HitTest(grid, x, y) == p)
                return Point{x, y};
    return std::nullopt;
}

std::vector<TilePos> FreeTiles(const TileGrid& grid) {
    std::vector<TilePos> free;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (grid.cells[i].IsPresent() && IsTileFree(grid, p))
            free.push_back(p);
    }
    return free;
}

std::vector<Move> MovesOf(const TileGrid& grid) {
    const std::vector<TilePos> free = FreeTiles(grid);
    std::vector<Move> moves;
    for (std::size_t i = 0; i < free.size(); ++i)
        for (std::size_t j = i + 1; j < free.size(); ++j)
            if (TilesMatch(grid.At(free[i]), grid.At(free[j])))
                moves.push_back({free[i], free[j]});
    return moves;
}

// The tiles taken off so far, by their place in the deal's scan order.
using Removed = std::bitset<kTilesPerGame>;

// A depth-first search for a line that clears the board. It takes a class
// whose tiles are all free at once, else tries first the moves that free the
// most tiles, never visits a position twice, and starts again with another
// order among equal moves when one search runs too long.
class CSolver {
public:
    explicit CSolver(const TileGrid& grid) : m_grid(grid) {
        for (std::size_t i = 0; i < grid.cells.size(); ++i)
            if (grid.cells[i].IsPresent() && m_tiles.size() < kTilesPerGame)
                m_tiles.push_back(TileGrid::PosOf(i));
    }

    bool Solve(std::vector<Move>& line) {
        const TileGrid deal = m_grid;
        for (std::uint32_t attempt = 0; attempt < 60; ++attempt) {
            m_grid = deal;
            m_removed.reset();
            m_seen.clear();
            m_line.clear();
            m_budget = 20000;
            m_random.Seed(attempt + 1);
            if (Search()) {
                line = m_line;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::size_t> FreeIndices() const {
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            if (!m_removed[i] && IsTileFree(m_grid, m_tiles[i]))
                free.push_back(i);
        return free;
    }

    // Tiles near p that p may block: on its layer two columns away, or below it.
    bool Near(TilePos p, TilePos q) const {
        return q.z <= p.z && q.z + 1 >= p.z && std::abs(int(q.x) - int(p.x)) <= 3 &&
               std::abs(int(q.y) - int(p.y)) <= 2;
    }

    int Freed(std::size_t a, std::size_t b) {
        std::vector<std::size_t> blocked;
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            if (!m_removed[i] && i != a && i != b &&
                (Near(m_tiles[a], m_tiles[i]) || Near(m_tiles[b], m_tiles[i])) &&
                !IsTileFree(m_grid, m_tiles[i]))
                blocked.push_back(i);
        Take(a, true);
        Take(b, true);
        int freed = 0;
        for (std::size_t i : blocked)
            freed += IsTileFree(m_grid, m_tiles[i]) ? 1 : 0;
        Take(a, false);
        Take(b, false);
        return freed;
    }

    bool Search() {
        if (m_removed.all())
            return true;
        if (--m_budget < 0 || !m_seen.insert(m_removed).second)
            return false;
        const std::vector<std::size_t> free = FreeIndices();
        struct Scored {
            std::size_t a, b;
            std::uint32_t score;
        };
        std::vector<Scored> moves;
        for (std::size_t i = 0; i < free.size(); ++i)
            for (std::size_t j = i + 1; j < free.size(); ++j)
                if (TilesMatch(m_grid.At(m_tiles[free[i]]), m_grid.At(m_tiles[free[j]])))
                    moves.push_back({free[i], free[j], 0});
        for (Scored& m : moves) {
            if (AllFree(MatchClass(m_grid.At(m_tiles[m.a]).Kind()), free)) {
                moves = {m};
                break;
            }
            const std::uint32_t height = m_tiles[m.a].z + m_tiles[m.b].z;
            m.score = static_cast<std::uint32_t>(Freed(m.a, m.b)) * 64 + height * 8 + m_random.RandomBelow(8);
        }
        std::sort(moves.begin(), moves.end(),
                  [](const Scored& l, const Scored& r) { return l.score > r.score; });
        for (const Scored& m : moves) {
            Take(m.a, true);
            Take(m.b, true);
            m_line.push_back({m_tiles[m.a], m_tiles[m.b]});
            if (Search())
                return true;
            m_line.pop_back();
            Take(m.a, false);
            Take(m.b, false);
        }
        return false;
    }

    bool AllFree(std::uint32_t matchClass, const std::vector<std::size_t>& free) const {
        int remaining = 0, freeCount = 0;
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            if (!m_removed[i] && MatchClass(m_grid.At(m_tiles[i]).Kind()) == matchClass)
                ++remaining;
        for (std::size_t i : free)
            if (MatchClass(m_grid.At(m_tiles[i]).Kind()) == matchClass)
                ++freeCount;
        return remaining == freeCount;
    }

    // Takes a tile off or puts it back; the present bit alone tells which.
    void Take(std::size_t i, bool off) {
        TileCell& cell = m_grid.At(m_tiles[i]);
        cell.bits = off ? cell.bits & ~TileCell::kPresent : cell.bits | TileCell::kPresent;
        m_removed[i] = off;
    }

    TileGrid m_grid;
    std::vector<TilePos> m_tiles;
    Removed m_removed;
    std::unordered_set<Removed> m_seen;
    std::vector<Move> m_line;
    long m_budget = 0;
    CRandom m_random;
};

// The shortest of many random lines that end with tiles left and no move.
bool FindDeadEnd(const TileGrid& deal, std::vector<Move>& line) {
    CRandom random(20260101);
    bool found = false;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        TileGrid grid = deal;
        std::vector<Move> played;
        for (std::vector<Move> moves = MovesOf(grid); !moves.empty(); moves = MovesOf(grid)) {
            const Move m = moves[random.RandomBelow(static_cast<std::uint32_t>(moves.size()))];
            grid.At(m.a).Clear();
            grid.At(m.b).Clear();
            played.push_back(m);
        }
        if (CountTiles(grid) > 0 && (!found || played.size() < line.size())) {
            line = played;
            found = true;
        }
    }
    return found;
}

// Deals tried before the planner gives up.
constexpr std::uint32_t kSeedsTried = 50;

int Fail(const char* what) {
    std::fprintf(stderr, "jw_plan_game: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return Fail("usage: jw_plan_game SEED LAYOUT portrait|landscape win|nomoves");
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string layoutName = argv[2];
    const bool portrait = std::string(argv[3]) == "portrait";
    const bool win = std::string(argv[4]) == "win";

    CLayout layout;
    const HRESULT loaded = layoutName == "*default*" ? LoadBuiltInLayout(layout, nullptr)
                                                     : LoadLayoutFile(layout, CString::FromUtf8(layoutName));
    if (Failed(loaded))
        return Fail("cannot read the layout");
    // The first seed from SEED on whose deal the search finds its line: the
    // deal of the program's generator, seeded as the run will be.
    std::uint32_t seed = first;
    TileGrid deal;
    std::vector<Move> line;
    for (bool found = false; !found; ++seed) {
        if (seed >= first + kSeedsTried)
            return Fail(win ? "no line clears these deals" : "no line runs out of moves");
        SeedRandomGenerator(seed);
        CBoard board;
        board.Layout() = layout;
        if (Failed(board.StartNewGame()))
            return Fail("cannot deal on the layout");
        deal = board.Grid();
        found = win ? CSolver(deal).Solve(line) : FindDeadEnd(deal, line);
    }
    std::printf("seed %u\n", seed - 1);

    const BoardGeometry geometry = GeometryFor(portrait, layout.grid);
    const auto print = [](const std::string& name, const std::optional<Point>& p) {
        if (!p)
            return false;
        std::printf("point %s %d %d\n", name.c_str(), p->x, p->y);
        return true;
    };
    std::printf("moves %zu\n", line.size());
    TileGrid grid = deal;
    for (std::size_t k = 0; k < line.size(); ++k) {
        std::vector<std::string> names{"p" + std::to_string(k + 1)};
        if (k + 1 == line.size())
            names.push_back("last");
        for (const std::string& name : names) {
            if (!print(name + "a", PointOf(geometry, grid, line[k].a)) ||
                !print(name + "b", PointOf(geometry, grid, line[k].b)))
                return Fail("a tile of the plan cannot be tapped");
        }
        grid.At(line[k].a).Clear();
        grid.At(line[k].b).Clear();
    }
    // A line that runs out of moves leaves free tiles that match nothing.
    if (!win) {
        const std::vector<TilePos> stuck = FreeTiles(grid);
        if (stuck.empty() || !print("stuck", PointOf(geometry, grid, stuck.front())))
            return Fail("the line leaves no free tile");
    }

    // A corner of the screen away from the board and the button bar.
    bool beside = false;
    for (const Point p : {Point{4, 30}, Point{4, 120}, Point{portrait ? 236 : 316, 30}}) {
        if (!beside && !geometry.HitTest(deal, p.x, p.y).IsValid())
            beside = print("beside", p);
    }
    const std::vector<TilePos> free = FreeTiles(deal);
    std::optional<Point> blocked, other;
    for (std::size_t i = 0; i < deal.cells.size() && !blocked; ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (deal.cells[i].IsPresent() && !IsTileFree(deal, p) &&
            (p.z + 1 >= kGridLayers || !deal.At(p.x, p.y, p.z + 1).IsPresent()))
            blocked = PointOf(geometry, deal, p);
    }
    for (const TilePos p : free) {
        if (!other && !TilesMatch(deal.At(p), deal.At(line[0].a)))
            other = PointOf(geometry, deal, p);
    }
    if (!beside || !print("blocked", blocked) || !print("other", other))
        return Fail("no point beside the tiles, blocked tile or other free tile");
    return 0;
}
