/*
 * Compresses packed RGB rows into a JPEG held in memory, using libjpeg.
 */
#include "tools/ImageCodecs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

HRESULT EncodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality,
                   std::vector<std::uint8_t>& out) {
    // Rows carry no padding: a 2 x 2 picture must be exactly 12 bytes. The product is formed in
    // size_t, so it is not limited to the range of int.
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
    // The defaults depend on the input colour space, so that is set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE; // still baseline: only the Huffman tables are tuned
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress. The library allocated the buffer,
    // so it is copied and then freed here.
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return S_OK;
}
