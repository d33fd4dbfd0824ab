/*
 * Turns a saved game into bytes and back. Writer and reader go through the same fields in the same
 * order, so a change to one needs the same change in the other. The board, moves and clock are
 * stored only when the game state is not 0, and the magic number stands at both ends. Reading
 * checks each field's form and range; whether the tiles make up one whole game is a separate
 * question, answered by HoldsOneGame after a successful read.
 */
#include "game/SavedGame.h"

#include "game/CByteStream.h"
#include "game/CTileTally.h"

namespace {

// Stands where the next tile's x would be, so no stored tile may have an x of 255.
constexpr std::uint8_t TILE_LIST_END = 0xFF;
constexpr std::uint32_t MAX_VARIANT4_EXTRA = 63;
constexpr std::uint32_t LAST_GAME_STATE = 2;

bool IsKind(std::uint8_t kind) {
    return kind >= 1 && kind <= LAST_KIND;
}

// The fields are read as signed bytes, so negative values must be ruled out too. Days have no
// upper limit here.
bool IsTimeOfDay(const PlayTime& t) {
    return t.days >= 0 && t.hours >= 0 && t.hours < 24 && t.minutes >= 0 && t.minutes < 60 &&
           t.seconds >= 0 && t.seconds < 60;
}

} // namespace

std::vector<std::uint8_t> SavedGame::ToBytes() const {
    CByteWriter out;
    out.U32(DATA_FILE_MAGIC);
    out.String(DATA_FILE_PRODUCT);
    out.U32(DATA_FILE_VERSION);
    out.U32(variant);
    if (HasVariantExtra(variant))
        out.U32(variantExtra);
    out.U32(gameState);
    if (gameState != 0) {
        for (const Tile& tile : tiles) {
            out.U8(tile.pos.x);
            out.U8(tile.pos.y);
            out.U8(tile.pos.z);
            out.U8(tile.kind);
        }
        out.U8(TILE_LIST_END);
        out.U32(static_cast<std::uint32_t>(moves.size()));
        for (const MoveRecord& move : moves)
            WriteMove(out, move);
        out.I8(time.days);
        out.I8(time.hours);
        out.I8(time.minutes);
        out.I8(time.seconds);
    }
    out.String(layoutId);
    out.String(playerName);
    out.U32(DATA_FILE_MAGIC);
    return out.Bytes();
}

// Fills the members as it goes: after a false return the object may hold a mix of old and new
// values and should not be used.
bool SavedGame::FromBytes(std::span<const std::uint8_t> bytes) {
    CByteReader in(bytes);
    std::uint32_t magic = 0;
    if (!in.U32(magic) || magic != DATA_FILE_MAGIC)
        return false;
    CString product;
    if (!in.String(product) || product != DATA_FILE_PRODUCT)
        return false;
    std::uint32_t version = 0;
    // Older versions are refused; a higher number is read with this same field order.
    if (!in.U32(version) || version < DATA_FILE_VERSION)
        return false;
    if (!in.U32(variant))
        return false;
    // Reset first, so a variant without an extra does not keep the value of an earlier read.
    variantExtra = 0;
    if (HasVariantExtra(variant)) {
        if (!in.U32(variantExtra) || (variant == 4 && variantExtra > MAX_VARIANT4_EXTRA))
            return false;
    }
    // Only the three states of play exist; anything else was not written by the game.
    if (!in.U32(gameState) || gameState > LAST_GAME_STATE)
        return false;

    // Cleared even for state 0, which has no board section to overwrite them.
    tiles.clear();
    moves.clear();
    time = {};
    if (gameState != 0) {
        for (;;) {
            Tile tile;
            if (!in.U8(tile.pos.x))
                return false;
            if (tile.pos.x == TILE_LIST_END)
                break;
            if (tiles.size() == TILES_PER_GAME)
                return false; // the 145th entry must be the list end
            if (!in.U8(tile.pos.y) || !in.U8(tile.pos.z) || !in.U8(tile.kind))
                return false;
            if (!tile.pos.IsInGrid() || !IsKind(tile.kind))
                return false;
            tiles.push_back(tile);
        }
        std::uint32_t moveCount = 0;
        // The count is checked before the resize, so a damaged one cannot ask for a huge
        // allocation.
        if (!in.U32(moveCount) || moveCount > MAX_MOVES)
            return false;
        moves.resize(moveCount);
        for (MoveRecord& move : moves) {
            if (!ReadMove(in, move))
                return false;
        }
        if (!in.I8(time.days) || !in.I8(time.hours) || !in.I8(time.minutes) || !in.I8(time.seconds))
            return false;
        // A clock the game cannot show or tick.
        if (!IsTimeOfDay(time))
            return false;
    }
    std::uint32_t endMagic = 0;
    // The closing magic is found only if the strings before it had their right lengths and the
    // data was not cut short.
    return in.String(layoutId) && in.String(playerName) && in.U32(endMagic) && endMagic == DATA_FILE_MAGIC;
}

bool SavedGame::HoldsOneGame() const {
    if (gameState == 0)
        return true;
    CTileTally tally;
    for (const Tile& tile : tiles) {
        if (!tally.Take(tile.pos, tile.kind))
            return false;
    }
    // Removed tiles live on in the moves, two in each: 100 tiles on the board and 22 moves make
    // 144. A tile both on the board and in a move names its position twice and fails.
    for (const MoveRecord& move : moves) {
        if (!tally.Take(move.first, move.firstCell.Kind()) ||
            !tally.Take(move.second, move.secondCell.Kind()))
            return false;
    }
    return tally.IsOneGame();
}
