#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The blend rule of every blending operation on 16-bit X1R5G5B5 pixels, for
// one pixel and for whole rows. The row forms give the per-pixel results bit
// for bit; they work eight pixels at a time where the processor allows.

struct BlendResult {
    std::uint16_t colour;
    std::uint8_t alpha;
};

// The colour of source sc at alpha a over dc; each 5-bit channel is expanded to
// 8 bits, mixed with truncated products and cut back to its upper five bits.
inline std::uint16_t BlendColour(std::uint16_t dc, std::uint16_t sc, std::uint32_t a) {
    const std::uint32_t inv = 255 - std::min<std::uint32_t>(a, 255);
    const std::uint32_t r = ((((sc >> 10) & 31u) * 8 * a) >> 8) + ((((dc >> 10) & 31u) * 8 * inv) >> 8);
    const std::uint32_t g = ((((sc >> 5) & 31u) * 8 * a) >> 8) + ((((dc >> 5) & 31u) * 8 * inv) >> 8);
    const std::uint32_t b = (((sc & 31u) * 8 * a) >> 8) + (((dc & 31u) * 8 * inv) >> 8);
    const auto mixed =
        static_cast<std::uint16_t>(((r & 0xF8u) << 7) | ((g & 0xF8u) << 2) | ((b & 0xF8u) >> 3));
    return a == 0 ? dc : (a >= 255 ? sc : mixed);
}

// The alpha of a blend: min(da + a, 255) (which is da for a = 0 and 255 for a = 255).
inline std::uint8_t BlendAlpha(std::uint8_t da, std::uint32_t a) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(da + a, 255));
}

// The source's share, in 1/256, of a blend at alpha a (1..254) over a target
// of alpha da (0..254): a / (a + da * (255 - a) / 255), rounded; 1..256.
constexpr std::uint32_t OverShare(std::uint32_t a, std::uint32_t da) {
    const std::uint32_t ws = a * 255, wd = da * (255 - a);
    return (ws * 256 + (ws + wd) / 2) / (ws + wd);
}

// The colour of source sc at alpha a over a target pixel dc of alpha da. An
// opaque target (da 255) takes BlendColour exactly. A translucent one counts
// with its own alpha ("over"): on a cleared pixel the source keeps its colour,
// so that a translucent control is blended over the screen once, not twice.
inline std::uint16_t BlendColourOver(std::uint16_t dc, std::uint8_t da, std::uint16_t sc, std::uint32_t a) {
    if (da == 255 || a == 0 || a >= 255)
        return BlendColour(dc, sc, a);
    const std::uint32_t f = OverShare(a, da);
    const auto mix = [f](std::uint32_t s, std::uint32_t d) { return (s * f + d * (256 - f) + 128) >> 8; };
    return static_cast<std::uint16_t>(mix((sc >> 10) & 31u, (dc >> 10) & 31u) << 10 |
                                      mix((sc >> 5) & 31u, (dc >> 5) & 31u) << 5 | mix(sc & 31u, dc & 31u));
}

// The blend rule: a = 0 keeps (dc, da); a >= 255 gives (sc, a); otherwise the
// mixed colour and min(da + a, 255). Targets without an alpha plane count as
// da = 255.
inline BlendResult Blend(std::uint16_t dc, std::uint8_t da, std::uint16_t sc, std::uint8_t a) {
    return {BlendColourOver(dc, da, sc, a), BlendAlpha(da, a)};
}

// Rows. Pixel i of a source row s with alpha sa goes over target pixel i at the
// alpha sa[i] * scale / 256, truncated (scale 256: sa[i] itself). The source
// and the target rows must not overlap.

// Over a target without an alpha plane: BlendColour.
void BlendRow(std::uint16_t* d, const std::uint16_t* s, const std::uint8_t* sa, std::size_t n,
              std::uint32_t scale);
// Over a target with alpha plane da: BlendColourOver and BlendAlpha.
void BlendRowOver(std::uint16_t* d, std::uint8_t* da, const std::uint16_t* s, const std::uint8_t* sa,
                  std::size_t n, std::uint32_t scale);
// One colour at alpha a over n pixels, without and with a target alpha plane.
void FillRow(std::uint16_t* d, std::size_t n, std::uint16_t colour, std::uint8_t a);
void FillRowOver(std::uint16_t* d, std::uint8_t* da, std::size_t n, std::uint16_t colour, std::uint8_t a);
