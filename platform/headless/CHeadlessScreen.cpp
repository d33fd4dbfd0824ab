/*
 * A screen that keeps its picture in memory. CopyRect copies rectangles of an output image into a
 * private buffer of the same layout and logs them, TakeCopiedRects hands over that log and empties
 * it, and flips and raises are merely counted. GetPixel and the PNG writer decode pixels through
 * OutputPixelToRgb; WriteOutputImagePng also turns and enlarges the picture before it is encoded
 * and saved. CopyRect needs a successful Open first, while Close leaves the pixels in place for
 * reading.
 */
#include "platform/headless/CHeadlessScreen.h"

#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"
#include "platform/Rotation.h"

#include <algorithm>
#include <cstring>

// Gives the pixel at p as 0xRRGGBB; an unknown format reads as black.
std::uint32_t OutputPixelToRgb(std::int32_t format, const std::uint8_t* p) {
    switch (format) {
    case FORMAT_RGB565: {
        const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
        // Five bits of each colour go to the top of their byte and the low three stay 0, so white
        // reads as 0xF8F8F8. Green's lowest bit is dropped, which makes 565 and 555 agree on the
        // same colour.
        return (((v >> 11) & 0x1F) << 19) | (((v >> 6) & 0x1F) << 11) | ((v & 0x1F) << 3);
    }
    case FORMAT_RGB555: {
        const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
        return (((v >> 10) & 0x1F) << 19) | (((v >> 5) & 0x1F) << 11) | ((v & 0x1F) << 3);
    }
    case FORMAT_BGR24:
        return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    case FORMAT_XRGB32: {
        std::uint32_t v;
        // Copied out because p need not be aligned for a 32-bit read; the mask then drops the
        // unused top byte.
        std::memcpy(&v, p, 4);
        return v & 0xFFFFFFu;
    }
    default:
        return 0;
    }
}

HRESULT CHeadlessScreen::Open(const CString&, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    // Only the size is recorded; the pixel buffer is made by the first CopyRect.
    m_open = true;
    m_width = width;
    m_height = height;
    return S_OK;
}

void CHeadlessScreen::Show() {
    m_shown = true;
}

void CHeadlessScreen::Close() {
    m_open = false;
    m_shown = false;
}

void CHeadlessScreen::SetRotation(std::int32_t effectiveRotation) {
    m_rotation = effectiveRotation;
}

bool CHeadlessScreen::CopyRect(const OutputImage& image, const Rect& rect) {
    if (!m_open || !image.bits)
        return false;
    const std::int32_t bytes = OutputBytesPerPixel(image.format);
    // Any change of layout starts a new zeroed buffer, which loses the earlier picture. The test
    // of the buffer's size catches a changed pitch, and the first copy after Open, when width and
    // height already match.
    if (image.format != m_format || image.width != m_width || image.height != m_height ||
        m_pixels.size() != static_cast<std::size_t>(image.pitch) * static_cast<std::size_t>(image.height)) {
        m_format = image.format;
        m_width = image.width;
        m_height = image.height;
        m_pitch = image.pitch;
        m_pixels.assign(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(m_height), 0);
    }
    const Rect r = Intersect(rect, Rect{0, 0, m_width, m_height});
    // Nothing left after clipping still counts as success, but is not logged.
    if (r.IsEmpty())
        return true;
    if (bytes > 0) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            // Image and buffer share one layout, so one offset serves both: with a pitch of 480
            // and 2 bytes per pixel, left 10 in row 3 starts at 1440 + 20 = 1460.
            const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_pitch) +
                                       static_cast<std::size_t>(r.left) * static_cast<std::size_t>(bytes);
            std::memcpy(m_pixels.data() + offset, image.bits + offset,
                        static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(bytes));
        }
    }
    m_copied.push_back(r);
    return true;
}

void CHeadlessScreen::Flip() {
    ++m_flips;
}

void CHeadlessScreen::Raise() {
    ++m_raised;
}

std::vector<Rect> CHeadlessScreen::TakeCopiedRects() {
    std::vector<Rect> out;
    out.swap(m_copied);
    return out;
}

std::uint32_t CHeadlessScreen::GetPixel(std::int32_t x, std::int32_t y) const {
    const std::int32_t bytes = OutputBytesPerPixel(m_format);
    // Points outside the picture, and a screen without pixels yet, give 0, which a caller cannot
    // tell from black.
    if (bytes == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty())
        return 0;
    return OutputPixelToRgb(m_format, m_pixels.data() + static_cast<std::size_t>(y) * m_pitch +
                                          static_cast<std::size_t>(x) * bytes);
}

HRESULT CHeadlessScreen::WritePng(const CString& path, std::int32_t zoom) const {
    // With null bits the writer skips its pixel loop, so a screen that was never copied to comes
    // out black.
    const OutputImage image{m_pixels.empty() ? nullptr : m_pixels.data(), m_width, m_height, m_pitch,
                            m_format};
    return WriteOutputImagePng(image, path, m_rotation, zoom);
}

HRESULT WriteOutputImagePng(const OutputImage& image, const CString& path, std::int32_t rotation,
                            std::int32_t zoom) {
    const std::int32_t bytes = OutputBytesPerPixel(image.format);
    if (image.width <= 0 || image.height <= 0 || zoom < 0)
        return E_FAIL;
    // The physical image is the window's picture unturned and at zoom 1.
    const std::int32_t turn = zoom == 0 ? 0 : rotation;
    const std::int32_t scale = std::max(zoom, 1);
    // A quarter turn swaps the sides: a physical 240 x 320 at zoom 2 becomes a PNG of 640 x 480.
    const std::int32_t lw = IsQuarterTurn(turn) ? image.height : image.width;
    const std::int32_t lh = IsQuarterTurn(turn) ? image.width : image.height;
    const std::int32_t w = lw * scale, h = lh * scale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 0);
    if (image.bits && bytes > 0) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                // Goes from each output pixel back to its source, so that no gaps arise; the
                // division repeats a source pixel as a scale x scale block. With turn 90, lh 240
                // and scale 2, output (5, 3) is logical (2, 1) and physical (238, 2).
                const Point p = LogicalToPhysical(turn, lw, lh, Point{x / scale, y / scale});
                const std::uint32_t c =
                    OutputPixelToRgb(image.format, image.bits + static_cast<std::size_t>(p.y) * image.pitch +
                                                       static_cast<std::size_t>(p.x) * bytes);
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                out[0] = static_cast<std::uint8_t>(c >> 16);
                out[1] = static_cast<std::uint8_t>(c >> 8);
                out[2] = static_cast<std::uint8_t>(c);
            }
        }
    }

    // Shots are for looking at and comparing, not for keeping.
    std::vector<std::uint8_t> file;
    // The PNG is complete in memory before the path is touched, so a failed encoding writes no
    // file.
    RETURN_IF_FAILED(EncodePng(rgb, w, h, PngChannels::Rgb, PngPacking::Fast, file));
    return WriteFileSafely(path, file);
}
