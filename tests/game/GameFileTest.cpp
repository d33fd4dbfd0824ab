/*
 * Checks how a board's game is saved and loaded, down to the exact bytes of the file: header,
 * variant, game state, then tiles, moves and time for a running game, and last the layout id,
 * player name and the magic again. Expected bytes come from hand-built lists or from
 * SavedGame::ToBytes, and files are patched, cut or made inconsistent to see LoadGameFile refuse
 * them. In the round trips one board plays and saves while a second one loads, so equal games
 * cannot come from state left in memory.
 */
#include "game/CBoard.h"

#include "game/CByteStream.h"

#include "game/CHintList.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "platform/Trace.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = FileBytes;
using Tile = SavedGame::Tile;

// Numbers are stored low byte first. The 11 counts characters, not bytes, and the last four bytes
// read as version 0x01020700.
Bytes Header() {
    Bytes b = {0xED, 0xDA, 0xAB, 0xEB, 11, 0, 0, 0};
    for (const char c : std::string("Jadewick CE")) {
        b.push_back(static_cast<std::uint8_t>(c));
        // Text is kept as two bytes per character; the high byte is 0 because this text is plain
        // ASCII.
        b.push_back(0);
    }
    for (const std::uint8_t v : {0x00, 0x07, 0x02, 0x01})
        b.push_back(v);
    return b;
}
// 34 bytes, with 22 for the 11 characters. The version therefore starts at offset 30, which later
// tests patch directly.
constexpr std::size_t HEADER_SIZE = 4 + 4 + 22 + 4;

// Kind and present of every cell: what the file keeps of a board.
std::vector<std::uint32_t> Tiles(const TileGrid& grid) {
    std::vector<std::uint32_t> tiles;
    for (const TileCell& cell : grid.cells)
        tiles.push_back(cell.bits & TileCell::CLEAR_MASK);
    return tiles;
}

class GameFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        board.ResetGameState();
        other.ResetGameState();
    }

    // A dealt game with one pair removed and three seconds on the clock.
    void PlayOneMove() {
        // Each call deals afresh, so calling this twice does not add up to two moves. A failed
        // ASSERT here leaves only the helper; the calling test goes on.
        ASSERT_EQ(board.StartNewGame(), S_OK);
        CHintList hints;
        hints.Build(board.Grid());
        ASSERT_FALSE(hints.IsEmpty());
        board.ShowNextHint(hints);
        // Both positions are copied before the first tap, so they do not depend on what the taps
        // do to Matches().
        const TilePos first = board.Matches()[0];
        const TilePos second = board.Matches()[1];
        ASSERT_EQ(board.TapTile(first), TapOutcome::Selected);
        ASSERT_EQ(board.TapTile(second), TapOutcome::Matched);
        board.CompleteRemoval(hints);
        for (int i = 0; i < 3; ++i)
            board.TickPlayTime();
    }

    // The boards' grids are compared through Tiles(), because bits outside CLEAR_MASK are not part
    // of the file. Layout cells are compared whole.
    void ExpectSameGame(const CBoard& a, const CBoard& b) {
        EXPECT_EQ(a.GetGameState(), b.GetGameState());
        EXPECT_EQ(Tiles(a.Grid()), Tiles(b.Grid()));
        // Stops here on a mismatch, so the loop does not read history entries that b does not
        // have.
        ASSERT_EQ(a.MoveCount(), b.MoveCount());
        for (std::uint32_t i = 0; i < a.MoveCount(); ++i)
            EXPECT_EQ(a.PlayGrid().history[i], b.PlayGrid().history[i]) << "move " << i;
        EXPECT_EQ(a.Time(), b.Time());
        EXPECT_EQ(a.LayoutId(), b.LayoutId());
        EXPECT_EQ(a.Layout().grid.cells, b.Layout().grid.cells);
        EXPECT_EQ(a.Layout().name, b.Layout().name);
        EXPECT_EQ(a.PlayerName(), b.PlayerName());
    }

    // Both boards hold pointers to language and random, so these two must be declared first:
    // members are destroyed in reverse order, and the boards go before what they point to.
    TestTexts language;
    CRandom random{77};
    CBoard board{nullptr, &language, &random};
    CBoard other{nullptr, &language, &random};
    const CString path = ScratchPath("jwcestat.dat");
};

TEST_F(GameFileTest, NoGameIsWrittenByteForByte) {
    board.SetPlayerName(u"Zo\u00EB");
    ASSERT_EQ(board.SaveGameFile(path), S_OK);
    Bytes want = Header();
    PutU32(want, 0); // variant
    PutU32(want, 0); // game state: no tile, move or time fields follow
    PutText(want, u"*default*");
    PutText(want, u"Zo\u00EB");
    for (const std::uint8_t v : {0xED, 0xDA, 0xAB, 0xEB})
        want.push_back(v);
    EXPECT_EQ(ReadBytes(path), want);
}

// One removed pair leaves 142 of 144 tiles, so both the tile list and the move list have content
// to compare.
TEST_F(GameFileTest, GameInProgressIsWrittenByteForByte) {
    PlayOneMove();
    ASSERT_EQ(board.SaveGameFile(path), S_OK);

    Bytes want = Header();
    PutU32(want, 0);
    PutU32(want, 1);
    int tiles = 0;
    // The nesting order is part of the format: column outermost, then row, then layer. Another
    // order would give the same tiles but different bytes.
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 16; ++y) {
            for (int z = 0; z < 5; ++z) {
                const TileCell cell = board.Grid().At(x, y, z);
                if (!cell.IsPresent())
                    continue;
                // A braced list in a range for needs one element type, so the kind is cast to
                // match the int coordinates.
                for (const int v : {x, y, z, static_cast<int>(cell.Kind())})
                    want.push_back(static_cast<std::uint8_t>(v));
                ++tiles;
            }
        }
    }
    EXPECT_EQ(tiles, 142);
    // Ends the tile list, which has no count in front. It stands where the next column would be,
    // and columns stop at 29, so the two cannot be confused.
    want.push_back(0xFF);
    PutU32(want, 1);
    const MoveRecord& move = board.PlayGrid().history[0];
    // Eight bytes per move: position and kind of the first tile, then of the second. The kinds
    // matter because the removed tiles are no longer in the tile list.
    for (const int v :
         {move.first.x, move.first.y, move.first.z, static_cast<std::uint8_t>(move.firstCell.Kind()),
          move.second.x, move.second.y, move.second.z, static_cast<std::uint8_t>(move.secondCell.Kind())})
        want.push_back(static_cast<std::uint8_t>(v));
    // Three clock ticks give 3 in the last byte, the seconds.
    for (const std::uint8_t v : {0, 0, 0, 3})
        want.push_back(v);
    PutText(want, u"*default*");
    PutText(want, u"Player");
    for (const std::uint8_t v : {0xED, 0xDA, 0xAB, 0xEB})
        want.push_back(v);
    EXPECT_EQ(ReadBytes(path), want);
}

TEST_F(GameFileTest, GamesRoundTripAndUndoWorksAcrossARestart) {
    ASSERT_EQ(board.StartNewGame(), S_OK);
    ASSERT_EQ(board.SaveGameFile(path), S_OK);
    // A game without moves is the smallest running game: all tiles are present and the move count
    // is 0.
    ASSERT_EQ(other.LoadGameFile(path), S_OK);
    ExpectSameGame(board, other);

    PlayOneMove();
    PlayOneMove(); // a fresh deal: only the last move counts
    CHintList hints;
    hints.Build(board.Grid());
    board.ShowNextHint(hints);
    const TilePos a = board.Matches()[0];
    const TilePos b = board.Matches()[1];
    board.TapTile(a);
    board.TapTile(b);
    board.CompleteRemoval(hints);
    // Differs from the name that the first load gave the other board, so the comparison shows that
    // the second load replaced it.
    board.SetPlayerName(u"Bo");
    board.SetLayoutId(u"*default*");
    ASSERT_EQ(board.SaveGameFile(path), S_OK);

    ASSERT_EQ(other.LoadGameFile(path), S_OK);
    ExpectSameGame(board, other);
    EXPECT_EQ(other.MoveCount(), 2u);
    // A selection is not saved, so a loaded game starts with none.
    EXPECT_FALSE(other.Selected().IsValid());

    CHintList otherHints;
    ASSERT_TRUE(board.Undo(hints));
    ASSERT_TRUE(other.Undo(otherHints));
    EXPECT_EQ(Tiles(other.Grid()), Tiles(board.Grid()));
    // Compares the whole cell, not just the masked bits: a tile brought back by undo must carry
    // nothing beyond its kind and presence.
    EXPECT_EQ(other.Grid().At(a), TileCell::WithKind(board.Grid().At(a).Kind()));
    ASSERT_TRUE(other.Undo(otherHints));
    EXPECT_EQ(CountTiles(other.Grid()), TILES_PER_GAME) << "back to the deal";
    // Both moves are taken back by now, so the history is empty and Undo reports false.
    EXPECT_FALSE(other.Undo(otherHints));
}

TEST_F(GameFileTest, AcceptedVariantsAndVersions) {
    struct Case {
        const char* what;
        std::uint32_t version;
        std::uint32_t variant;
        std::uint32_t extra;
    };
    const Case cases[] = {
        {"a later version", 0x01020701, 0, 0},
        {"variant 4 with extra 63", DATA_FILE_VERSION, 4, 63},
        {"variant 7 with any extra", DATA_FILE_VERSION, 7, 0xDEADBEEF},
        {"another variant has no extra", DATA_FILE_VERSION, 5, 0},
    };
    for (const Case& c : cases) {
        SavedGame game = GameWithTiles({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
        game.variant = c.variant;
        game.variantExtra = c.extra;
        Bytes bytes = game.ToBytes();
        // Only the lowest version byte is replaced, so a case may differ from DATA_FILE_VERSION in
        // that byte alone: 0x01020701 puts 0x01 at offset 30.
        bytes[30] = static_cast<std::uint8_t>(c.version);
        WriteBytes(path, bytes);
        ASSERT_EQ(board.LoadGameFile(path), S_OK) << c.what;
        EXPECT_EQ(board.Variant(), c.variant);

        // The extra value is written back after the variant.
        const CString again = ScratchPath("jwcestat-again.dat");
        ASSERT_EQ(board.SaveGameFile(again), S_OK);
        // The unpatched bytes are expected, so a file loaded with a later version is saved again
        // with the program's own version.
        EXPECT_EQ(ReadBytes(again), game.ToBytes()) << c.what;
    }
}

TEST_F(GameFileTest, RejectsDamagedFramesAndValues) {
    const SavedGame good = GameWithTiles({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
    const Bytes goodBytes = good.ToBytes();
    const std::size_t variantAt = HEADER_SIZE;
    const std::size_t stateAt = HEADER_SIZE + 4;
    const std::size_t tilesAt = HEADER_SIZE + 8;
    // Two tiles of 4 bytes, the list end and the move count come before the moves: 42 + 8 + 1 + 4
    // = 55. The 71 moves hold the other 142 tiles, which puts the time at 55 + 568 = 623.
    const std::size_t movesAt = tilesAt + 2 * 4 + 1 + 4;
    const std::size_t timeAt = movesAt + 71 * 8;
    const std::size_t layoutAt = timeAt + 4;

    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> patch;
    };
    // Most values lie just past a limit: column 30 after 29, kind 43 after 42, 73 moves where 144
    // tiles allow 72 pairs. The version patch gives 0x010206FF, one below 0x01020700. Variant 4
    // without its extra makes the next four bytes count as the extra, which shifts each later
    // field.
    const Case cases[] = {
        {"wrong magic", 0, {0xEE}},
        {"product text in another case", 8, {'j'}},
        {"product text too short", 4, {10}},
        {"version below 1.2.7", 30, {0xFF, 0x06}},
        {"variant 4 without room for its extra", variantAt, {4}},
        {"game state 3", stateAt, {3}},
        {"tile column 30", tilesAt, {30}},
        {"tile row 16", tilesAt + 1, {16}},
        {"tile layer 5", tilesAt + 2, {5}},
        {"tile kind 0", tilesAt + 3, {0}},
        {"tile kind 43", tilesAt + 3, {43}},
        {"move count 73", movesAt - 4, {73}},
        {"move column 30", movesAt, {30}},
        {"move kind 43", movesAt + 7, {43}},
        {"seconds 60", timeAt + 3, {60}},
        {"negative hours", timeAt + 1, {0xFF}},
        {"hours 24", timeAt + 1, {24}},
        {"layout id longer than the file", layoutAt, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"wrong end magic", goodBytes.size() - 1, {0xEC}},
    };
    for (const Case& c : cases) {
        // Starts from the good bytes again, so each failure is due to one patch. Patches overwrite
        // in place and keep the file length.
        Bytes bytes = goodBytes;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        WriteBytes(path, bytes);
        EXPECT_EQ(board.LoadGameFile(path), E_FAIL) << c.what;
    }

    Bytes variant4 = goodBytes;
    variant4[variantAt] = 4;
    const Bytes extra64 = {64, 0, 0, 0};
    // Here the extra has its own four bytes and later fields stay aligned, so only the value can
    // be refused: 64 is one above the accepted 63.
    variant4.insert(variant4.begin() + static_cast<std::ptrdiff_t>(variantAt + 4), extra64.begin(),
                    extra64.end());
    WriteBytes(path, variant4);
    EXPECT_EQ(board.LoadGameFile(path), E_FAIL) << "variant 4 with extra 64";

    // With no moves, all 144 tiles must be in the list. They are laid two cells apart, 15 per row
    // and 8 rows per layer, so tile 119 ends layer 0 at (28, 14) and tile 120 starts layer 1 at
    // (0, 0).
    SavedGame full = GameWithTiles({});
    full.moves.clear();
    for (const std::uint8_t kind : GameKinds())
        full.tiles.push_back({TilePos::At(static_cast<int>(full.tiles.size() % 15) * 2,
                                          static_cast<int>(full.tiles.size() / 15 % 8) * 2,
                                          static_cast<int>(full.tiles.size() / 120)),
                              kind});
    Bytes bytes = full.ToBytes();
    WriteBytes(path, bytes);
    EXPECT_EQ(board.LoadGameFile(path), S_OK) << "144 tiles and the list end";
    // Turns the end mark into column 0, so the reader finds the start of another tile after the
    // full set.
    bytes[tilesAt + 144 * 4] = 0; // a 145th entry where the list end belongs
    WriteBytes(path, bytes);
    EXPECT_EQ(board.LoadGameFile(path), E_FAIL) << "more than 144 tiles";
}

// These files have a valid structure and values in range; they fail only when tiles and moves are
// checked together as one set of 144.
TEST_F(GameFileTest, RejectsGamesThisProgramCouldNotHaveWritten) {
    const TilePos p = TilePos::At(0, 0, 0);
    const TilePos q = TilePos::At(4, 0, 0);
    struct Case {
        const char* what;
        SavedGame game;
    };
    std::vector<Case> cases;
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        g.tiles[1].pos = p;
        cases.push_back({"two tiles on one position", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        // The total stays 144, but kind 2 goes from four tiles to five, so counting tiles alone
        // would not notice.
        g.tiles[1].kind = 2;
        cases.push_back({"five tiles of one kind", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        g.tiles.pop_back();
        cases.push_back({"143 tiles", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 35}, {q, 36}});
        // Kinds 35 and 36 have one tile each in a game; this makes two of 35 and leaves 36 without
        // any.
        g.tiles[1].kind = 35;
        cases.push_back({"two tiles of a single kind", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        // Position q still holds a tile, so taking this move back would need the same cell twice.
        g.moves[10].second = q;
        cases.push_back({"an undo would put a tile on a present one", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        g.moves[10].second = g.moves[10].first;
        cases.push_back({"a move removing one position twice", g});
    }
    {
        SavedGame g = GameWithTiles({{p, 1}, {q, 1}});
        g.moves[20].first = g.moves[3].first;
        cases.push_back({"two moves on one position", g});
    }

    PlayOneMove();
    ASSERT_EQ(board.SaveGameFile(path), S_OK);
    const CString rejected = ScratchPath("jwcestat-rejected.dat");
    for (const Case& c : cases) {
        WriteBytes(rejected, c.game.ToBytes());
        // Copied on each pass and compared with all cell bits, so a load that fails halfway may
        // not leave even a mark on the running game.
        const TileGrid before = board.Grid();
        EXPECT_EQ(board.LoadGameFile(rejected), E_FAIL) << c.what;
        EXPECT_EQ(board.Grid().cells, before.cells) << "a rejected file changes nothing: " << c.what;
        EXPECT_EQ(board.MoveCount(), 1u);
    }
}

TEST_F(GameFileTest, FileCutAtAnyByteIsRejected) {
    SavedGame game = GameWithTiles({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
    game.time = {0, 1, 2, 3};
    const Bytes bytes = game.ToBytes();
    WriteBytes(path, bytes);
    // Shows that the whole file loads, so each later refusal is due to the cut. The cuts run from
    // the empty file to one lacking just its last byte.
    ASSERT_EQ(board.LoadGameFile(path), S_OK);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        WriteBytes(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_EQ(board.LoadGameFile(path), E_FAIL) << "cut at " << n;
    }
}

TEST_F(GameFileTest, MissingFileAndMissingLayout) {
    trace::EnableCapture();
    // EXPECT rather than ASSERT, so a failure still reaches Disable() and capture does not stay on
    // for later tests.
    EXPECT_EQ(board.LoadGameFile(ScratchPath("no-such-game.dat")), E_FAIL);
    EXPECT_EQ(trace::TakeCaptured(), u"Warning: No game stat file\r\n");
    trace::Disable();

    SavedGame game = GameWithTiles({{TilePos::At(0, 0, 0), 1}, {TilePos::At(4, 0, 0), 1}});
    game.layoutId = ScratchPath("removed-layout.jwl");
    WriteBytes(path, game.ToBytes());
    // The board gets a layout other than the built-in one first, so the fallback to the default
    // can be seen. Unlike a damaged file, a missing layout does change the board although the load
    // fails.
    board.Layout() = OpenLayout();
    board.SetLayoutId(u"open.jwl");
    EXPECT_EQ(board.LoadGameFile(path), E_FAIL);
    EXPECT_EQ(board.LayoutId(), u"*default*");
    EXPECT_EQ(board.Layout().grid.cells, BuiltInLayout().grid.cells);
    board.ResetGameState();
    EXPECT_EQ(board.GetGameState(), GAME_NONE) << "the program starts without a game";
}

TEST_F(GameFileTest, LayoutFileOfTheGameIsLoaded) {
    const CString layoutPath = ScratchPath("saved-open.jwl");
    // Written by hand with a namespace prefix on some elements, none on the tiles, and single
    // quotes, so the layout reader must cope with all three.
    std::string xml = "<jwl version='2' xmlns:jw='urn:x'><jw:name>Open</jw:name><jw:tiles>";
    const CLayout open = OpenLayout();
    for (std::size_t i = 0; i < open.grid.cells.size(); ++i) {
        if (open.grid.cells[i].IsPresent()) {
            // Turns the cell index back into column, row and layer, which the file gives as i, j
            // and k.
            const TilePos p = TileGrid::PosOf(i);
            xml += "<t i='" + std::to_string(p.x) + "' j='" + std::to_string(p.y) + "' k='" +
                   std::to_string(p.z) + "'/>";
        }
    }
    xml += "</jw:tiles></jwl>";
    WriteBytes(layoutPath, Bytes(xml.begin(), xml.end()));

    board.Layout() = open;
    // The board never reads the layout file, so its name is set by hand to match the one in the
    // XML.
    board.Layout().name = u"Open";
    board.SetLayoutId(layoutPath);
    ASSERT_EQ(board.StartNewGame(), S_OK);
    ASSERT_EQ(board.SaveGameFile(path), S_OK);
    ASSERT_EQ(other.LoadGameFile(path), S_OK);
    EXPECT_EQ(other.LayoutId(), layoutPath);
    // The saved game holds just the layout's path, so name and version can only have come from the
    // layout file.
    EXPECT_EQ(other.Layout().name, u"Open");
    EXPECT_EQ(other.Layout().version, u"2");
    ExpectSameGame(board, other);
}

TEST_F(GameFileTest, FailedSaveKeepsTheOldFile) {
    ASSERT_EQ(board.SaveGameFile(path), S_OK);
    const Bytes old = ReadBytes(path);
    PlayOneMove();
    // The folder does not exist, so the save cannot create its file. The earlier save at path,
    // made before any game was dealt, must keep its bytes.
    EXPECT_EQ(board.SaveGameFile(ScratchPath("no-such-folder/jwcestat.dat")), E_FAIL);
    EXPECT_EQ(ReadBytes(path), old);
}

} // namespace
