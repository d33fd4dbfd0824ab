#pragma once

#include "platform/IScreen.h"
#include "platform/Rect.h"

#include <cstdint>
#include <vector>

// Draws the output image upright into a window's 0x00RRGGBB pixels at any
// size. At a whole multiple every image pixel becomes a block of window
// pixels; between multiples the picture is enlarged to the next whole
// multiple and reduced to its place with a linear filter, so that only the
// window pixels on the border of two image pixels mix them and the edges
// stay sharp. Only the window pixels that show a changed part are drawn.
class CPictureScaler {
public:
    // The image of imageWidth x imageHeight (physical), turned back by the
    // rotation, fills place (window pixels; its shape is the upright image's).
    void SetPlace(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t rotation,
                  const Rect& place);
    const Rect& Place() const { return m_place; }

    // Draws the window pixels that show the physical rectangle of the image
    // into target (pitch in bytes, the whole window from its top-left pixel);
    // returns the window rectangle drawn, empty when none.
    Rect Draw(const OutputImage& image, const Rect& physical, std::uint32_t* target,
              std::int32_t targetPitch);

private:
    // A window pixel along one axis mixes upright pixels first and first + 1,
    // the second weighing weight / 256.
    struct Tap {
        std::int32_t first = 0;
        std::int32_t weight = 0;
    };
    static void BuildTaps(std::vector<Tap>& taps, std::int32_t pictureLength, std::int32_t placeLength);
    // The window pixels [from, to) along one axis whose taps touch [low, high).
    static void Span(const std::vector<Tap>& taps, std::int32_t low, std::int32_t high, std::int32_t& from,
                     std::int32_t& to);
    // The upright row y, columns [from, to), horizontally scaled for window
    // columns [x0, x1) into line.
    void ScaleRow(const OutputImage& image, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  std::uint32_t* line);
    // Reads count upright pixels of row y from column from on, as 0x00RRGGBB.
    void ReadUpright(const OutputImage& image, std::int32_t y, std::int32_t from, std::int32_t count,
                     std::uint32_t* out) const;
    const std::uint32_t* Line(const OutputImage& image, std::int32_t y, std::int32_t x0, std::int32_t x1);

    std::int32_t m_imageWidth = 0;
    std::int32_t m_imageHeight = 0;
    std::int32_t m_rotation = 0;
    std::int32_t m_uprightWidth = 0;
    std::int32_t m_uprightHeight = 0;
    Rect m_place;
    // A whole multiple across: window pixel x shows upright pixel x / m_wholeX.
    std::int32_t m_wholeX = 0;
    // The image shown as it is (zoom 1, upright): rows are read straight into the window.
    bool m_direct = false;
    std::vector<Tap> m_columns;
    std::vector<Tap> m_rows;
    std::vector<std::uint32_t> m_source;
    // Two scaled rows, by upright row (-1: none), for the vertical mix.
    std::vector<std::uint32_t> m_lines[2];
    std::int32_t m_lineRow[2] = {-1, -1};
};
