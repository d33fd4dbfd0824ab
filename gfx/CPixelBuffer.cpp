/*
 * Keeps the pixel plane and the optional alpha plane at the same pixel count. The alpha setting
 * outlives Free, so the next Allocate with a positive size brings that plane back.
 */
#include "gfx/CPixelBuffer.h"

#include <new>

namespace {

// Pixels in a w x h buffer, or -1 when that is more than any buffer may hold.
std::int64_t CheckedCount(std::int32_t w, std::int32_t h) {
    // Widened before multiplying: 65536 x 65536 does not fit 32 bits, but here gives 4294967296,
    // which exceeds MAX_PIXELS (16777216) and yields -1.
    const std::int64_t n = std::int64_t(w) * h;
    return n > MAX_PIXELS ? -1 : n;
}

} // namespace

HRESULT CPixelBuffer::Allocate(std::int32_t w, std::int32_t h) {
    if (w == m_width && h == m_height)
        return S_OK;
    Free();
    if (w >= 1 && h >= 1) {
        const std::int64_t n = CheckedCount(w, h);
        if (n < 0)
            return E_OUTOFMEMORY;
        std::unique_ptr<std::uint16_t[]> pixels(new (std::nothrow) std::uint16_t[n]());
        std::unique_ptr<std::uint8_t[]> alpha;
        if (m_hasAlpha)
            alpha.reset(new (std::nothrow) std::uint8_t[n]());
        if (!pixels || (m_hasAlpha && !alpha))
            return E_OUTOFMEMORY;
        // Stored only once all needed planes exist, so a failure above leaves the buffer empty at
        // 0 x 0.
        m_pixels = std::move(pixels);
        m_alpha = std::move(alpha);
    }
    m_width = w;
    m_height = h;
    return S_OK;
}

HRESULT CPixelBuffer::SetAlpha(bool on) {
    if (!on) {
        m_alpha.reset();
        m_hasAlpha = false;
        return S_OK;
    }
    if (!m_alpha && m_pixels) {
        m_alpha.reset(new (std::nothrow) std::uint8_t[Count()]());
        if (!m_alpha)
            return E_OUTOFMEMORY;
    }
    m_hasAlpha = true;
    return S_OK;
}

void CPixelBuffer::Free() {
    m_pixels.reset();
    m_alpha.reset();
    m_width = 0;
    m_height = 0;
}
