#include "gfx/OutputConversion.h"

#include "platform/IScreen.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rows are converted through small buffers that stay in the first-level cache.
constexpr std::size_t CHUNK = 256;
// Quarter turns gather this many physical rows at once: eight back-buffer
// pixels side by side become one pixel of each of eight physical rows.
constexpr std::int32_t BAND = 8;

#if defined(__SSE2__)
// Eight pixels as eight 0x00RRGGBB values: each channel is placed in 16-bit
// lanes, eight at a time, then the two halves of each value are interleaved.
inline void Xrgb8(const std::uint16_t* src, __m128i& first, __m128i& second) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x001F)), 3);
    const __m128i g = _mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 6);
    const __m128i r = _mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x7C00)), 7);
    const __m128i gb = _mm_or_si128(g, b);
    first = _mm_unpacklo_epi16(gb, r);
    second = _mm_unpackhi_epi16(gb, r);
}
#endif

// The format's conversion of n contiguous back-buffer pixels into bytes; plain
// loops over fixed-size buffers, which the compiler turns into vector code.
void WriteRow(std::int32_t format, const std::uint16_t* src, std::uint8_t* dst, std::size_t n) {
    switch (format) {
    case FORMAT_ZERO8:
        std::memset(dst, 0, n);
        break;
    case FORMAT_RGB555:
        std::memcpy(dst, src, n * 2);
        break;
    case FORMAT_RGB565:
        for (std::size_t done = 0; done < n; done += CHUNK) {
            const std::size_t m = std::min(CHUNK, n - done);
            std::uint16_t out[CHUNK];
            for (std::size_t i = 0; i < m; ++i) {
                const std::uint16_t p = src[done + i];
                out[i] = static_cast<std::uint16_t>((p & 0x1F) | ((p & 0xFFE0) << 1));
            }
            std::memcpy(dst + done * 2, out, m * 2);
        }
        break;
    case FORMAT_BGR24: {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Four 0x00RRGGBB values packed into 12 bytes; the 16-byte stores
        // overlap, so the last group before the end is left to the loop below.
        for (; i + 9 <= n; i += 8) {
            __m128i x[2];
            Xrgb8(src + i, x[0], x[1]);
            for (int h = 0; h < 2; ++h) {
                const __m128i lowPixels = _mm_and_si128(x[h], _mm_set1_epi64x(0x00FFFFFF));
                const __m128i highPixels =
                    _mm_and_si128(_mm_srli_epi64(x[h], 8), _mm_set1_epi64x(0xFFFFFF000000));
                const __m128i six = _mm_or_si128(lowPixels, highPixels); // 6 bytes in each 64-bit half
                const __m128i twelve =
                    _mm_or_si128(_mm_move_epi64(six), _mm_slli_si128(_mm_srli_si128(six, 8), 6));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * (i + 4 * h)), twelve);
            }
        }
#endif
        for (; i < n; ++i) {
            const std::uint32_t p = src[i];
            dst[3 * i] = static_cast<std::uint8_t>((p & 0x1F) << 3);
            dst[3 * i + 1] = static_cast<std::uint8_t>(((p >> 5) & 0x1F) << 3);
            dst[3 * i + 2] = static_cast<std::uint8_t>(((p >> 10) & 0x1F) << 3);
        }
        break;
    }
    case FORMAT_XRGB32: {
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 8 <= n; i += 8) {
            __m128i x0, x1;
            Xrgb8(src + i, x0, x1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), x0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 16), x1);
        }
#endif
        for (; i < n; ++i) {
            const std::uint32_t p = src[i];
            const std::uint32_t v = ((p >> 10) & 0x1F) << 19 | ((p >> 5) & 0x1F) << 11 | (p & 0x1F) << 3;
            std::memcpy(dst + 4 * i, &v, 4);
        }
        break;
    }
    default:
        break;
    }
}

// Eight rows of eight pixels: block[k][j] = source pixel j of run k, where run
// k starts at src + k * stride; the result goes to out + j * outStride + k.
void Transpose8(const std::uint16_t* src, std::ptrdiff_t stride, std::uint16_t* out,
                std::ptrdiff_t outStride) {
#if defined(__SSE2__)
    __m128i r[8];
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k * stride));
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    const __m128i c[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                          _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                          _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
    for (int j = 0; j < 8; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * outStride), c[j]);
#else
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            out[j * outStride + k] = src[k * stride + j];
#endif
}

// A quarter turn: pixel i of physical row j is src[start + i * pixelStep + j *
// rowStep] with rowStep = +1 or -1, so a band of BAND rows reads BAND
// neighbouring pixels for each i. The band is gathered into rows of its own,
// eight by eight, and each row is then written as a whole.
void ConvertQuarterTurn(const std::uint16_t* src, const ConvertSteps& steps, std::int32_t format,
                        std::uint8_t* dst, std::ptrdiff_t pitch, std::int32_t bytes, const Rect& physical) {
    const std::int32_t width = physical.Width();
    std::uint16_t band[BAND][CHUNK];
    for (std::int32_t top = physical.top; top < physical.bottom; top += BAND) {
        const std::int32_t rows = std::min(BAND, physical.bottom - top);
        const std::ptrdiff_t first = steps.start + (top - physical.top) * steps.rowStep;
        for (std::int32_t x0 = 0; x0 < width; x0 += static_cast<std::int32_t>(CHUNK)) {
            const std::int32_t n = std::min<std::int32_t>(static_cast<std::int32_t>(CHUNK), width - x0);
            std::int32_t i = 0;
            if (rows == BAND) {
                // The eight pixels of one i lie side by side, rising with j for
                // rowStep +1 and falling for -1: read from the lowest address,
                // and mirror the rows when they fall.
                const std::ptrdiff_t low = steps.rowStep > 0 ? 0 : -(BAND - 1);
                std::uint16_t block[8][8];
                for (; i + 8 <= n; i += 8) {
                    const std::uint16_t* run = src + first + (x0 + i) * steps.pixelStep + low;
                    if (steps.rowStep > 0) {
                        Transpose8(run, steps.pixelStep, &band[0][i], CHUNK);
                    } else {
                        Transpose8(run, steps.pixelStep, &block[0][0], 8);
                        for (int j = 0; j < 8; ++j)
                            std::memcpy(&band[7 - j][i], block[j], sizeof block[j]);
                    }
                }
            }
            for (; i < n; ++i) {
                const std::uint16_t* p = src + first + (x0 + i) * steps.pixelStep;
                for (std::int32_t j = 0; j < rows; ++j)
                    band[j][i] = p[j * steps.rowStep];
            }
            for (std::int32_t j = 0; j < rows; ++j)
                WriteRow(format, band[j], dst + (top + j) * pitch + (physical.left + x0) * bytes,
                         static_cast<std::size_t>(n));
        }
    }
}

} // namespace

ConvertSteps StepsFor(std::int32_t e, std::int32_t lw, std::int32_t lh, const Rect& physical) {
    const std::ptrdiff_t w = lw;
    switch (e) {
    case 90: // up a column, starting at column l, one column right per row
        return {(lh - 1 - physical.left) * w + physical.top, -w, 1};
    case 180: // right to left, starting at the bottom row
        return {(lh - 1 - physical.top) * w + (lw - 1 - physical.left), -1, -w};
    case 270: // down a column, starting at column r - 1, one column left per row
        return {physical.left * w + (lw - 1 - physical.top), w, -1};
    default:
        return {physical.top * w + physical.left, 1, w};
    }
}

void ConvertToOutput(const std::uint16_t* src, const ConvertSteps& steps, std::int32_t format,
                     std::uint8_t* dst, std::ptrdiff_t pitch, const Rect& physical) {
    const std::int32_t bytes = OutputBytesPerPixel(format);
    if (bytes == 0 || physical.IsEmpty())
        return;
    if (format == FORMAT_ZERO8) {
        for (std::int32_t y = physical.top; y < physical.bottom; ++y)
            std::memset(dst + y * pitch + physical.left, 0, static_cast<std::size_t>(physical.Width()));
        return;
    }
    if (steps.rowStep == 1 || steps.rowStep == -1) {
        ConvertQuarterTurn(src, steps, format, dst, pitch, bytes, physical);
        return;
    }
    const std::int32_t width = physical.Width();
    std::uint16_t reversed[CHUNK];
    for (std::int32_t y = physical.top; y < physical.bottom; ++y) {
        const std::uint16_t* row = src + steps.start + (y - physical.top) * steps.rowStep;
        std::uint8_t* out = dst + y * pitch + physical.left * bytes;
        if (steps.pixelStep == 1) {
            WriteRow(format, row, out, static_cast<std::size_t>(width));
            continue;
        }
        // Half a turn reads the row backwards: mirrored a chunk at a time.
        for (std::int32_t x0 = 0; x0 < width; x0 += static_cast<std::int32_t>(CHUNK)) {
            const std::int32_t n = std::min<std::int32_t>(static_cast<std::int32_t>(CHUNK), width - x0);
            const std::uint16_t* from = row - x0; // pixelStep is -1
            for (std::int32_t i = 0; i < n; ++i)
                reversed[i] = from[-i];
            WriteRow(format, reversed, out + x0 * bytes, static_cast<std::size_t>(n));
        }
    }
}
