#pragma once

#include "gfx/CStream.h"

#include <cstdint>
#include <vector>

// Picture formats of a stream and of a picture-table entry.
enum ImageFormat : std::uint32_t {
    IMAGE_FORMAT_RESERVED2 = 2,
    IMAGE_FORMAT_JPEG = 3,
    IMAGE_FORMAT_PNG = 4,
    IMAGE_FORMAT_RESERVED5 = 5,
};

// A read-only stream over bytes it owns (the member read from an archive).
// The position may lie beyond the size; reads there deliver nothing.
class CMemoryStream final : public CStream {
public:
    CMemoryStream(std::vector<std::uint8_t> data, std::uint32_t format);
    ~CMemoryStream() override = default;

    std::size_t Read(void* buffer, std::size_t itemSize, std::size_t count) override;
    // The stream is read-only: nothing is written.
    std::size_t Write(const void* buffer, std::size_t itemSize, std::size_t count) override;
    bool IsOpen() const override { return HasData(); }
    bool IsPastEnd() const override { return HasData() && m_position > Size(); }
    // Frees the bytes; the stream then has no data.
    void Close() override;
    int Seek(std::int32_t offset, int origin) override;
    std::uint32_t Tell() const override { return HasData() ? m_position : 0xFFFFFFFFu; }
    std::uint32_t Size() const override {
        return HasData() ? static_cast<std::uint32_t>(m_data.size()) : 0xFFFFFFFFu;
    }
    bool IsAtEnd() const override { return !HasData() || m_position >= m_data.size(); }

    std::uint32_t Format() const { return m_format; }
    const std::uint8_t* Data() const { return m_data.data(); }

private:
    // "Data" is the bytes handed over; an empty member still counts as data.
    bool HasData() const { return m_open; }

    std::uint32_t m_format;
    std::vector<std::uint8_t> m_data;
    bool m_open = true;
    std::uint32_t m_position = 0;
};
