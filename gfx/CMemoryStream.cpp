/*
 * Serves reads from an owned byte vector through one 32-bit position that Seek sets and Read
 * advances; after Close, both return 0.
 */
#include "gfx/CMemoryStream.h"

#include <algorithm>
#include <cstring>

CMemoryStream::CMemoryStream(std::vector<std::uint8_t> data, std::uint32_t format)
    : m_format(format), m_data(std::move(data)) {}

std::size_t CMemoryStream::Read(void* buffer, std::size_t itemSize, std::size_t count) {
    if (!HasData() || !buffer || m_position > m_data.size() || itemSize == 0 || count == 0)
        return 0;
    const std::size_t left = m_data.size() - m_position;
    // itemSize * count may not fit in size_t; only whether it exceeds what is left matters.
    const std::size_t wanted = count > left / itemSize ? left : itemSize * count;
    const std::size_t n = std::min(wanted, left);
    if (n == 0)
        return 0;
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += static_cast<std::uint32_t>(n);
    // The bytes of a partial last item are copied and passed over but not counted: with 10 bytes
    // left, itemSize 4 and count 3, n is 10 and the result 2.
    return n / itemSize;
}

std::size_t CMemoryStream::Write(const void*, std::size_t, std::size_t) {
    return 0;
}

void CMemoryStream::Close() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_open = false;
    m_position = 0;
}

int CMemoryStream::Seek(std::int32_t offset, int origin) {
    if (!HasData())
        return 0;
    std::int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = m_position;
        break;
    case 2:
        base = static_cast<std::int64_t>(m_data.size());
        break;
    default:
        return 0;
    }
    // 64-bit arithmetic lets a move before the start show up as a negative target instead of
    // wrapping; a refused seek leaves the position as it was.
    const std::int64_t target = base + offset;
    if (target < 0 || target > 0xFFFFFFFFll)
        return 0;
    m_position = static_cast<std::uint32_t>(target);
    return 1;
}
