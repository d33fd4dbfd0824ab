// Plans where a headless script run taps: deals the board that a run with
// --seed S deals first, on the given layout, finds a line of play (one that
// clears the board, or one that runs out of moves early), and prints the
// points of the tiles to tap. The script runner turns them into taps. S is the
// first seed from SEED on whose deal such a line was found.
//
// usage: jw_plan_game SEED LAYOUT WxH win|nomoves
//   LAYOUT is *default* (the built-in layout) or a layout file; WxH the
//   logical screen in 1/96 inch (portrait when taller than wide).
// Output, one item a line, points in 1/96 inch on the logical screen:
//   seed S             the seed the run is to be started with
//   moves N            the number of moves of the plan
//   point NAME X Y     pKa and pKb: the two tiles of move K, as tapped then;
//                      lasta and lastb: those of the last move; beside: no
//                      tile there; blocked: a tile that is not free at the
//                      deal; other: a free tile that does not match p1a at
//                      the deal; stuck (nomoves): a free tile at the end
//   cell NAME X Y Z    the grid position of pKa and pKb
//   keys NAME KEY...   the arrow keys that take the keyboard's frame to pKa
//                      or pKb from where the tile before left it (none at
//                      the deal), the moves before played
//   point frameK X Y   where the frame goes after move K made with the keys:
//                      the free tile nearest to pKb (also as a cell)

// The exit status is 1 when no such line of play was found.

#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"
#include "game/NearestFreeTile.h"
#include "platform/Rotation.h"
#include "screens/BoardGeometry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Move {
    TilePos a;
    TilePos b;
};

// The board on a screen of width x height at 96 dpi.
BoardGeometry GeometryFor(std::int32_t width, std::int32_t height, const TileGrid& layout) {
    const bool portrait = height > width;
    const TileMetrics metrics = portrait ? TileMetrics{24, 18, 4} : TileMetrics{18, 24, 4};
    return BoardGeometry::Centred(metrics, portrait, width, height, ExtentX(layout), ExtentY(layout));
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

// The fewest arrow keys that take the frame from `from` to `to`; none when
// no way of the keys leads there.
std::optional<std::vector<const char*>> KeysTo(const TileGrid& grid, TilePos from, TilePos to,
                                               const CursorAxes& axes) {
    static constexpr std::pair<CursorDirection, const char*> ARROWS[] = {{CursorDirection::Left, "left"},
                                                                         {CursorDirection::Right, "right"},
                                                                         {CursorDirection::Up, "up"},
                                                                         {CursorDirection::Down, "down"}};
    std::map<std::uint32_t, std::pair<std::uint32_t, const char*>> came{
        {from.Packed(), {from.Packed(), nullptr}}};
    std::vector<TilePos> frontier{from};
    for (std::size_t i = 0; i < frontier.size(); ++i) {
        if (frontier[i] == to) {
            std::vector<const char*> keys;
            for (std::uint32_t at = to.Packed(); at != from.Packed(); at = came[at].first)
                keys.insert(keys.begin(), came[at].second);
            return keys;
        }
        for (const auto& [direction, name] : ARROWS) {
            const TilePos next = NearestFreeTile(grid, frontier[i], direction, axes);
            if (next.IsValid() && came.emplace(next.Packed(), std::pair{frontier[i].Packed(), name}).second)
                frontier.push_back(next);
        }
    }
    return std::nullopt;
}

// One random line of play to its end. A class whose remaining tiles are all
// free is taken off first (no choice there can do harm); otherwise any move.
std::vector<Move> Playout(TileGrid grid, CRandom& random) {
    std::vector<Move> line;
    for (;;) {
        std::array<int, LAST_KIND + 1> remaining{}, free{};
        for (std::size_t i = 0; i < grid.cells.size(); ++i) {
            if (!grid.cells[i].IsPresent())
                continue;
            const std::uint32_t c = MatchClass(grid.cells[i].Kind());
            ++remaining[c];
            free[c] += IsTileFree(grid, TileGrid::PosOf(i)) ? 1 : 0;
        }
        std::vector<Move> moves = MovesOf(grid);
        if (moves.empty())
            return line;
        const auto safe = std::find_if(moves.begin(), moves.end(), [&](const Move& m) {
            const std::uint32_t c = MatchClass(grid.At(m.a).Kind());
            return remaining[c] == free[c];
        });
        const Move m =
            safe != moves.end() ? *safe : moves[random.RandomBelow(static_cast<std::uint32_t>(moves.size()))];
        grid.At(m.a).Clear();
        grid.At(m.b).Clear();
        line.push_back(m);
    }
}

// A line that clears the board, from the first of many random lines that does.
bool FindWin(const TileGrid& deal, std::vector<Move>& line) {
    CRandom random(20260101);
    for (int attempt = 0; attempt < 3000; ++attempt) {
        line = Playout(deal, random);
        if (line.size() * 2 == static_cast<std::size_t>(CountTiles(deal)))
            return true;
    }
    return false;
}

// The shortest of many random lines that end with tiles left and no move.
bool FindDeadEnd(const TileGrid& deal, std::vector<Move>& line) {
    CRandom random(20260101);
    bool found = false;
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::vector<Move> played = Playout(deal, random);
        if (played.size() * 2 < static_cast<std::size_t>(CountTiles(deal)) &&
            (!found || played.size() < line.size())) {
            line = played;
            found = true;
        }
    }
    return found;
}

// Deals tried before the planner gives up.
constexpr std::uint32_t SEEDS_TRIED = 50;

int Fail(const char* what) {
    std::fprintf(stderr, "jw_plan_game: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return Fail("usage: jw_plan_game SEED LAYOUT WxH win|nomoves");
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string layoutName = argv[2];
    std::int32_t width = 0, height = 0;
    if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return Fail("the screen is WxH");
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
        if (seed >= first + SEEDS_TRIED)
            return Fail(win ? "no line clears these deals" : "no line runs out of moves");
        SeedRandomGenerator(seed);
        CBoard board;
        board.Layout() = layout;
        if (Failed(board.StartNewGame()))
            return Fail("cannot deal on the layout");
        deal = board.Grid();
        found = win ? FindWin(deal, line) : FindDeadEnd(deal, line);
    }
    std::printf("seed %u\n", seed - 1);

    const BoardGeometry geometry = GeometryFor(width, height, layout.grid);
    const auto print = [](const std::string& name, const std::optional<Point>& p) {
        if (!p)
            return false;
        std::printf("point %s %d %d\n", name.c_str(), p->x, p->y);
        return true;
    };
    std::printf("moves %zu\n", line.size());
    TileGrid grid = deal;
    TilePos cursor = TilePos::None();
    for (std::size_t k = 0; k < line.size(); ++k) {
        for (const auto& [name, p] : {std::pair{std::string("p") + std::to_string(k + 1) + "a", line[k].a},
                                      {std::string("p") + std::to_string(k + 1) + "b", line[k].b}}) {
            std::printf("cell %s %d %d %d\n", name.c_str(), p.x, p.y, p.z);
            if (const auto keys = KeysTo(grid, cursor, p, geometry.Axes())) {
                std::printf("keys %s", name.c_str());
                for (const char* key : *keys)
                    std::printf(" %s", key);
                std::printf("\n");
            }
            cursor = p;
        }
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
        // The frame goes with its tile to the nearest free one.
        if (const TilePos next = ClosestFreeTile(grid, cursor, geometry.Axes()); next.IsValid()) {
            cursor = next;
            std::printf("cell frame%zu %d %d %d\n", k + 1, next.x, next.y, next.z);
            if (!print("frame" + std::to_string(k + 1), PointOf(geometry, grid, next)))
                return Fail("the frame's tile cannot be found");
        }
    }
    // A line that runs out of moves leaves free tiles that match nothing.
    if (!win) {
        const std::vector<TilePos> stuck = FreeTiles(grid);
        if (stuck.empty() || !print("stuck", PointOf(geometry, grid, stuck.front())))
            return Fail("the line leaves no free tile");
    }

    // A corner of the screen away from the board and the button bar.
    bool beside = false;
    for (const Point p : {Point{4, 30}, Point{4, 120}, Point{width - 4, 30}}) {
        if (!beside && !geometry.HitTest(deal, p.x, p.y).IsValid())
            beside = print("beside", p);
    }
    const std::vector<TilePos> free = FreeTiles(deal);
    std::optional<Point> blocked, other;
    for (std::size_t i = 0; i < deal.cells.size() && !blocked; ++i) {
        const TilePos p = TileGrid::PosOf(i);
        if (deal.cells[i].IsPresent() && !IsTileFree(deal, p) &&
            (p.z + 1 >= GRID_LAYERS || !deal.At(p.x, p.y, p.z + 1).IsPresent()))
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
