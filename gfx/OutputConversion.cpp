#include "gfx/OutputConversion.h"

#include "platform/IScreen.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The byte shuffle of SSSE3 packs 24-bit pixels, and AVX2 turns two bands at
// once; the build targets plain x86-64, so they are used only where the
// processor reports them.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define JW_X86_AT_RUN_TIME 1
#include <immintrin.h>
#include <tmmintrin.h>
#endif

#include <array>
#include <atomic>

namespace {

// Rows are converted through small buffers that stay in the first-level cache.
constexpr std::size_t CHUNK = 256;
// Quarter turns gather this many physical rows at once: eight back-buffer
// pixels side by side become one pixel of each of eight physical rows.
constexpr std::int32_t BAND = 8;

#if defined(__SSE2__)
// Eight pixels as eight 0x00RRGGBB values: each channel is placed in 16-bit
// lanes, eight at a time, then the two halves of each value are interleaved.
inline void Xrgb8(__m128i p, __m128i& first, __m128i& second) {
    const __m128i b = _mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x001F)), 3);
    const __m128i g = _mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 6);
    const __m128i r = _mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x7C00)), 7);
    const __m128i gb = _mm_or_si128(g, b);
    first = _mm_unpacklo_epi16(gb, r);
    second = _mm_unpackhi_epi16(gb, r);
}

inline void Xrgb8(const std::uint16_t* src, __m128i& first, __m128i& second) {
    Xrgb8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), first, second);
}

// Four 0x00RRGGBB values as twelve bytes B G R B G R ..., in the low bytes.
inline __m128i Pack12(__m128i x) {
    const __m128i lowPixels = _mm_and_si128(x, _mm_set1_epi64x(0x00FFFFFF));
    const __m128i highPixels = _mm_and_si128(_mm_srli_epi64(x, 8), _mm_set1_epi64x(0xFFFFFF000000));
    const __m128i six = _mm_or_si128(lowPixels, highPixels); // 6 bytes in each 64-bit half
    return _mm_or_si128(_mm_move_epi64(six), _mm_slli_si128(_mm_srli_si128(six, 8), 6));
}

// Eight runs of eight pixels (run k at src + k * stride) turned: c[j] holds
// pixel j of every run, run k in lane k.
inline void Transpose8Regs(const std::uint16_t* src, std::ptrdiff_t stride, __m128i c[8]) {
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
    c[0] = _mm_unpacklo_epi64(b0, b4);
    c[1] = _mm_unpackhi_epi64(b0, b4);
    c[2] = _mm_unpacklo_epi64(b1, b5);
    c[3] = _mm_unpackhi_epi64(b1, b5);
    c[4] = _mm_unpacklo_epi64(b2, b6);
    c[5] = _mm_unpackhi_epi64(b2, b6);
    c[6] = _mm_unpacklo_epi64(b3, b7);
    c[7] = _mm_unpackhi_epi64(b3, b7);
}

// Eight 16-bit pixels in reverse order.
inline __m128i Reverse8(__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
}
#endif

#if defined(JW_X86_AT_RUN_TIME)
// Byte i of the block-th sixteen of 48 output bytes (component o % 3, blue,
// green, red, of pixel o / 3) taken from one of three registers: 0 and 1 hold
// blue and green of pixels 0-7 and 8-15 side by side, 2 the red of all sixteen.
// Bytes from elsewhere are -128: the shuffle writes 0 there.
constexpr std::array<std::int8_t, 16> Bgr24Shuffle(int block, int source) {
    std::array<std::int8_t, 16> m{};
    for (int i = 0; i < 16; ++i) {
        const int o = block * 16 + i, pixel = o / 3, c = o % 3;
        int from = -128;
        if (c == 2 && source == 2)
            from = pixel;
        else if (c < 2 && source == pixel / 8)
            from = 2 * (pixel % 8) + c;
        m[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(from);
    }
    return m;
}
constexpr std::array<std::array<std::int8_t, 16>, 9> BGR24_SHUFFLES = {
    Bgr24Shuffle(0, 0), Bgr24Shuffle(0, 1), Bgr24Shuffle(0, 2), Bgr24Shuffle(1, 0), Bgr24Shuffle(1, 1),
    Bgr24Shuffle(1, 2), Bgr24Shuffle(2, 0), Bgr24Shuffle(2, 1), Bgr24Shuffle(2, 2)};

// Reverses the eight 16-bit pixels of a register.
constexpr std::array<std::int8_t, 16> REVERSE_PIXELS = {14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};

struct Bgr24Masks {
    __m128i m[9];
    __m128i reverse;
};

__attribute__((target("ssse3"))) inline Bgr24Masks LoadBgr24Masks() {
    Bgr24Masks masks;
    for (std::size_t k = 0; k < 9; ++k)
        masks.m[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(BGR24_SHUFFLES[k].data()));
    masks.reverse = _mm_loadu_si128(reinterpret_cast<const __m128i*>(REVERSE_PIXELS.data()));
    return masks;
}

// Sixteen pixels, 0-7 in lo and 8-15 in hi, as 48 bytes of BGR24 at out.
__attribute__((target("ssse3"))) inline void Bgr24Store16(__m128i lo, __m128i hi, const Bgr24Masks& masks,
                                                          std::uint8_t* out) {
    const __m128i blue = _mm_set1_epi16(0x00F8), green = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i bg0 =
        _mm_or_si128(_mm_and_si128(_mm_slli_epi16(lo, 3), blue), _mm_and_si128(_mm_slli_epi16(lo, 6), green));
    const __m128i bg1 =
        _mm_or_si128(_mm_and_si128(_mm_slli_epi16(hi, 3), blue), _mm_and_si128(_mm_slli_epi16(hi, 6), green));
    const __m128i reds = _mm_packus_epi16(_mm_and_si128(_mm_srli_epi16(lo, 7), blue),
                                          _mm_and_si128(_mm_srli_epi16(hi, 7), blue));
    const __m128i* m = masks.m;
    // The first sixteen bytes hold pixels 0-5, the last pixels 10-15.
    const __m128i out0 = _mm_or_si128(_mm_shuffle_epi8(bg0, m[0]), _mm_shuffle_epi8(reds, m[2]));
    const __m128i out1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(bg0, m[3]), _mm_shuffle_epi8(bg1, m[4])),
                                      _mm_shuffle_epi8(reds, m[5]));
    const __m128i out2 = _mm_or_si128(_mm_shuffle_epi8(bg1, m[7]), _mm_shuffle_epi8(reds, m[8]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), out0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), out1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), out2);
}

// BGR24 of n pixels, sixteen at a time, read forwards from src or, reversed,
// backwards from src (pixel i is src[-i]); returns how many it wrote.
template <bool Reversed>
__attribute__((target("ssse3"))) std::size_t Bgr24Ssse3(const std::uint16_t* src, std::uint8_t* dst,
                                                        std::size_t n) {
    const Bgr24Masks masks = LoadBgr24Masks();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        if (Reversed) {
            const std::uint16_t* last = src - i - 15; // pixels i + 15 down to i
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last));
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + 8));
            Bgr24Store16(_mm_shuffle_epi8(lo, masks.reverse), _mm_shuffle_epi8(hi, masks.reverse), masks,
                         dst + 3 * i);
        } else {
            Bgr24Store16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8)), masks, dst + 3 * i);
        }
    }
    return i;
}

// A band of eight rows of a quarter turn, sixteen pixels of each row at a
// time: Transpose8's runs (run k at run + k * stride) of two blocks side by
// side, converted straight into the output rows (row 0 at out; with falling,
// the runs' first pixels belong to the band's last row). Returns the pixels
// of each row it wrote.
__attribute__((target("ssse3"))) std::int32_t Bgr24TurnSsse3(const std::uint16_t* run, std::ptrdiff_t stride,
                                                             bool falling, std::uint8_t* out,
                                                             std::ptrdiff_t pitch, std::int32_t n) {
    const Bgr24Masks masks = LoadBgr24Masks();
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i lo[8], hi[8];
        Transpose8Regs(run + i * stride, stride, lo);
        Transpose8Regs(run + (i + 8) * stride, stride, hi);
        for (int j = 0; j < 8; ++j)
            Bgr24Store16(lo[j], hi[j], masks, out + (falling ? 7 - j : j) * pitch + 3 * i);
    }
    return i;
}

// Transpose8Regs of two blocks side by side: runs of sixteen pixels, whose
// first eight pixels are turned in the low halves of the registers and the
// last eight in the high halves.
__attribute__((target("avx2"), always_inline)) inline void
Transpose8x2Regs(const std::uint16_t* src, std::ptrdiff_t stride, __m256i c[8]) {
    __m256i r[8];
    for (int k = 0; k < 8; ++k, src += stride)
        r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
    c[0] = _mm256_unpacklo_epi64(b0, b4);
    c[1] = _mm256_unpackhi_epi64(b0, b4);
    c[2] = _mm256_unpacklo_epi64(b1, b5);
    c[3] = _mm256_unpackhi_epi64(b1, b5);
    c[4] = _mm256_unpacklo_epi64(b2, b6);
    c[5] = _mm256_unpackhi_epi64(b2, b6);
    c[6] = _mm256_unpacklo_epi64(b3, b7);
    c[7] = _mm256_unpackhi_epi64(b3, b7);
}

// Bgr24Store16 for two rows at once, row a from the low halves of the
// registers and row b from the high ones. Red takes a multiplication, which
// runs beside the shuffles, in place of a third shift, which does not.
__attribute__((target("avx2"), always_inline)) inline void
Bgr24Store16x2(__m256i lo, __m256i hi, const __m256i m[9], std::uint8_t* a, std::uint8_t* b) {
    const __m256i blue = _mm256_set1_epi16(0x00F8), green = _mm256_set1_epi16(static_cast<short>(0xF800));
    const __m256i down7 = _mm256_set1_epi16(1 << 9); // the high half of x * 2^9 is x >> 7
    const __m256i bg0 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(lo, 3), blue),
                                        _mm256_and_si256(_mm256_slli_epi16(lo, 6), green));
    const __m256i bg1 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(hi, 3), blue),
                                        _mm256_and_si256(_mm256_slli_epi16(hi, 6), green));
    const __m256i reds = _mm256_packus_epi16(_mm256_and_si256(_mm256_mulhi_epu16(lo, down7), blue),
                                             _mm256_and_si256(_mm256_mulhi_epu16(hi, down7), blue));
    const __m256i out0 = _mm256_or_si256(_mm256_shuffle_epi8(bg0, m[0]), _mm256_shuffle_epi8(reds, m[2]));
    const __m256i out1 =
        _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(bg0, m[3]), _mm256_shuffle_epi8(bg1, m[4])),
                        _mm256_shuffle_epi8(reds, m[5]));
    const __m256i out2 = _mm256_or_si256(_mm256_shuffle_epi8(bg1, m[7]), _mm256_shuffle_epi8(reds, m[8]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), _mm256_permute2x128_si256(out0, out1, 0x20));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 32), _mm256_castsi256_si128(out2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), _mm256_permute2x128_si256(out0, out1, 0x31));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 32), _mm256_extracti128_si256(out2, 1));
}

// Two bands (sixteen rows) of a quarter turn, sixteen pixels of each row at a
// time, straight into the output: the runs start at run, the lowest address,
// one every stride pixels; row 0 is at out, and with falling the runs' first
// pixels belong to the last row. Returns the pixels of each row it wrote.
__attribute__((target("avx2"))) std::int32_t Bgr24TurnAvx2(const std::uint16_t* run, std::ptrdiff_t stride,
                                                           bool falling, std::uint8_t* out,
                                                           std::ptrdiff_t pitch, std::int32_t n) {
    __m256i m[9];
    for (std::size_t k = 0; k < 9; ++k)
        m[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(BGR24_SHUFFLES[k].data())));
    if (falling) {
        out += (2 * BAND - 1) * pitch;
        pitch = -pitch;
    }
    const std::ptrdiff_t band = BAND * pitch;
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16, run += 16 * stride) {
        __m256i lo[8], hi[8];
        Transpose8x2Regs(run, stride, lo);
        Transpose8x2Regs(run + 8 * stride, stride, hi);
        std::uint8_t* row = out + 3 * i;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j, row += pitch)
            Bgr24Store16x2(lo[j], hi[j], m, row, row + band);
    }
    return i;
}

// Bgr24TurnAvx2 for 32-bit output, eight pixels of each row at a time.
__attribute__((target("avx2"))) std::int32_t Xrgb32TurnAvx2(const std::uint16_t* run, std::ptrdiff_t stride,
                                                            bool falling, std::uint8_t* out,
                                                            std::ptrdiff_t pitch, std::int32_t n) {
    if (falling) {
        out += (2 * BAND - 1) * pitch;
        pitch = -pitch;
    }
    const std::ptrdiff_t band = BAND * pitch;
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8, run += 8 * stride) {
        __m256i c[8];
        Transpose8x2Regs(run, stride, c);
        std::uint8_t* row = out + 4 * i;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j, row += pitch) {
            const __m256i p = c[j];
            const __m256i b = _mm256_slli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x001F)), 3);
            const __m256i g = _mm256_slli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x03E0)), 6);
            const __m256i r = _mm256_srli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x7C00)), 7);
            const __m256i gb = _mm256_or_si256(g, b);
            const __m256i first = _mm256_unpacklo_epi16(gb, r), second = _mm256_unpackhi_epi16(gb, r);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row),
                                _mm256_permute2x128_si256(first, second, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + band),
                                _mm256_permute2x128_si256(first, second, 0x31));
        }
    }
    return i;
}
#endif

std::atomic<ConversionLevel> g_limit{ConversionLevel::Avx2};

ConversionLevel ProcessorLevel() {
#if defined(JW_X86_AT_RUN_TIME)
    static const ConversionLevel level = __builtin_cpu_supports("avx2")    ? ConversionLevel::Avx2
                                         : __builtin_cpu_supports("ssse3") ? ConversionLevel::Ssse3
                                                                           : ConversionLevel::Sse2;
    return level;
#elif defined(__SSE2__)
    return ConversionLevel::Sse2;
#else
    return ConversionLevel::Plain;
#endif
}

// What one conversion runs at: the processor's level, as far as allowed.
ConversionLevel UsableLevel() {
    return std::min(ProcessorLevel(), g_limit.load(std::memory_order_relaxed));
}

// The format's conversion of n contiguous back-buffer pixels into bytes; plain
// loops over fixed-size buffers, which the compiler turns into vector code.
void WriteRow(std::int32_t format, const std::uint16_t* src, std::uint8_t* dst, std::size_t n,
              ConversionLevel level) {
    // The pixels the SSE2 loops may take.
    [[maybe_unused]] const std::size_t wide = level >= ConversionLevel::Sse2 ? n : 0;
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
#if defined(JW_X86_AT_RUN_TIME)
        if (level >= ConversionLevel::Ssse3)
            i = Bgr24Ssse3<false>(src, dst, n);
#endif
#if defined(__SSE2__)
        // Sixteen pixels make 48 bytes: three stores that neither overlap nor
        // split more cache lines than the bytes do.
        for (; i + 16 <= wide; i += 16) {
            __m128i x[4];
            Xrgb8(src + i, x[0], x[1]);
            Xrgb8(src + i + 8, x[2], x[3]);
            const __m128i p0 = Pack12(x[0]), p1 = Pack12(x[1]), p2 = Pack12(x[2]), p3 = Pack12(x[3]);
            std::uint8_t* out = dst + 3 * i;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                             _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32),
                             _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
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
        for (; i + 8 <= wide; i += 8) {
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

// Blocks of eight rows of eight pixels, from pixel i of each row on, as far as
// whole blocks reach n; returns where they end. In a block, pixel j of run k
// (runs start at src + k * stride) goes to the 16-bit value at out + j *
// outPitch + 2 * k (a pitch in bytes, negative for rows stored upwards).
std::int32_t Transpose8s(const std::uint16_t* src, std::ptrdiff_t stride, std::uint8_t* out,
                         std::ptrdiff_t outPitch, std::int32_t i, std::int32_t n, ConversionLevel level) {
#if defined(__SSE2__)
    if (level >= ConversionLevel::Sse2) {
        for (; i + 8 <= n; i += 8) {
            __m128i c[8];
            Transpose8Regs(src + i * stride, stride, c);
            for (int j = 0; j < 8; ++j)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + j * outPitch), c[j]);
        }
        return i;
    }
#endif
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 8; ++j)
                std::memcpy(out + 2 * i + j * outPitch + 2 * k, src + (i + k) * stride + j, 2);
    return i;
}

// One conversion of a quarter turn: pixel i of physical row j is src[start +
// i * pixelStep + j * rowStep] with rowStep = +1 or -1, so a band of BAND rows
// reads BAND neighbouring pixels for each i, eight by eight. Falling rows
// (rowStep -1) are read from the lowest address and stored from the band's
// last row up.
struct QuarterTurn {
    const std::uint16_t* src;
    ConvertSteps steps;
    std::int32_t format;
    std::uint8_t* dst;
    std::ptrdiff_t pitch;
    std::int32_t bytes;
    Rect physical;
    ConversionLevel level;

    bool Falling() const { return steps.rowStep < 0; }
    // The lowest address of the runs of `rows` rows from physical row top, pixel x0.
    const std::uint16_t* Runs(std::int32_t top, std::int32_t x0, std::int32_t rows) const {
        const std::ptrdiff_t low = Falling() ? -(rows - 1) : 0;
        return src + steps.start + (top - physical.top) * steps.rowStep + x0 * steps.pixelStep + low;
    }
    std::uint8_t* Out(std::int32_t row, std::int32_t x0) const {
        return dst + row * pitch + (physical.left + x0) * bytes;
    }
};

// Pixels x0 + done .. x0 + n of a band of up to BAND rows from top. 16-bit
// output (and 24-bit with SSSE3) takes the blocks straight; other formats
// gather the band into rows of its own first and write each row whole.
void ConvertBand(const QuarterTurn& t, std::int32_t top, std::int32_t x0, std::int32_t n, std::int32_t done) {
    const std::int32_t rows = std::min(BAND, t.physical.bottom - top);
    const bool direct = t.format == FORMAT_RGB555;
    const std::ptrdiff_t stride = t.steps.pixelStep;
    std::uint16_t band[BAND][CHUNK];
    // Where row j of the band, pixel x0, goes, and the pitch between rows.
    std::uint8_t* out = direct ? t.Out(top, x0) : reinterpret_cast<std::uint8_t*>(&band[0][0]);
    const std::ptrdiff_t outPitch = direct ? t.pitch : std::ptrdiff_t(sizeof band[0]);
    const std::uint16_t* runs = t.Runs(top, x0, BAND);
#if defined(JW_X86_AT_RUN_TIME)
    if (done == 0 && rows == BAND && t.format == FORMAT_BGR24 && t.level >= ConversionLevel::Ssse3)
        done = Bgr24TurnSsse3(runs, stride, t.Falling(), t.Out(top, x0), t.pitch, n);
#endif
    std::int32_t i = done;
    if (rows == BAND) {
        std::uint8_t* firstRow = t.Falling() ? out + (BAND - 1) * outPitch : out;
        i = Transpose8s(runs, stride, firstRow, t.Falling() ? -outPitch : outPitch, i, n, t.level);
    }
    const std::uint16_t* first = t.Runs(top, x0, 1);
    for (; i < n; ++i)
        for (std::int32_t j = 0; j < rows; ++j)
            std::memcpy(out + j * outPitch + 2 * i, first + i * stride + j * t.steps.rowStep, 2);
    if (direct)
        return;
    for (std::int32_t j = 0; j < rows; ++j)
        WriteRow(t.format, band[j] + done, t.Out(top + j, x0 + done), static_cast<std::size_t>(n - done),
                 t.level);
}

// A quarter turn, a band (or with AVX2 two) at a time, in chunks of pixels
// that keep the band buffer in the first-level cache.
void ConvertQuarterTurn(const QuarterTurn& t) {
    const std::int32_t width = t.physical.Width();
    const bool pairs =
        t.level >= ConversionLevel::Avx2 && (t.format == FORMAT_BGR24 || t.format == FORMAT_XRGB32);
    for (std::int32_t top = t.physical.top; top < t.physical.bottom;) {
        const std::int32_t rows = pairs && t.physical.bottom - top >= 2 * BAND ? 2 * BAND : BAND;
        for (std::int32_t x0 = 0; x0 < width; x0 += static_cast<std::int32_t>(CHUNK)) {
            const std::int32_t n = std::min<std::int32_t>(static_cast<std::int32_t>(CHUNK), width - x0);
            std::int32_t done = 0;
#if defined(JW_X86_AT_RUN_TIME)
            if (rows == 2 * BAND)
                done = (t.format == FORMAT_BGR24 ? Bgr24TurnAvx2 : Xrgb32TurnAvx2)(
                    t.Runs(top, x0, rows), t.steps.pixelStep, t.Falling(), t.Out(top, x0), t.pitch, n);
#endif
            for (std::int32_t band = top; band < top + rows && band < t.physical.bottom; band += BAND)
                ConvertBand(t, band, x0, n, done);
        }
        top += rows;
    }
}

// Half a turn of 16-bit output: each row reversed straight into the output.
void ReverseRow16(const std::uint16_t* from, std::uint8_t* out, std::int32_t n, ConversionLevel level) {
    [[maybe_unused]] const std::int32_t wide = level >= ConversionLevel::Sse2 ? n : 0;
    std::int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= wide; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         Reverse8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 7))));
#endif
    for (; i < n; ++i)
        std::memcpy(out + 2 * i, from - i, 2);
}

#if defined(__SSE2__)
// Half a turn of 32-bit output, eight pixels reversed in a register at a
// time; returns how many it wrote.
std::int32_t Xrgb32Reversed(const std::uint16_t* from, std::uint8_t* out, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i x0, x1;
        Xrgb8(Reverse8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 7))), x0, x1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), x0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), x1);
    }
    return i;
}
#endif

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
    const ConversionLevel level = UsableLevel();
    if (steps.rowStep == 1 || steps.rowStep == -1) {
        ConvertQuarterTurn({src, steps, format, dst, pitch, bytes, physical, level});
        return;
    }
    const std::int32_t width = physical.Width();
    std::uint16_t reversed[CHUNK];
    for (std::int32_t y = physical.top; y < physical.bottom; ++y) {
        const std::uint16_t* row = src + steps.start + (y - physical.top) * steps.rowStep;
        std::uint8_t* out = dst + y * pitch + physical.left * bytes;
        if (steps.pixelStep == 1) {
            WriteRow(format, row, out, static_cast<std::size_t>(width), level);
            continue;
        }
        if (format == FORMAT_RGB555) {
            ReverseRow16(row, out, width, level);
            continue;
        }
        std::int32_t done = 0;
#if defined(JW_X86_AT_RUN_TIME)
        if (format == FORMAT_BGR24 && level >= ConversionLevel::Ssse3)
            done = static_cast<std::int32_t>(Bgr24Ssse3<true>(row, out, static_cast<std::size_t>(width)));
#endif
#if defined(__SSE2__)
        if (format == FORMAT_XRGB32 && level >= ConversionLevel::Sse2)
            done = Xrgb32Reversed(row, out, width);
#endif
        // Half a turn reads the row backwards: mirrored a chunk at a time.
        for (std::int32_t x0 = done; x0 < width; x0 += static_cast<std::int32_t>(CHUNK)) {
            const std::int32_t n = std::min<std::int32_t>(static_cast<std::int32_t>(CHUNK), width - x0);
            const std::uint16_t* from = row - x0; // pixelStep is -1
            for (std::int32_t i = 0; i < n; ++i)
                reversed[i] = from[-i];
            WriteRow(format, reversed, out + x0 * bytes, static_cast<std::size_t>(n), level);
        }
    }
}

void LimitConversionLevel(ConversionLevel highest) {
    g_limit.store(highest, std::memory_order_relaxed);
}

bool HasConversionLevel(ConversionLevel level) {
    return level <= ProcessorLevel();
}
