/*
 * Turns raw pixel rows into complete PNG or JPEG files in memory. The PNG side filters each row,
 * deflates all rows as one zlib stream and wraps it in checksummed chunks; the JPEG side feeds
 * rows to libjpeg and copies its buffer out. Both demand that the pixel vector match the given
 * dimensions exactly and otherwise return E_INVALIDARG before touching the output.
 */
#include "tools/ImageCodecs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <zlib.h>

namespace {

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts the data alone, while the CRC also covers the four type bytes, hence
// start is taken after the length. With empty data, as for IEND, the chunk is 12 bytes: length 0,
// type and CRC.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBe32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour (a left, b above, c above left) nearest to a + b - c. For a = 10, b = 20, c
// = 10 the estimate is 20, so b wins. Ties must go to a, then b, then c, because a PNG decoder
// repeats the same choice.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

} // namespace

HRESULT EncodePng(const std::vector<std::uint8_t>& pixels, int width, int height, bool withAlpha,
                  std::vector<std::uint8_t>& out) {
    const int bpp = withAlpha ? 4 : 3;
    const size_t stride = static_cast<size_t>(width) * bpp;
    if (width <= 0 || height <= 0 || pixels.size() != stride * height) {
        return E_INVALIDARG;
    }
    // Each row takes the filter that gives the smallest sum of absolute values;
    // big review sheets take the Up filter alone, which is quick.
    const bool big = stride * height > (4u << 20);
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * height);
    std::vector<std::uint8_t> best(stride), trial(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + stride * y;
        const std::uint8_t* up = y ? row - stride : nullptr;
        long bestScore = -1;
        int bestFilter = 0;
        // Filter numbers are PNG's own, 0 to 4; a big picture tries number 2 alone. The limit is
        // 4194304 bytes, so 1024 x 1024 RGBA still tries all five.
        for (int f = big ? 2 : 0; f < (big ? 3 : 5); ++f) {
            long score = 0;
            for (size_t i = 0; i < stride; ++i) {
                // Predictions come from the unfiltered pixels, and neighbours outside the picture
                // count as 0, as the decoder assumes.
                const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
                const int b = up ? up[i] : 0;
                const int c = (up && i >= static_cast<size_t>(bpp)) ? up[i - bpp] : 0;
                int pred = 0;
                switch (f) {
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4:
                    pred = Paeth(a, b, c);
                    break;
                default:
                    break;
                }
                trial[i] = static_cast<std::uint8_t>(row[i] - pred);
                // The byte is scored as a signed difference: 255 stands for -1 and costs 1.
                score += trial[i] < 128 ? trial[i] : 256 - trial[i];
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = f;
                // The winner stays in best; trial takes the old buffer, which the next filter
                // overwrites in full.
                best.swap(trial);
            }
        }
        filtered.push_back(static_cast<std::uint8_t>(bestFilter));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    // packedSize goes in as the buffer's capacity and comes back as the bytes used, which the
    // resize below needs.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // the best compression for the shipped pictures; a quicker one for big review sheets
    const int level = big ? 1 : 9;
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), level) !=
        Z_OK) {
        return E_FAIL;
    }
    packed.resize(packedSize);

    out.clear();
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    out.insert(out.end(), signature, signature + 8);
    std::vector<std::uint8_t> header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);                    // bits per channel
    header.push_back(withAlpha ? 6 : 2);    // RGBA or RGB
    header.insert(header.end(), {0, 0, 0}); // deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return S_OK;
}

HRESULT EncodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality,
                   std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        return E_INVALIDARG;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE; // still baseline: only the Huffman tables are tuned
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg advances next_scanline with each written row, which makes it the loop's counter.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress. libjpeg allocated the memory
    // since buffer began as null, and the caller must free it.
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return S_OK;
}
