/*
 * Turns a tightly packed pixel buffer into a PNG held in memory. EncodePng checks the sizes,
 * creates the libpng structs through an owning holder, builds a table of row pointers and hands
 * all of it to Write, which sets libpng up and runs it. libpng delivers its output through a
 * callback that appends to the caller's vector, so a run that fails midway can leave part of a PNG
 * there.
 */
#include "platform/PngEncoder.h"

#include <csetjmp>
#include <png.h>
#include <zlib.h>

namespace {

// The io pointer is the output vector that Write registered with png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The write struct and its info, freed on every way out.
class CPngWriter {
public:
    CPngWriter() : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    // Also runs when only the first struct, or neither, could be created; libpng accepts null for
    // both.
    ~CPngWriter() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;

    bool Ok() const { return m_png && m_info; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// Kept apart from the objects with destructors, since libpng reports its
// errors by jumping back into this frame.
bool Write(png_structp png, png_infop info, png_bytepp rows, int width, int height, PngChannels channels,
           PngPacking packing, std::vector<std::uint8_t>& out) {
    // setjmp returns 0 when the jump point is set; an error in a libpng call below comes back here
    // with a nonzero value, so this has to come first.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    if (packing == PngPacking::Fast) {
        png_set_compression_level(png, 1);
        // One fixed filter spares libpng from trying several on each row, as it does with
        // PNG_ALL_FILTERS below.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    } else {
        png_set_compression_level(png, 9);
        // zlib's own strategy packs these pictures tighter than libpng's choice for filtered rows
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == PngChannels::Rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

HRESULT EncodePng(std::span<const std::uint8_t> pixels, int width, int height, PngChannels channels,
                  PngPacking packing, std::vector<std::uint8_t>& out) {
    // The enum's values are the bytes per pixel: 10 RGB pixels give a stride of 30, so 4 rows need
    // exactly 120 bytes. A negative width wraps here, but the check below returns before the
    // stride is used.
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (width <= 0 || height <= 0 || pixels.size() != stride * static_cast<std::size_t>(height))
        return E_INVALIDARG;
    CPngWriter writer;
    if (!writer.Ok())
        return E_OUTOFMEMORY;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // The cast is needed because libpng's row type is not const; writing only reads the rows.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels.data() + y * stride);
    out.clear();
    return Write(writer.Png(), writer.Info(), rows.data(), width, height, channels, packing, out) ? S_OK
                                                                                                  : E_FAIL;
}
