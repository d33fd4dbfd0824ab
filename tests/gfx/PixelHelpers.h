#pragma once

#include "gfx/CImage.h"
#include "gfx/CSurface.h"

#include <gtest/gtest.h>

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

// A colour that tells every pixel of a picture apart.
inline std::uint16_t Coded(int x, int y) {
    return static_cast<std::uint16_t>((y << 5) | x);
}

} // namespace pixels
