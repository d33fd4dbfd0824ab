#pragma once

#include "gfx/CImage.h"
#include "gfx/CSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

// Small pictures and surfaces for the pixel tests.
namespace pixels {

// A decoded w x h picture; colour(x, y) gives each pixel, alpha(x, y) (when given) its alpha.
inline void MakeImage(CImage& image, int w, int h, const std::function<std::uint16_t(int, int)>& colour,
                      const std::function<std::uint8_t(int, int)>& alpha = {}) {
    EXPECT_EQ(image.AllocatePixels(w, h), S_OK);
    if (alpha) {
        EXPECT_EQ(image.Pixels()->SetAlpha(true), S_OK);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.Pixels()->Pixels()[y * w + x] = colour(x, y);
            if (alpha)
                image.Pixels()->Alpha()[y * w + x] = alpha(x, y);
        }
}

// An active w x h surface filled with one colour (and alpha when withAlpha).
inline void MakeSurface(CSurface& s, int w, int h, std::uint16_t fill = 0, bool withAlpha = false,
                        std::uint8_t alpha = 0) {
    if (withAlpha) {
        EXPECT_EQ(s.Buffer().SetAlpha(true), S_OK);
    }
    EXPECT_EQ(s.Resize(w, h), S_OK);
    EXPECT_TRUE(Succeeded(s.Activate()));
    for (int i = 0; i < w * h; ++i) {
        s.Buffer().Pixels()[i] = fill;
        if (withAlpha)
            s.Buffer().Alpha()[i] = alpha;
    }
}

inline std::uint16_t At(const CSurface& s, int x, int y) {
    return s.Buffer().Pixels()[y * s.Buffer().Width() + x];
}
inline std::uint8_t AlphaAt(const CSurface& s, int x, int y) {
    return s.Buffer().Alpha()[y * s.Buffer().Width() + x];
}
inline std::uint16_t At(const CImage& image, int x, int y) {
    return image.Pixels()->Pixels()[y * image.Pixels()->Width() + x];
}

// The blend rule as written for opaque targets: 5-bit channels widened to 8
// bits, two truncated products, the sum cut to its upper five bits.
inline std::uint16_t OpaqueRule(std::uint16_t dc, std::uint16_t sc, std::uint32_t a) {
    if (a == 0)
        return dc;
    if (a >= 255)
        return sc;
    std::uint16_t out = 0;
    for (int shift : {10, 5, 0}) {
        const std::uint32_t s8 = ((sc >> shift) & 31u) * 8, d8 = ((dc >> shift) & 31u) * 8;
        const std::uint32_t sum = s8 * a / 256 + d8 * (255 - a) / 256;
        out = static_cast<std::uint16_t>(out | ((sum & 0xF8u) >> 3) << shift);
    }
    return out;
}

// The rule over a target of alpha da: opaque targets as above; translucent ones
// weigh each channel by the source's share a / (a + da * (255 - a) / 255), in
// 1/256 rounded, and round the mix.
inline std::uint16_t OverRule(std::uint16_t dc, std::uint8_t da, std::uint16_t sc, std::uint32_t a) {
    if (da == 255 || a == 0 || a >= 255)
        return OpaqueRule(dc, sc, a);
    const std::uint32_t ws = a * 255, wd = std::uint32_t(da) * (255 - a);
    const std::uint32_t f = (ws * 256 + (ws + wd) / 2) / (ws + wd);
    std::uint16_t out = 0;
    for (int shift : {10, 5, 0}) {
        const std::uint32_t s = (sc >> shift) & 31u, d = (dc >> shift) & 31u;
        out = static_cast<std::uint16_t>(out | ((s * f + d * (256 - f) + 128) >> 8) << shift);
    }
    return out;
}

// A colour that tells every pixel of a picture apart.
inline std::uint16_t Coded(int x, int y) {
    return static_cast<std::uint16_t>((y << 5) | x);
}

} // namespace pixels
