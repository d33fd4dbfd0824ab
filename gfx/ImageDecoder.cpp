#include "gfx/ImageDecoder.h"

// libjpeg needs FILE and size_t declared before its header.
#include <cstddef>
#include <cstdio>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// Both libraries report errors by jumping back to the operation (setjmp and
// longjmp). The frames they jump over and the frame they jump into therefore hold
// no C++ object with a destructor: all state lives in a plain job structure owned
// by the caller, and every allocation made after the jump target is set is freed
// explicitly on the error path.

namespace {

// A 4 x 4 ordered dither in eighths of a 5-bit step: 8-bit shading that falls
// between the steps of 16-bit colour mixes the two steps beside it by
// position, so gradients read smooth rather than as bands. A value on a step
// (a multiple of 8) keeps exactly that step.
constexpr std::uint8_t DITHER[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

inline std::uint32_t Step(std::uint32_t v, std::uint32_t d) {
    const std::uint32_t q = (v + d) >> 3;
    return q > 31 ? 31 : q;
}

// (r, g, b) of 8 bits per channel at pixel (x, y) as X1R5G5B5.
inline std::uint16_t PackRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::int64_t x,
                             std::int64_t y) {
    const std::uint32_t d = DITHER[y & 3][x & 3];
    return static_cast<std::uint16_t>(Step(r, d) << 10 | Step(g, d) << 5 | Step(b, d));
}

// The destination indexes [first, first + n) that row y of a picture of the
// given width may fill; n is 0 when the row lies beyond the destination.
std::int64_t RowRoom(const CPixelBuffer& dest, std::int64_t first, std::int64_t width) {
    const std::int64_t room = dest.Count() - first;
    return room <= 0 ? 0 : (room < width ? room : width);
}

bool TooLarge(std::uint64_t w, std::uint64_t h) {
    return w == 0 || h == 0 || w * h > static_cast<std::uint64_t>(MAX_PIXELS);
}

// ---------------------------------------------------------------- JPEG

constexpr std::size_t JPEG_BUFFER_SIZE = 4096;
// What libjpeg may allocate for one picture (multi-scan files buffer all coefficients).
constexpr long JPEG_MEMORY_LIMIT = 256l * 1024 * 1024;

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegSource {
    jpeg_source_mgr pub;
    CMemoryStream* stream;
    bool startOfFile;
    JOCTET buffer[JPEG_BUFFER_SIZE];
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegError error;
    JpegSource source;
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (a file cut short, corrupt data the library recovers from) are dropped.
void JpegOutputMessage(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true;
}

boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    std::size_t n = src->stream->Read(src->buffer, 1, JPEG_BUFFER_SIZE);
    if (n == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A file cut short: end it here, the library fills the missing rows.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

// Reads the header, and with dest the whole picture. No destructors in this frame.
HRESULT RunJpeg(JpegJob& job, CImage& picture, CMemoryStream& stream, CPixelBuffer* dest) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = JpegErrorExit;
    job.error.pub.output_message = JpegOutputMessage;
    if (setjmp(job.error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return E_FAIL;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JPEG_MEMORY_LIMIT;

    job.source.stream = &stream;
    job.source.pub.init_source = JpegInitSource;
    job.source.pub.fill_input_buffer = JpegFillInputBuffer;
    job.source.pub.skip_input_data = JpegSkipInputData;
    job.source.pub.resync_to_restart = jpeg_resync_to_restart;
    job.source.pub.term_source = JpegTermSource;
    job.source.pub.bytes_in_buffer = 0;
    job.source.pub.next_input_byte = nullptr;
    cinfo.src = &job.source.pub;

    jpeg_read_header(&cinfo, TRUE);
    if (TooLarge(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return E_FAIL;
    }
    if (!dest) {
        picture.state = IMAGE_COMPRESSED_JPEG;
        picture.width = static_cast<std::int32_t>(cinfo.image_width);
        picture.height = static_cast<std::int32_t>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return S_OK;
    }

    // Grey files come out as grey RGB too, so every row holds three bytes a pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::int64_t width = cinfo.output_width;
    const std::int64_t rowBytes = width * cinfo.output_components;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(rowBytes), 1);
    std::uint16_t* pixels = dest->Pixels();
    while (cinfo.output_scanline < cinfo.output_height) {
        const std::int64_t y = cinfo.output_scanline;
        const std::int64_t first = y * width;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        const std::int64_t n = RowRoom(*dest, first, std::min<std::int64_t>(width, rowBytes / 3));
        const JSAMPLE* p = row[0];
        for (std::int64_t x = 0; x < n; ++x)
            pixels[first + x] = PackRgb(p[3 * x], p[3 * x + 1], p[3 * x + 2], x, y);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return S_OK;
}

HRESULT Jpeg(CImage& picture, CMemoryStream& stream, CPixelBuffer* dest) {
    stream.Seek(0, 0);
    // The job (with its 4096-byte input buffer) is large: keep it off the stack.
    std::unique_ptr<JpegJob> job(new (std::nothrow) JpegJob());
    if (!job)
        return E_OUTOFMEMORY;
    return RunJpeg(*job, picture, stream, dest);
}

// ---------------------------------------------------------------- PNG

struct PngJob {
    png_structp png;
    png_infop info;
    CMemoryStream* stream;
    png_bytep rows;
    char message[256];
    // Decoding, which reads progressively so that it can stop once the rows are in.
    CPixelBuffer* dest;
    HRESULT status; // why a callback stopped the decode
    std::int32_t depth;
    png_uint_32 width;
    png_uint_32 height;
    std::uint64_t rowBytes;
    int passes;
    int lastPass;
    bool done;
};

// The passes of an interlaced file: first column and row, and their steps.
constexpr int ADAM7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->stream->Read(data, 1, length) < length)
        png_error(png, "Read Error");
}

void PngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

// Without this, libpng would print its warnings to standard error.
void PngWarning(png_structp, png_const_charp) {}

void PngCleanup(PngJob& job) {
    std::free(job.rows);
    job.rows = nullptr;
    png_destroy_read_struct(&job.png, &job.info, nullptr);
}

[[noreturn]] void PngStop(PngJob& job, HRESULT status, const char* why) {
    job.status = status;
    png_error(job.png, why);
}

void ConvertPngRow(const png_byte* p, std::int32_t depth, std::uint16_t* pixels, std::uint8_t* alpha,
                   std::int64_t n, std::int64_t y) {
    if (depth == 24) {
        for (std::int64_t x = 0; x < n; ++x)
            pixels[x] = PackRgb(p[3 * x + 2], p[3 * x + 1], p[3 * x], x, y);
    } else {
        for (std::int64_t x = 0; x < n; ++x) {
            pixels[x] = PackRgb(p[4 * x + 2], p[4 * x + 1], p[4 * x], x, y);
            alpha[x] = p[4 * x + 3];
        }
    }
}

// The header has been read (the first image data is next): the format is
// checked and the transformations asked for.
void PngInfo(png_structp png, png_infop info) {
    PngJob& job = *static_cast<PngJob*>(png_get_progressive_ptr(png));
    job.width = png_get_image_width(png, info);
    job.height = png_get_image_height(png, info);
    if (TooLarge(job.width, job.height))
        PngStop(job, E_FAIL, "too large");
    // The file's own pixel format, before any transformation: only 8-bit RGB
    // and RGBA decode. Checked before any row is read, as rows of other formats
    // would not fit the row buffer. The depth alone does not tell them: 16-bit
    // grey with alpha has 32 bits a pixel too.
    const std::int32_t bitDepth = png_get_bit_depth(png, info);
    const std::int32_t colourType = png_get_color_type(png, info);
    job.depth = bitDepth * png_get_channels(png, info);
    if (bitDepth != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA))
        PngStop(job, E_NOTIMPL, "not 8-bit RGB or RGBA");
    png_color_16p background = nullptr;
    if (job.depth != 32) {
        if (png_get_bKGD(png, info, &background))
            png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        else {
            png_color_16 grey{0, 192, 192, 192, 192};
            png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    } else {
        png_get_bKGD(png, info, &background);
        if (const HRESULT hr = job.dest->SetAlpha(true); Failed(hr))
            PngStop(job, hr, "no alpha plane");
    }
    png_set_bgr(png);
    job.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The last pass that holds pixels ends the picture.
    job.lastPass = 0;
    for (int p = 1; p < job.passes && p < 7; ++p) {
        if (job.width > png_uint_32(ADAM7[p][0]) && job.height > png_uint_32(ADAM7[p][1]))
            job.lastPass = p;
    }
    // An interlaced file fills each row over several passes, a few pixels at
    // a time, so every row keeps its own bytes until the last pass.
    job.rowBytes = std::max<std::uint64_t>(png_get_rowbytes(png, info),
                                           std::uint64_t((job.depth + 7) / 8) * job.width + 10);
    job.rows = static_cast<png_bytep>(std::calloc(job.passes > 1 ? job.height : 1, job.rowBytes));
    if (!job.rows)
        PngStop(job, E_OUTOFMEMORY, "no row buffer");
}

// One row of a pass (none where the pass leaves the row as it was).
void PngRow(png_structp png, png_bytep newRow, png_uint_32 y, int pass) {
    PngJob& job = *static_cast<PngJob*>(png_get_progressive_ptr(png));
    if (job.done || y >= job.height)
        return;
    png_bytep row = job.rows + (job.passes > 1 ? y * job.rowBytes : 0);
    png_progressive_combine_row(png, row, newRow);
    // Each pass brings the row closer; the last one leaves it whole.
    const std::int64_t first = std::int64_t(y) * job.width;
    const std::int64_t n = RowRoom(*job.dest, first, job.width);
    std::uint8_t* alpha = job.dest->Alpha();
    if (n > 0)
        ConvertPngRow(row, job.depth, job.dest->Pixels() + first, alpha ? alpha + first : nullptr, n, y);
    if (pass == job.lastPass && y + 1 == job.height)
        job.done = true;
}

// Reads the header, and with dest the whole picture. No destructors in this frame.
HRESULT RunPng(PngJob& job, CImage& picture, CMemoryStream& stream, CPixelBuffer* dest) {
    job.stream = &stream;
    job.dest = dest;
    job.status = S_OK;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!job.png)
        return E_FAIL;
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        PngCleanup(job);
        return E_FAIL;
    }
    if (setjmp(png_jmpbuf(job.png))) {
        PngCleanup(job);
        return Failed(job.status) ? job.status : E_FAIL;
    }
    // Metadata the pictures never use is skipped, not inflated.
    static constexpr png_byte SKIPPED[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf\0tIME\0pHYs";
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, SKIPPED,
                                static_cast<int>(sizeof SKIPPED / 5));
    if (!dest) {
        png_set_read_fn(job.png, &job, PngRead);
        png_read_info(job.png, job.info);
        const png_uint_32 width = png_get_image_width(job.png, job.info);
        const png_uint_32 height = png_get_image_height(job.png, job.info);
        if (TooLarge(width, height)) {
            PngCleanup(job);
            return E_FAIL;
        }
        picture.state = IMAGE_COMPRESSED_PNG;
        picture.width = static_cast<std::int32_t>(width);
        picture.height = static_cast<std::int32_t>(height);
        PngCleanup(job);
        stream.Seek(0, 0);
        return S_OK;
    }

    // The data goes in a piece at a time until the last row is out: what
    // follows the rows (the end of the image data, and whatever a hostile
    // file packs after them) is never inflated.
    png_set_progressive_read_fn(job.png, &job, PngInfo, PngRow, nullptr);
    png_byte piece[4096];
    while (!job.done) {
        const std::size_t n = stream.Read(piece, 1, sizeof piece);
        if (n == 0)
            png_error(job.png, "Read Error");
        png_process_data(job.png, job.info, piece, n);
    }
    PngCleanup(job);
    return S_OK;
}

HRESULT Png(CImage& picture, CMemoryStream& stream, CPixelBuffer* dest) {
    stream.Seek(0, 0);
    PngJob job{};
    return RunPng(job, picture, stream, dest);
}

// S_OK for the formats that decode, else the code for the format.
HRESULT CheckFormat(std::uint32_t format) {
    switch (format) {
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_PNG:
        return S_OK;
    case IMAGE_FORMAT_RESERVED2:
    case IMAGE_FORMAT_RESERVED5:
        return E_NOTIMPL;
    default:
        return E_INVALIDARG;
    }
}

} // namespace

std::uint64_t PngFileBytesNeeded(std::span<const std::uint8_t> head) {
    // The signature, then IHDR: length 13, type, width, height, bit depth, colour type, ..., interlace.
    static constexpr std::uint8_t START[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    constexpr std::size_t IHDR_END = sizeof(START) + 13;
    if (head.size() < IHDR_END || !std::equal(std::begin(START), std::end(START), head.begin()))
        return head.size();
    const auto u32 = [&head](std::size_t at) {
        return (std::uint64_t(head[at]) << 24) | (std::uint64_t(head[at + 1]) << 16) |
               (std::uint64_t(head[at + 2]) << 8) | head[at + 3];
    };
    const std::uint64_t width = u32(16), height = u32(20);
    if (TooLarge(width, height))
        return head.size();
    const std::uint64_t bitDepth = head[24];
    std::uint64_t channels = 1;
    switch (head[25]) {
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        break;
    }
    // A filter byte a row, and in an interlaced file one a row of each of its seven passes.
    const std::uint64_t rows = ((width * channels * bitDepth + 7) / 8 + 1) * height + 7 * (height + 1);
    // Metadata such as an embedded colour profile or text, and data split into small chunks.
    constexpr std::uint64_t ROOM = 256 * 1024;
    return 2 * rows + ROOM;
}

HRESULT ReadHeader(CImage& picture, CMemoryStream& stream) {
    const HRESULT hr = CheckFormat(stream.Format());
    if (hr != S_OK)
        return hr;
    return stream.Format() == IMAGE_FORMAT_JPEG ? Jpeg(picture, stream, nullptr)
                                                : Png(picture, stream, nullptr);
}

HRESULT Decode(CImage& picture, CMemoryStream& stream, CPixelBuffer& destination) {
    const HRESULT hr = CheckFormat(stream.Format());
    if (hr != S_OK)
        return hr;
    return stream.Format() == IMAGE_FORMAT_JPEG ? Jpeg(picture, stream, &destination)
                                                : Png(picture, stream, &destination);
}
