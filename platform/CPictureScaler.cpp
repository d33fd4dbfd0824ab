/*
 * Draws a changed part of the output image upright into a window's 32-bit pixels, with filter
 * weights worked out beforehand. SetPlace builds a tap for each window column and row; it must run
 * before Draw, and again when the image size, the rotation or the place changes. Draw turns the
 * changed rectangle upright, finds the window pixels it touches with Span and asks Line for the
 * one or two scaled rows a window row mixes. Line fills a missing row through ScaleRow, which
 * reads its pixels through ReadUpright.
 */
#include "platform/CPictureScaler.h"

#include "platform/Rotation.h"

#include <algorithm>
#include <cstring>

namespace {

// Weighs b with w and a with 256 - w, so w must lie in 0 to 256. Red and blue share one
// multiplication: the eight empty bits above each take its product, at most 255 * 256. Mixing 255
// with 0 at w = 64 gives 255 * 192 / 256 = 191.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((a & 0xFF00u) * v + (b & 0xFF00u) * w) >> 8) & 0xFF00u;
    return rb | g;
}

// 5 and 6 bits widened as a screen shows them: white stays white.
constexpr std::uint32_t Five(std::uint32_t c) {
    // The top bits are repeated at the bottom: 31 becomes 248 | 7 = 255, where a shift alone would
    // end at 248.
    return (c << 3) | (c >> 2);
}
constexpr std::uint32_t Six(std::uint32_t c) {
    return (c << 2) | (c >> 4);
}

// The format is a template parameter so that it is chosen once per run, not once per pixel. memcpy
// reads the 16 and 32 bit pixels without asking for an aligned address.
template <std::int32_t Format> std::uint32_t Read(const std::uint8_t* p) {
    if constexpr (Format == FORMAT_XRGB32) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v & 0xFFFFFFu;
    } else if constexpr (Format == FORMAT_BGR24) {
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    } else {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        if constexpr (Format == FORMAT_RGB555)
            return Five((v >> 10) & 31) << 16 | Five((v >> 5) & 31) << 8 | Five(v & 31);
        else
            return Five((v >> 11) & 31) << 16 | Six((v >> 5) & 63) << 8 | Five(v & 31);
    }
}

// step is in bytes and may be negative or a whole pitch, as a turned image is read backwards or
// down a column.
template <std::int32_t Format>
void ReadRun(const std::uint8_t* p, std::ptrdiff_t step, std::int32_t count, std::uint32_t* out) {
    for (std::int32_t i = 0; i < count; ++i, p += step)
        out[i] = Read<Format>(p);
}

} // namespace

// Example: 2 picture pixels on 3 window pixels give k = 2 and den = 6. The window pixels fall on j
// = 0, 1 and 2 with rests 1, 3 and 5; only the middle one lies between two picture pixels and gets
// weight 128, the outer two show pixels 0 and 1 unmixed.
void CPictureScaler::BuildTaps(std::vector<Tap>& taps, std::int32_t pictureLength, std::int32_t placeLength) {
    taps.assign(static_cast<std::size_t>(std::max(0, placeLength)), Tap{});
    if (pictureLength <= 0 || placeLength <= 0)
        return;
    // The next whole multiple at or above the place, sampled at the window
    // pixels' centres: j is the enlarged pixel, rest / den the way to the next.
    const std::int64_t k = std::max<std::int64_t>(1, (placeLength + pictureLength - 1) / pictureLength);
    const std::int64_t den = 2 * std::int64_t(placeLength);
    for (std::int32_t x = 0; x < placeLength; ++x) {
        // This is (x + 1/2) * k * pictureLength / placeLength - 1/2 over the common denominator
        // den. It is not negative, as k * pictureLength is at least placeLength, so the division
        // rounds down. At a whole multiple j is x and rest is 0.
        const std::int64_t num = (2 * std::int64_t(x) + 1) * k * pictureLength - placeLength;
        const std::int64_t j = num / den, rest = num % den;
        Tap& t = taps[static_cast<std::size_t>(x)];
        t.first = static_cast<std::int32_t>(j / k);
        // The limit keeps the last taps inside the picture: a weight above 0 means that pixel
        // first + 1 exists, which ScaleRow and Draw rely on.
        const std::int64_t next = std::min<std::int64_t>((j + 1) / k, pictureLength - 1);
        if (next != t.first)
            t.weight = static_cast<std::int32_t>((rest * 256 + den / 2) / den);
    }
}

// The binary searches need taps in rising order, as BuildTaps makes them. A mixing tap also counts
// for its second pixel: with 2 pixels on 3, a change of pixel 1 alone gives window pixels 1 and 2.
void CPictureScaler::Span(const std::vector<Tap>& taps, std::int32_t low, std::int32_t high,
                          std::int32_t& from, std::int32_t& to) {
    const auto begin = std::partition_point(
        taps.begin(), taps.end(), [low](const Tap& t) { return t.first + (t.weight > 0 ? 1 : 0) < low; });
    const auto end = std::partition_point(begin, taps.end(), [high](const Tap& t) { return t.first < high; });
    from = static_cast<std::int32_t>(begin - taps.begin());
    to = static_cast<std::int32_t>(end - taps.begin());
}

void CPictureScaler::SetPlace(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t rotation,
                              const Rect& place) {
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    m_rotation = rotation;
    m_uprightWidth = IsQuarterTurn(rotation) ? imageHeight : imageWidth;
    m_uprightHeight = IsQuarterTurn(rotation) ? imageWidth : imageHeight;
    m_place = place.IsEmpty() ? Rect{} : place;
    BuildTaps(m_columns, m_uprightWidth, m_place.Width());
    BuildTaps(m_rows, m_uprightHeight, m_place.Height());
    // 0 stands for no whole multiple and sends ScaleRow to the taps: 480 on 960 gives 2, 480 on
    // 720 gives 0.
    m_wholeX =
        m_uprightWidth > 0 && m_place.Width() % m_uprightWidth == 0 ? m_place.Width() / m_uprightWidth : 0;
    m_direct = rotation == 0 && m_place.Width() == imageWidth && m_place.Height() == imageHeight;
    m_lineRow[0] = m_lineRow[1] = -1;
}

void CPictureScaler::ReadUpright(const OutputImage& image, std::int32_t y, std::int32_t from,
                                 std::int32_t count, std::uint32_t* out) const {
    // The upright row runs along a row or a column of the physical image.
    const std::int32_t bpp = OutputBytesPerPixel(image.format);
    const Point start = LogicalToPhysical(m_rotation, m_uprightWidth, m_uprightHeight, Point{from, y});
    // This neighbour may lie outside the image when from is the last column; it only serves to
    // work out step and is not read.
    const Point next = LogicalToPhysical(m_rotation, m_uprightWidth, m_uprightHeight, Point{from + 1, y});
    const std::ptrdiff_t step =
        std::ptrdiff_t(next.y - start.y) * image.pitch + std::ptrdiff_t(next.x - start.x) * bpp;
    const std::uint8_t* p =
        image.bits + std::ptrdiff_t(start.y) * image.pitch + std::ptrdiff_t(start.x) * bpp;
    switch (image.format) {
    case FORMAT_XRGB32:
        if (step == 4) {
            // The display writes 0x00RRGGBB: a row upright is the window's own.
            std::memcpy(out, p, static_cast<std::size_t>(count) * 4);
            break;
        }
        ReadRun<FORMAT_XRGB32>(p, step, count, out);
        break;
    case FORMAT_BGR24:
        ReadRun<FORMAT_BGR24>(p, step, count, out);
        break;
    case FORMAT_RGB555:
        ReadRun<FORMAT_RGB555>(p, step, count, out);
        break;
    case FORMAT_RGB565:
        ReadRun<FORMAT_RGB565>(p, step, count, out);
        break;
    default: // the zero bytes of small depths show black
        std::fill(out, out + count, 0u);
        break;
    }
}

// Needs x0 < x1, which Draw makes sure of. The + 2 covers the second pixel of the last tap, cut at
// the picture's edge.
void CPictureScaler::ScaleRow(const OutputImage& image, std::int32_t y, std::int32_t x0, std::int32_t x1,
                              std::uint32_t* line) {
    const std::int32_t from = m_columns[static_cast<std::size_t>(x0)].first;
    const std::int32_t to = std::min(m_uprightWidth, m_columns[static_cast<std::size_t>(x1 - 1)].first + 2);
    const std::int32_t count = to - from;
    m_source.resize(static_cast<std::size_t>(count));
    ReadUpright(image, y, from, count, m_source.data());
    // Shifted so that upright column numbers index it directly; only columns from up to to are
    // there.
    const std::uint32_t* src = m_source.data() - from;
    if (m_wholeX == 1) {
        std::memcpy(line, src + x0, static_cast<std::size_t>(x1 - x0) * 4);
        return;
    }
    if (m_wholeX > 1) {
        // Blocks of m_wholeX window pixels, the first and last cut by the span.
        const std::int32_t k = m_wholeX;
        // With k = 3 and the span 4 to 8, pixel 1 fills columns 4 and 5, and pixel 2 fills 6 and
        // 7.
        std::int32_t pixel = x0 / k;
        for (std::int32_t x = x0; x < x1; ++pixel) {
            const std::int32_t end = std::min(x1, (pixel + 1) * k);
            line = std::fill_n(line, end - x, src[pixel]);
            x = end;
        }
        return;
    }
    for (std::int32_t x = x0; x < x1; ++x) {
        const Tap& t = m_columns[static_cast<std::size_t>(x)];
        const std::uint32_t c = src[t.first];
        *line++ = t.weight ? Mix(c, src[t.first + 1], static_cast<std::uint32_t>(t.weight)) : c;
    }
}

// Rows are found by y alone, so x0 and x1 must stay the same until the slots are cleared. Filling
// one slot leaves the other row's pointer valid: with rows 3 and 4 held, asking for 4 and then 5
// replaces 3.
const std::uint32_t* CPictureScaler::Line(const OutputImage& image, std::int32_t y, std::int32_t x0,
                                          std::int32_t x1) {
    for (int i = 0; i < 2; ++i) {
        if (m_lineRow[i] == y)
            return m_lines[i].data();
    }
    // Rows come in order: the lower one is not needed again.
    const int slot = m_lineRow[0] < m_lineRow[1] ? 0 : 1;
    m_lines[slot].resize(static_cast<std::size_t>(x1 - x0));
    ScaleRow(image, y, x0, x1, m_lines[slot].data());
    m_lineRow[slot] = y;
    return m_lines[slot].data();
}

Rect CPictureScaler::Draw(const OutputImage& image, const Rect& physical, std::uint32_t* target,
                          std::int32_t targetPitch) {
    if (!image.bits || !target || image.width != m_imageWidth || image.height != m_imageHeight ||
        m_place.IsEmpty())
        return {};
    const Rect area = Intersect(physical, Rect{0, 0, m_imageWidth, m_imageHeight});
    if (area.IsEmpty())
        return {};
    // Turned back: the inverse of a quarter turn is the other quarter turn.
    const Rect upright = LogicalToPhysical((360 - m_rotation) % 360, m_imageWidth, m_imageHeight, area);
    std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Span(m_columns, upright.left, upright.right, x0, x1);
    Span(m_rows, upright.top, upright.bottom, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return {};
    // The image or the span may have changed since the last call, so no row is carried over.
    m_lineRow[0] = m_lineRow[1] = -1;
    const std::size_t width = static_cast<std::size_t>(x1 - x0);
    // The pitch counts bytes and the columns count pixels, hence the casts. Nothing here cuts the
    // place to the window, so it must lie within target.
    const auto rowOf = [&](std::int32_t y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                std::ptrdiff_t(m_place.top + y) * targetPitch) +
               m_place.left + x0;
    };
    if (m_direct) {
        for (std::int32_t y = y0; y < y1; ++y)
            ReadUpright(image, y, x0, x1 - x0, rowOf(y));
        return {m_place.left + x0, m_place.top + y0, m_place.left + x1, m_place.top + y1};
    }
    for (std::int32_t y = y0; y < y1; ++y) {
        const Tap& t = m_rows[static_cast<std::size_t>(y)];
        std::uint32_t* out = rowOf(y);
        const std::uint32_t* a = Line(image, t.first, x0, x1);
        // The row below is asked for only when it has a weight, as the last row has none.
        if (t.weight == 0) {
            std::memcpy(out, a, width * 4);
            continue;
        }
        const std::uint32_t* b = Line(image, t.first + 1, x0, x1);
        const auto w = static_cast<std::uint32_t>(t.weight);
        for (std::size_t i = 0; i < width; ++i)
            out[i] = Mix(a[i], b[i], w);
    }
    return {m_place.left + x0, m_place.top + y0, m_place.left + x1, m_place.top + y1};
}
