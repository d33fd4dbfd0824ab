/*
 * Blends rows of 16-bit pixels, either from a source row with its own alphas or from one colour.
 * Where SSE2 is available, each row function takes blocks of eight pixels through the vector
 * helpers, then finishes the rest with the per-pixel functions, starting at the index where the
 * blocks stopped. Both routes must round and truncate identically, or the last pixels of a row
 * would differ visibly from the others.
 */
#include "gfx/Blend.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// OverShare(a, da) - 1 for every a and da, made by the compiler: the row forms
// look the share up instead of dividing. Pairs the share is not used for hold 255.
constexpr std::array<std::uint8_t, 256 * 256> MakeOverShares() {
    std::array<std::uint8_t, 256 * 256> t{};
    for (std::uint32_t i = 0; i < t.size(); ++i) {
        const std::uint32_t a = i >> 8, da = i & 255;
        // Shares run from 1 to 256, so storing one less fits a byte. For a = 128 and da = 128 the
        // share is 171, stored as 170; for da = 0 it is 256, stored as 255. The test comes before
        // the call because a = 0 with da = 0 would divide by zero.
        t[i] = a == 0 || a >= 255 || da == 255 ? 255 : static_cast<std::uint8_t>(OverShare(a, da) - 1);
    }
    return t;
}
constexpr std::array<std::uint8_t, 256 * 256> OVER_SHARES = MakeOverShares();

// Truncates: 255 at scale 128 gives 127, while scale 256 returns sa unchanged.
inline std::uint32_t ScaledAlpha(std::uint8_t sa, std::uint32_t scale) {
    return (sa * scale) >> 8;
}

#if defined(__SSE2__)

constexpr int LANES = 8;

// Unaligned access, since a row may start at any pixel.
inline __m128i Load8(const std::uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store8(std::uint16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// Eight bytes widened to 16-bit lanes.
inline __m128i LoadBytes8(const std::uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The three channels of eight pixels, each as c << 11 in its lane, so that one
// high multiplication by an alpha gives c * 8 * alpha / 256, truncated.
inline void Channels(__m128i p, __m128i& r, __m128i& g, __m128i& b) {
    // Red and green need the mask to drop neighbouring bits; blue doesn't, as its shift pushes
    // everything else out. With c = 31 and alpha 128, 63488 * 128 >> 16 is 124, the same as 31 * 8
    // * 128 >> 8.
    const __m128i top = _mm_set1_epi16(static_cast<short>(0xF800));
    r = _mm_and_si128(_mm_slli_epi16(p, 1), top);
    g = _mm_and_si128(_mm_slli_epi16(p, 6), top);
    b = _mm_slli_epi16(p, 11);
}

// BlendColour of eight pixels; a holds 0..255 in each lane.
inline __m128i Mix8(__m128i d, __m128i s, __m128i a) {
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i inv = _mm_sub_epi16(opaque, a);
    __m128i sr, sg, sb, dr, dg, db;
    Channels(s, sr, sg, sb);
    Channels(d, dr, dg, db);
    // The two products add up to at most 247, so a channel never spills out of eight bits.
    const __m128i r = _mm_add_epi16(_mm_mulhi_epu16(sr, a), _mm_mulhi_epu16(dr, inv));
    const __m128i g = _mm_add_epi16(_mm_mulhi_epu16(sg, a), _mm_mulhi_epu16(dg, inv));
    const __m128i b = _mm_add_epi16(_mm_mulhi_epu16(sb, a), _mm_mulhi_epu16(db, inv));
    const __m128i f8 = _mm_set1_epi16(0xF8);
    const __m128i mixed = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, f8), 7), _mm_slli_epi16(_mm_and_si128(g, f8), 2)),
        _mm_srli_epi16(b, 3));
    // The formula alone isn't exact at the ends: channel 31 at alpha 255 gives 247, which is cut
    // back to 30. Lanes with alpha 0 or 255 therefore take d or s whole, including bit 15, which
    // the mix clears.
    const __m128i none = _mm_cmpeq_epi16(a, _mm_setzero_si128());
    const __m128i all = _mm_cmpeq_epi16(a, opaque);
    return Select(none, d, Select(all, s, mixed));
}

// The "over" mix of eight pixels at source shares f (1..256) per lane.
inline __m128i Over8(__m128i d, __m128i s, __m128i f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i m31 = _mm_set1_epi16(31), half = _mm_set1_epi16(128);
    // Works on the 5-bit values directly and rounds to nearest. The largest sum is 31 * 256 + 128
    // = 8064, well within a lane. Source 31 over target 0 at share 171 gives 5429 >> 8 = 21.
    const auto mix = [&](__m128i cs, __m128i cd) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(cs, f), _mm_mullo_epi16(cd, g)), half), 8);
    };
    const __m128i r =
        mix(_mm_and_si128(_mm_srli_epi16(s, 10), m31), _mm_and_si128(_mm_srli_epi16(d, 10), m31));
    const __m128i gr =
        mix(_mm_and_si128(_mm_srli_epi16(s, 5), m31), _mm_and_si128(_mm_srli_epi16(d, 5), m31));
    const __m128i b = mix(_mm_and_si128(s, m31), _mm_and_si128(d, m31));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(gr, 5)), b);
}

// The colour of eight source pixels at alphas a over targets d of alphas da
// (all 16-bit lanes): BlendColourOver.
inline __m128i MixOver8(__m128i d, __m128i da, __m128i s, __m128i a) {
    const __m128i colour = Mix8(d, s, a);
    const __m128i opaque = _mm_set1_epi16(255);
    // Marks the lanes where BlendColourOver falls back to BlendColour: an opaque target, or a
    // source alpha of 0 or 255.
    const __m128i plain =
        _mm_or_si128(_mm_cmpeq_epi16(da, opaque),
                     _mm_or_si128(_mm_cmpeq_epi16(a, _mm_setzero_si128()), _mm_cmpeq_epi16(a, opaque)));
    // When all eight lanes are plain, the table lookups are skipped.
    if (_mm_movemask_epi8(plain) == 0xFFFF)
        return colour;
    // SSE2 has no table lookup by lane, so the alphas go through memory. The aligned loads and
    // stores used here fault without the 16-byte alignment.
    alignas(16) std::uint16_t av[LANES], dav[LANES], f[LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(av), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(dav), da);
    // The index has a in the high byte and da in the low byte, as the table was built. Plain lanes
    // are looked up too, but their result is dropped by the final Select.
    for (int k = 0; k < LANES; ++k)
        f[k] = static_cast<std::uint16_t>(OVER_SHARES[std::size_t(av[k]) << 8 | dav[k]] + 1);
    return Select(plain, colour, Over8(d, s, _mm_load_si128(reinterpret_cast<const __m128i*>(f))));
}

// min(da + a, 255) for eight lanes, stored as bytes.
inline void StoreAlpha8(std::uint8_t* p, __m128i da, __m128i a) {
    // The byte addition saturates, so 200 + 100 stores 255. Only the low eight bytes are written,
    // leaving the alphas after the block untouched.
    const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(da, da), _mm_packus_epi16(a, a));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), sum);
}

// Eight source alphas scaled by scale / 256.
inline __m128i Alpha8(const std::uint8_t* sa, __m128i scale) {
    // The product must fit 16 bits: 255 * 256 = 65280 does, but a scale above 257 could wrap and
    // no longer match ScaledAlpha.
    return _mm_srli_epi16(_mm_mullo_epi16(LoadBytes8(sa), scale), 8);
}

#endif

} // namespace

void BlendRow(std::uint16_t* d, const std::uint16_t* s, const std::uint8_t* sa, std::size_t n,
              std::uint32_t scale) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i scale8 = _mm_set1_epi16(static_cast<short>(scale));
    for (; i + LANES <= n; i += LANES) {
        const __m128i a = Alpha8(sa + i, scale8);
        // Whole runs of opaque or clear pixels are common in pictures.
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_set1_epi16(255)));
        // The test is on the scaled alpha, so a block is copied only if it is still 255 after
        // scaling.
        if (opaque == 0xFFFF) {
            Store8(d + i, Load8(s + i));
            continue;
        }
        // A fully clear block leaves the target as it is, so nothing needs to be read or written.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_setzero_si128())) == 0xFFFF)
            continue;
        Store8(d + i, Mix8(Load8(d + i), Load8(s + i), a));
    }
#endif
    // Takes the last zero to seven pixels, or the whole row without SSE2.
    for (; i < n; ++i)
        d[i] = BlendColour(d[i], s[i], ScaledAlpha(sa[i], scale));
}

void BlendRowOver(std::uint16_t* d, std::uint8_t* da, const std::uint16_t* s, const std::uint8_t* sa,
                  std::size_t n, std::uint32_t scale) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i scale8 = _mm_set1_epi16(static_cast<short>(scale));
    for (; i + LANES <= n; i += LANES) {
        const __m128i a = Alpha8(sa + i, scale8);
        // The old target alpha is loaded once and serves both the colour mix and the new alpha.
        const __m128i targetAlpha = LoadBytes8(da + i);
        Store8(d + i, MixOver8(Load8(d + i), targetAlpha, Load8(s + i), a));
        StoreAlpha8(da + i, targetAlpha, a);
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t a = ScaledAlpha(sa[i], scale);
        // Colour before alpha: the mix needs the target's old alpha. With a = 128 over da = 0 the
        // source share is 256; if da were raised to 128 first, it would be 171 and the old colour
        // would show through.
        d[i] = BlendColourOver(d[i], da[i], s[i], a);
        da[i] = BlendAlpha(da[i], a);
    }
}

void FillRow(std::uint16_t* d, std::size_t n, std::uint16_t colour, std::uint8_t a) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Colour and alpha are the same for the whole row, so they are spread over the lanes once,
    // outside the loop.
    const __m128i s = _mm_set1_epi16(static_cast<short>(colour)), a8 = _mm_set1_epi16(a);
    for (; i + LANES <= n; i += LANES)
        Store8(d + i, Mix8(Load8(d + i), s, a8));
#endif
    for (; i < n; ++i)
        d[i] = BlendColour(d[i], colour, a);
}

void FillRowOver(std::uint16_t* d, std::uint8_t* da, std::size_t n, std::uint16_t colour, std::uint8_t a) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi16(static_cast<short>(colour)), a8 = _mm_set1_epi16(a);
    for (; i + LANES <= n; i += LANES) {
        const __m128i targetAlpha = LoadBytes8(da + i);
        // The alpha plane changes after each fill, so filling the same row twice at a partial
        // alpha mixes the second time against the raised alpha.
        Store8(d + i, MixOver8(Load8(d + i), targetAlpha, s, a8));
        StoreAlpha8(da + i, targetAlpha, a8);
    }
#endif
    for (; i < n; ++i) {
        // As in BlendRowOver, the colour is worked out before da[i] is overwritten.
        d[i] = BlendColourOver(d[i], da[i], colour, a);
        da[i] = BlendAlpha(da[i], a);
    }
}
