#pragma once

#include "game/BoardTypes.h"
#include "platform/CString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Little-endian bytes of the program's data files. A string is a 32-bit count
// of UTF-16 code units followed by the code units, without a terminator.

// The frame that both data files share.
constexpr std::uint32_t DATA_FILE_MAGIC = 0xEBABDAEDu;
constexpr std::uint32_t DATA_FILE_VERSION = 0x01020700u;
inline constexpr char16_t DATA_FILE_PRODUCT[] = u"Jadewick CE";

class CByteWriter {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
    void U32(std::uint32_t v);
    void String(std::u16string_view s);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Every read checks the bytes left first; a failed read leaves the value as it
// was and the reader where it was.
class CByteReader {
public:
    explicit CByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool U8(std::uint8_t& v);
    bool I8(std::int8_t& v);
    bool U32(std::uint32_t& v);
    // Fails before allocating when the count does not fit in the bytes left.
    bool String(CString& s);

    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// A removed pair as both data files keep it: for each tile its x, y, layer and kind.
void WriteMove(CByteWriter& out, const MoveRecord& move);
// False for bytes that end early, a position outside the grid or a kind outside 1..42.
bool ReadMove(CByteReader& in, MoveRecord& move);
