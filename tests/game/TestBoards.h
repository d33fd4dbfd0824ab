#pragma once

// Small boards and files shared by the game tests.

#include "game/BoardTypes.h"
#include "game/CBoard.h"
#include "game/CLayout.h"
#include "game/GridRules.h"
#include "game/IGameTexts.h"
#include "game/ISoundSink.h"
#include "game/LayoutFile.h"
#include "game/SavedGame.h"
#include "platform/FileSystem.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

using support::ScratchPath;

// A plain write: tests that write hundreds of files need no fsync.
inline void WriteBytes(const CString& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

// Expected file bytes are laid out by hand from the file tables, independently
// of the writers: little-endian numbers, strings as a count and UTF-16LE units.
using FileBytes = std::vector<std::uint8_t>;

inline void PutU32(FileBytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void PutText(FileBytes& b, std::u16string_view s) {
    PutU32(b, static_cast<std::uint32_t>(s.size()));
    for (const char16_t c : s) {
        b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

inline FileBytes ReadBytes(const CString& path) {
    FileBytes bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), S_OK);
    return bytes;
}

// Remembers every sound the rules ask for.
class RecordingSink : public ISoundSink {
public:
    HRESULT Play(std::int32_t id) override {
        played.push_back(id);
        return S_OK;
    }
    std::vector<std::int32_t> played;
};

inline CLayout BuiltInLayout() {
    CLayout layout;
    EXPECT_EQ(LoadBuiltInLayout(layout, nullptr), S_OK);
    return layout;
}

inline CLayout LayoutOf(const std::vector<TilePos>& positions) {
    CLayout layout;
    for (const TilePos& p : positions)
        layout.grid.At(p).MakeEmptySlot();
    return layout;
}

// Every tile of this layout is free whatever lies around it: pairs of tiles
// with a gap on layers 0 and 2, single tiles over the gaps on layer 1. Any
// deal on it can be played to the end.
inline CLayout OpenLayout() {
    std::vector<TilePos> positions;
    for (const int z : {0, 1, 2}) {
        for (int y = 0; y < GRID_HEIGHT; y += 2) {
            for (int x = 0; x < GRID_WIDTH; x += 2) {
                const bool gap = x % 6 == 4;
                if (gap == (z == 1) && positions.size() < TILES_PER_GAME)
                    positions.push_back(TilePos::At(x, y, z));
            }
        }
    }
    return LayoutOf(positions);
}

// Only the top tile of this pyramid is ever free, so no deal offers a move:
// every position of a layer lies under the 3 x 3 block of positions above it.
inline CLayout PyramidLayout() {
    std::vector<TilePos> positions;
    for (int z = GRID_LAYERS - 1; z >= 0; --z) {
        const int reach = GRID_LAYERS - 1 - z;
        for (int x = 10 - reach; x <= 10 + reach; ++x) {
            for (int y = 7 - reach; y <= 7 + reach; ++y) {
                if (positions.size() < TILES_PER_GAME)
                    positions.push_back(TilePos::At(x, y, z));
            }
        }
    }
    return LayoutOf(positions);
}

// The 144 kinds of one game, in ascending order.
inline std::vector<std::uint8_t> GameKinds() {
    std::vector<std::uint8_t> kinds;
    for (std::uint8_t k = 1; k <= LAST_KIND; ++k)
        kinds.insert(kinds.end(), k <= LAST_REGULAR_KIND ? 4 : 1, k);
    return kinds;
}

// A whole game on the built-in layout: the positions are taken off two free
// ones at a time, the first two in scan order, and the pairs get the kinds of
// a game in order (1 and 1, 1 and 1, 2 and 2, ..., 35 and 36, ..., 41 and 42).
inline std::array<MoveRecord, MAX_MOVES> WholeGameMoves() {
    TileGrid board = BuiltInLayout().grid;
    const std::vector<std::uint8_t> kinds = GameKinds();
    std::array<MoveRecord, MAX_MOVES> moves{};
    for (std::size_t m = 0; m < moves.size(); ++m) {
        std::vector<TilePos> free;
        for (std::size_t i = 0; i < board.cells.size() && free.size() < 2; ++i) {
            if (IsTileFree(board, TileGrid::PosOf(i)))
                free.push_back(TileGrid::PosOf(i));
        }
        EXPECT_EQ(free.size(), 2u) << "move " << m;
        if (free.size() < 2)
            return moves;
        board.At(free[0]).Clear();
        board.At(free[1]).Clear();
        moves[m] = {free[0], TileCell::WithKind(kinds[2 * m]), free[1], TileCell::WithKind(kinds[2 * m + 1])};
    }
    return moves;
}

// A game in progress with `tiles` on the board; the other tiles of the game
// are recorded as removed pairs on spare positions of the top layers.
inline SavedGame GameWithTiles(const std::vector<SavedGame::Tile>& tiles,
                               std::uint32_t state = GAME_PLAYING) {
    SavedGame game;
    game.gameState = state;
    game.tiles = tiles;
    game.layoutId = BUILT_IN_LAYOUT_ID;
    game.playerName = u"Ann";
    std::vector<std::uint8_t> rest = GameKinds();
    for (const SavedGame::Tile& t : tiles)
        rest.erase(std::find(rest.begin(), rest.end(), t.kind));
    std::vector<TilePos> spare;
    for (int z = 3; z < GRID_LAYERS; ++z) {
        for (int x = 0; x < GRID_WIDTH; x += 2) {
            for (int y = 0; y < GRID_HEIGHT; y += 2) {
                const TilePos p = TilePos::At(x, y, z);
                if (std::none_of(tiles.begin(), tiles.end(), [&](const auto& t) { return t.pos == p; }))
                    spare.push_back(p);
            }
        }
    }
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        game.moves.push_back(
            {spare[i], TileCell::WithKind(rest[i]), spare[i + 1], TileCell::WithKind(rest[i + 1])});
    return game;
}

inline HRESULT LoadGame(CBoard& board, const SavedGame& game, const std::string& name = "game.dat") {
    const CString path = ScratchPath(name);
    WriteBytes(path, game.ToBytes());
    return board.LoadGameFile(path);
}

// The two texts the rules use, as a language file gives them.
class TestTexts final : public IGameTexts {
public:
    CString GetDefaultLayoutName() const override { return layoutName; }
    CString GetDefaultPlayerName() const override { return playerName; }

    CString layoutName = u"Classic";
    CString playerName = u"Player";
};
