/*
 * Pairs a cairo image surface with its context and converts between cairo's premultiplied pixels
 * and the straight RGBA that callers and encoders use. Drawing goes through the scaled context,
 * while pixel access touches the surface memory directly, so cairo must be flushed before a read
 * and told of changes after a write. Both encoders flush first, pull the pixels through GetPixel
 * and pass on one packed byte array.
 */
#include "tools/CCanvas.h"

#include "tools/ImageCodecs.h"

#include "platform/PngEncoder.h"

CCanvas::CCanvas(int width, int height, double scale) : m_width(width), m_height(height), m_scale(scale) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_scale(m_cr, scale, scale);
}

CCanvas::~CCanvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Cairo reports a failed creation through an error object, not a null pointer, so a failure in the
// constructor shows up here, as does a later drawing error.
bool CCanvas::Ok() const {
    return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS &&
           cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

void CCanvas::GetPixel(int x, int y, std::uint8_t rgba[4]) const {
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    std::uint32_t p;
    __builtin_memcpy(&p, row + 4 * x, 4);
    const unsigned a = p >> 24;
    // Undoes the premultiplying with rounding: stored 64 at alpha 128 gives (64 * 255 + 64) / 128
    // = 128. Alpha 0 has no colour left to recover and must not be divided by.
    auto un = [a](unsigned c) { return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
    rgba[0] = un((p >> 16) & 0xFF);
    rgba[1] = un((p >> 8) & 0xFF);
    rgba[2] = un(p & 0xFF);
    rgba[3] = static_cast<std::uint8_t>(a);
}

void CCanvas::SetPixel(int x, int y, const std::uint8_t rgba[4]) {
    unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    const unsigned a = rgba[3];
    // 128 at alpha 128 gives 16511 / 255 = 64, which GetPixel turns back into 128.
    auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
    const std::uint32_t p = (a << 24) | (pre(rgba[0]) << 16) | (pre(rgba[1]) << 8) | pre(rgba[2]);
    __builtin_memcpy(row + 4 * x, &p, 4);
}

void CCanvas::BeginPixels() const {
    cairo_surface_flush(m_surface);
}

void CCanvas::EndPixels() {
    cairo_surface_mark_dirty(m_surface);
}

void CCanvas::Paste(const CCanvas& other, double x, double y, double alpha) {
    cairo_save(m_cr);
    // Drops the design-unit scale so that x and y count in pixels; the restore brings it back.
    cairo_identity_matrix(m_cr);
    cairo_set_source_surface(m_cr, other.m_surface, x, y);
    cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
}

std::unique_ptr<CCanvas> CCanvas::RotatedClockwise() const {
    // Width and height swap: in a 240 x 320 picture, pixel (0, 0) lands at (319, 0). Whole
    // premultiplied words are copied, so no colour is rounded.
    auto out = std::make_unique<CCanvas>(m_height, m_width, m_scale);
    cairo_surface_flush(m_surface);
    const unsigned char* src = cairo_image_surface_get_data(m_surface);
    const int srcStride = cairo_image_surface_get_stride(m_surface);
    unsigned char* dst = cairo_image_surface_get_data(out->m_surface);
    const int dstStride = cairo_image_surface_get_stride(out->m_surface);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // (x, y) goes to (height - 1 - y, x).
            __builtin_memcpy(dst + x * dstStride + 4 * (m_height - 1 - y), src + y * srcStride + 4 * x, 4);
        }
    }
    cairo_surface_mark_dirty(out->m_surface);
    return out;
}

HRESULT CCanvas::EncodePng(std::vector<std::uint8_t>& out, bool withAlpha) const {
    cairo_surface_flush(m_surface);
    std::vector<std::uint8_t> pixels;
    const int channels = withAlpha ? 4 : 3;
    pixels.reserve(static_cast<size_t>(m_width) * m_height * channels);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            std::uint8_t p[4];
            GetPixel(x, y, p);
            if (withAlpha) {
                pixels.insert(pixels.end(), p, p + 4);
            } else {
                for (int c = 0; c < 3; ++c) {
                    pixels.push_back(static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255));
                }
            }
        }
    }
    // Review sheets are big and only looked at: they take the quick packing.
    const bool big = pixels.size() > (4u << 20);
    // The leading :: reaches the free function, which the member of the same name hides. A 1024 x
    // 1024 RGBA picture is exactly 4194304 bytes, not above the limit, and still packs small.
    return ::EncodePng(pixels, m_width, m_height, withAlpha ? PngChannels::Rgba : PngChannels::Rgb,
                       big ? PngPacking::Fast : PngPacking::Small, out);
}

HRESULT CCanvas::EncodeJpeg(std::vector<std::uint8_t>& out, int quality) const {
    cairo_surface_flush(m_surface);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            std::uint8_t p[4];
            GetPixel(x, y, p);
            for (int c = 0; c < 3; ++c) {
                pixels.push_back(static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255));
            }
        }
    }
    return ::EncodeJpeg(pixels, m_width, m_height, quality, out);
}
