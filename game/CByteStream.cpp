/*
 * Turns numbers, strings and move records into little-endian bytes and back. The writer only
 * appends, while the reader checks what remains before it takes anything and answers false instead
 * of running past the end. WriteMove and ReadMove build on the two and must keep the same field
 * order.
 */
#include "game/CByteStream.h"

void CByteWriter::U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length goes first and counts UTF-16 units, with no terminator: "Ab" becomes 02 00 00 00 41
// 00 62 00.
void CByteWriter::String(std::u16string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    for (const char16_t c : s) {
        m_bytes.push_back(static_cast<std::uint8_t>(c));
        m_bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

bool CByteReader::U8(std::uint8_t& v) {
    if (Remaining() < 1)
        return false;
    v = m_bytes[m_pos++];
    return true;
}

bool CByteReader::I8(std::int8_t& v) {
    std::uint8_t u = 0;
    if (!U8(u))
        return false;
    v = static_cast<std::int8_t>(u);
    return true;
}

bool CByteReader::U32(std::uint32_t& v) {
    if (Remaining() < 4)
        return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(m_bytes[m_pos + static_cast<std::size_t>(i)]) << (8 * i);
    m_pos += 4;
    return true;
}

bool CByteReader::String(CString& s) {
    if (Remaining() < 4)
        return false;
    const std::size_t start = m_pos;
    std::uint32_t count = 0;
    U32(count);
    // Dividing avoids an overflow of count * 2, and the test comes before the allocation: a count
    // of 5 with 9 bytes left fails, as 9 / 2 is 4.
    if (count > Remaining() / 2) {
        m_pos = start;
        return false;
    }
    std::u16string text(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i, m_pos += 2)
        text[i] = static_cast<char16_t>(m_bytes[m_pos] | m_bytes[m_pos + 1] << 8);
    s = CString(std::move(text));
    return true;
}

namespace {

void WriteHalfMove(CByteWriter& out, TilePos pos, TileCell cell) {
    out.U8(pos.x);
    out.U8(pos.y);
    out.U8(pos.z);
    out.U8(static_cast<std::uint8_t>(cell.Kind()));
}

// Unlike String, a failure here can leave the reader advanced and pos overwritten, so the caller
// can go on with neither.
bool ReadHalfMove(CByteReader& in, TilePos& pos, TileCell& cell) {
    std::uint8_t kind = 0;
    if (!in.U8(pos.x) || !in.U8(pos.y) || !in.U8(pos.z) || !in.U8(kind))
        return false;
    if (!pos.IsInGrid() || kind < 1 || kind > LAST_KIND)
        return false;
    cell = TileCell::WithKind(kind);
    return true;
}

} // namespace

void WriteMove(CByteWriter& out, const MoveRecord& move) {
    WriteHalfMove(out, move.first, move.firstCell);
    WriteHalfMove(out, move.second, move.secondCell);
}

bool ReadMove(CByteReader& in, MoveRecord& move) {
    return ReadHalfMove(in, move.first, move.firstCell) && ReadHalfMove(in, move.second, move.secondCell);
}
