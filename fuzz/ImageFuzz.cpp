#include "fuzz/FuzzSupport.h"
#include "gfx/CImage.h"
#include "gfx/CMemoryStream.h"
#include "gfx/ImageDecoder.h"

#include <vector>

// The first byte picks the decoder; the rest is the picture file. A picture
// either decodes within its stated size or is left not loaded by the caller.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint32_t format = (data[0] & 1) ? IMAGE_FORMAT_PNG : IMAGE_FORMAT_JPEG;
    CMemoryStream stream(std::vector<std::uint8_t>(data + 1, data + size), format);
    CImage picture;
    if (Failed(ReadHeader(picture, stream)))
        return 0;
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    FUZZ_CHECK(static_cast<std::int64_t>(picture.width) * picture.height <= 16 * 1024 * 1024);
    if (Failed(picture.AllocatePixels(picture.width, picture.height)))
        return 0;
    (void)Decode(picture, stream, *picture.Pixels());
    return 0;
}
