#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <memory>

// No buffer holds more pixels than this (4096 x 4096): larger requests are
// refused as out of memory, so a hostile picture header cannot exhaust memory.
constexpr std::int64_t MAX_PIXELS = 4096 * 4096;

// 16-bit X1R5G5B5 pixels, rows without padding, with an optional alpha plane of
// one byte per pixel (255 opaque). Pixel (x, y) has index y * width + x.
class CPixelBuffer {
public:
    CPixelBuffer() = default;
    CPixelBuffer(const CPixelBuffer&) = delete;
    CPixelBuffer& operator=(const CPixelBuffer&) = delete;

    // Nothing when the size is unchanged; otherwise frees both planes and
    // allocates w x h pixels (and alpha when it is on). A size that is not
    // positive leaves the buffer empty. The new pixels are 0.
    HRESULT Allocate(std::int32_t w, std::int32_t h);
    // Off frees the alpha plane; on allocates it (all 0) if it is missing.
    HRESULT SetAlpha(bool on);
    void Free();

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    // Pixels actually held: 0 when the size is not positive.
    std::int64_t Count() const { return m_pixels ? std::int64_t(m_width) * m_height : 0; }
    std::uint16_t* Pixels() { return m_pixels.get(); }
    const std::uint16_t* Pixels() const { return m_pixels.get(); }
    // Whether the alpha plane is in use; Alpha() is then non-null for a non-empty buffer.
    bool HasAlpha() const { return m_hasAlpha; }
    std::uint8_t* Alpha() { return m_alpha.get(); }
    const std::uint8_t* Alpha() const { return m_alpha.get(); }

    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }
    std::uint32_t RefCount() const { return m_refCount; }

private:
    std::uint32_t m_refCount = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<std::uint16_t[]> m_pixels;
    bool m_hasAlpha = false;
    std::unique_ptr<std::uint8_t[]> m_alpha;
};
