/*
 * Builds small PNG and JPEG files in memory, decodes them and compares pixels, alpha and picture
 * state with expected values. ReadHeader supplies the size and the compressed state,
 * AllocatePixels makes room, and Decode fills it; DecodeWhole runs the three in that order for
 * most tests. Others call the steps themselves to try a moved stream or a destination of another
 * size, or let Blt decode a compressed picture straight into a surface. Pixels hold 5 bits per
 * channel, with red on top, so exact results are checked for PNG and a tolerance of one step is
 * allowed for most JPEG colours.
 */
#include "gfx/ImageDecoder.h"
#include "gfx/Blit.h"

#include "PixelHelpers.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>

namespace {

// Copies by iterators and not as a C string, because the files contain zero bytes.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Reads the header and decodes into the picture's own pixels, as a keep-decoded load does.
HRESULT DecodeWhole(CImage& picture, const std::string& file, std::uint32_t format) {
    CMemoryStream stream(Bytes(file), format);
    // Has to come first: the allocation below takes its size from the width and height this call
    // fills in.
    HRESULT hr = ReadHeader(picture, stream);
    if (Succeeded(hr))
        hr = picture.AllocatePixels(picture.width, picture.height);
    if (Succeeded(hr))
        hr = Decode(picture, stream, *picture.Pixels());
    // Unloading after any failed step is what lets the tests expect IMAGE_NONE and no pixels, even
    // when the header was read and the buffer already allocated. The caller still gets the code of
    // the step that failed.
    if (Failed(hr)) {
        EXPECT_EQ(picture.Unload(), S_OK);
    }
    return hr;
}

std::string Rgb(std::initializer_list<std::array<int, 3>> pixels) {
    std::string raw;
    for (const auto& p : pixels)
        for (int c : p)
            raw += static_cast<char>(c);
    return raw;
}

// |a - b| of each 5-bit channel is at most tolerance (JPEG is lossy).
bool Near(std::uint16_t a, std::uint16_t b, int tolerance = 1) {
    // Channels are compared one by one, because a difference of the whole values would weigh red
    // far more than blue. With the default tolerance 0x7C00 and 0x7800 are near (31 and 30), while
    // 0x7C00 and 0x7400 are not.
    for (int shift : {0, 5, 10})
        if (std::abs(((a >> shift) & 31) - ((b >> shift) & 31)) > tolerance)
            return false;
    return true;
}

TEST(PngDecode, ColourConversion) {
    const std::string png =
        fixtures::Png(5, 1, 2, 8, Rgb({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {7, 7, 7}}));
    CImage picture;
    ASSERT_EQ(DecodeWhole(picture, png, IMAGE_FORMAT_PNG), S_OK);
    EXPECT_EQ(picture.state, IMAGE_DECODED);
    EXPECT_FALSE(picture.HasAlpha()) << "a 24-bit picture has no alpha plane";
    // A step is 8 shades wide: 255 is 31.875 steps but stays at 31, the highest a channel can
    // hold, and 7 is less than one step and gives 0 here.
    const std::uint16_t expected[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixels::At(picture, x, 0), expected[x]) << x;
}

// A shade between two 5-bit steps comes out as a pattern of the two steps
// beside it whose mean is the shade (127 = 15.875 steps), so a gradient does
// not band; a shade on a step (128) stays exactly that step. PNG and JPEG alike.
TEST(PictureDecode, ShadesBetweenStepsAreDitheredAndStepsStayExact) {
    for (const int format : {IMAGE_FORMAT_PNG, IMAGE_FORMAT_JPEG}) {
        for (const int shade : {127, 128}) {
            const std::string raw(8 * 8 * 3, static_cast<char>(shade));
            const std::string file =
                format == IMAGE_FORMAT_PNG ? fixtures::Png(8, 8, 2, 8, raw) : fixtures::Jpeg(8, 8, raw, 100);
            CImage picture;
            ASSERT_EQ(DecodeWhole(picture, file, format), S_OK);
            int sum = 0, steps = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // The top bit of a pixel is clear, so the shift alone leaves red.
                    const int red = pixels::At(picture, x, y) >> 10;
                    sum += red;
                    // Sets one bit for each step seen, so that the check below knows exactly which
                    // steps occur and not just their mean.
                    steps |= 1 << red;
                }
            }
            // The mean over 64 pixels must be shade / 8, written without a division. For 127 the
            // sum is 1016, that is 56 pixels at step 16 and 8 at step 15; for 128 it is 64 * 16 =
            // 1024.
            EXPECT_EQ(sum * 8, shade * 64) << format << " " << shade;
            EXPECT_EQ(steps, shade % 8 ? (1 << 15 | 1 << 16) : 1 << 16) << format << " " << shade;
        }
    }
}

TEST(PngDecode, AlphaIsKeptUnchanged) {
    std::string raw;
    // Both ends and their neighbours are included, so any rescaling or rounding of alpha would
    // show. The colour is not multiplied by it either: the pixel with alpha 0 is still full red.
    const int alphas[] = {0, 1, 128, 254, 255};
    for (int a : alphas)
        raw += std::string{char(255), char(0), char(0), char(a)};
    CImage picture;
    ASSERT_EQ(DecodeWhole(picture, fixtures::Png(5, 1, 6, 8, raw), IMAGE_FORMAT_PNG), S_OK);
    ASSERT_TRUE(picture.HasAlpha());
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(picture.Pixels()->Alpha()[x], alphas[x]);
        EXPECT_EQ(pixels::At(picture, x, 0), 0x7C00) << "colour stays as stored, whatever its alpha";
    }
}

TEST(PngDecode, OnlyEightBitRgbAndRgbaDecode) {
    struct Case {
        int colourType, bitDepth, bytesPerPixel;
        const char* what;
    };
    // Valid PNG kinds that are not supported must give E_NOTIMPL, which sets them apart from
    // damaged data with E_FAIL. The last row matters most: a check of bits per pixel alone would
    // take it for 8-bit RGBA.
    const Case cases[] = {
        {3, 8, 1, "palette"},
        {0, 8, 1, "grey"},
        {4, 8, 2, "grey with alpha"},
        {2, 16, 6, "16-bit RGB"},
        {6, 16, 8, "16-bit RGBA"},
        {0, 16, 2, "16-bit grey"},
        {4, 16, 4, "16-bit grey with alpha (32 bits a pixel, as 8-bit RGBA)"},
    };
    for (const Case& c : cases) {
        CImage picture;
        const std::string png =
            fixtures::Png(3, 2, c.colourType, c.bitDepth, std::string(6 * c.bytesPerPixel, '\x40'));
        // Makes sure the fixture was built, so that a refusal below is due to the format and not
        // to an empty file.
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(DecodeWhole(picture, png, IMAGE_FORMAT_PNG), E_NOTIMPL) << c.what;
        EXPECT_EQ(picture.state, IMAGE_NONE) << c.what;
        EXPECT_EQ(picture.Pixels(), nullptr);
    }
}

TEST(PngDecode, InterlacedEqualsPlain) {
    std::string raw;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x)
            raw += std::string{char(x * 19), char(y * 23), char((x * y) & 0xFF), char(x + y * 13)};
    CImage plain, interlaced;
    // Neither 13 nor 11 is a multiple of 8, so the 8 x 8 interlace pattern is cut off at the right
    // and bottom edges. Equal colours also require the dither to depend on a pixel's place in the
    // picture and not on the pass that delivers it.
    ASSERT_EQ(DecodeWhole(plain, fixtures::Png(13, 11, 6, 8, raw), IMAGE_FORMAT_PNG), S_OK);
    ASSERT_EQ(DecodeWhole(interlaced, fixtures::Png(13, 11, 6, 8, raw, {"interlace"}), IMAGE_FORMAT_PNG),
              S_OK);
    for (int i = 0; i < 13 * 11; ++i) {
        ASSERT_EQ(interlaced.Pixels()->Pixels()[i], plain.Pixels()->Pixels()[i]) << i;
        ASSERT_EQ(interlaced.Pixels()->Alpha()[i], plain.Pixels()->Alpha()[i]) << i;
    }
}

TEST(PngDecode, BadDataFails) {
    const std::string good = fixtures::Png(4, 4, 2, 8, std::string(48, '\x10'));
    const std::string cases[] = {
        "not a png at all", good.substr(0, good.size() / 2),       // the stream runs out
        fixtures::Png(1, 1, 2, 8, "abc", {"claim=100000,100000"}), // absurd size
        fixtures::Png(1, 1, 2, 8, "abc", {"claim=4,4"}),           // rows missing
    };
    for (const std::string& data : cases) {
        CImage picture;
        // The outcome is the same whether the header or the rows are at fault: E_FAIL and a
        // picture without state.
        EXPECT_EQ(DecodeWhole(picture, data, IMAGE_FORMAT_PNG), E_FAIL) << data.size();
        EXPECT_EQ(picture.state, IMAGE_NONE);
    }
}

// Image data that runs on past the rows (here: a gibibyte of zeros, a data
// bomb in a 1 MB file) is never inflated: the picture is done once its rows are.
TEST(PngDecode, DataPastTheRowsIsNotInflated) {
    const std::string bomb = fixtures::SourceBytes("bomb:36:48:1024");
    // Guards the test itself: with a small file the time limit below would prove nothing.
    ASSERT_GT(bomb.size(), 1'000'000u);
    CImage picture;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(DecodeWhole(picture, bomb, IMAGE_FORMAT_PNG), S_OK);
    // The time limit is the actual check for inflating too much, since the decoded pixels would be
    // the same either way.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The last pixel of the last row shows that decoding did not stop too early.
    EXPECT_EQ(pixels::At(picture, 35, 47), 0x4210);
}

// What a PNG of a size can need: its rows twice, and room for metadata; a
// head that is no PNG, or a size beyond a picture's, gets its own length.
TEST(PngDecode, BytesAFileCanNeedFollowItsRows) {
    const std::string png = fixtures::Png(36, 48, 2, 8, std::string(36 * 48 * 3, '\x10'));
    // Passes on at most the first 64 bytes, so the size has to be worked out from the header
    // alone. The span points into the string, which must outlive the call; a temporary argument
    // does, as it lives until the end of the full expression.
    const auto head = [](const std::string& s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()),
                         std::min<std::size_t>(s.size(), 64));
    };
    // A row takes 36 * 3 bytes and one filter byte, 109 in all, and 48 rows take 5232. With 7 * 49
    // = 343 added and the sum doubled that is 11150, plus 262144 for metadata: 273294 bytes.
    EXPECT_EQ(PngFileBytesNeeded(head(png)), 2 * ((36 * 3 + 1) * 48 + 7 * 49) + 256 * 1024u);
    EXPECT_GE(PngFileBytesNeeded(head(png)), png.size());
    EXPECT_EQ(PngFileBytesNeeded(head(fixtures::Png(1, 1, 6, 8, "abcd"))), 2 * (5 + 14) + 256 * 1024u);
    EXPECT_EQ(PngFileBytesNeeded(head("not a png at all")), 16u);
    const std::string absurd = fixtures::Png(1, 1, 2, 8, "abc", {"claim=100000,100000"});
    // The answer is the length of the head, 64 bytes, and not of the whole file, because the head
    // is all the function sees. The text above has 16 characters and gets 16 in the same way.
    EXPECT_EQ(PngFileBytesNeeded(head(absurd)), 64u);
}

TEST(PngDecode, HeaderRewindsAndDecodeStartsOver) {
    CMemoryStream stream(Bytes(fixtures::Png(3, 2, 2, 8, std::string(18, '\x7f'))), IMAGE_FORMAT_PNG);
    CImage picture;
    ASSERT_EQ(ReadHeader(picture, stream), S_OK);
    EXPECT_EQ(picture.state, IMAGE_COMPRESSED_PNG);
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(stream.Tell(), 0u);
    // Moves the stream off the start on purpose: Decode has to go back by itself and must not rely
    // on the position ReadHeader left.
    stream.Seek(5, 0);
    ASSERT_EQ(picture.AllocatePixels(3, 2), S_OK);
    EXPECT_EQ(Decode(picture, stream, *picture.Pixels()), S_OK);
    // 0x7f lies between two 5-bit steps: the dither gives this pixel the upper one.
    EXPECT_EQ(pixels::At(picture, 2, 1), 0x4210);
}

class JpegDecode : public ::testing::Test {
protected:
    // 16 x 16: the top half red, the bottom half blue.
    static void SetUpTestSuite() {
        std::string raw;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                raw += y < 8 ? Rgb({{255, 0, 0}}) : Rgb({{0, 0, 255}});
        s_jpeg = fixtures::Jpeg(16, 16, raw, 100);
        ASSERT_GT(s_jpeg.size(), 100u);
    }
    // Built once for the whole suite and only read by the tests, so their order does not matter.
    static inline std::string s_jpeg;
};

TEST_F(JpegDecode, DecodesColours) {
    CImage picture;
    ASSERT_EQ(DecodeWhole(picture, s_jpeg, IMAGE_FORMAT_JPEG), S_OK);
    EXPECT_EQ(picture.width, 16);
    EXPECT_TRUE(Near(pixels::At(picture, 3, 2), 0x7C00)) << std::hex << pixels::At(picture, 3, 2);
    EXPECT_TRUE(Near(pixels::At(picture, 12, 13), 0x001F)) << std::hex << pixels::At(picture, 12, 13);
}

TEST_F(JpegDecode, GreyFilesDecodeAsGrey) {
    CImage picture;
    // The grey file takes one byte per pixel, hence 64 bytes for 8 x 8. Shade 0x80 is step 16 in
    // each channel, which makes 0x4210.
    ASSERT_EQ(
        DecodeWhole(picture, fixtures::Jpeg(8, 8, std::string(64, '\x80'), 100, true), IMAGE_FORMAT_JPEG),
        S_OK);
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(Near(pixels::At(picture, x, 7), 0x4210)) << std::hex << pixels::At(picture, x, 7);
}

TEST_F(JpegDecode, TruncatedDataStillDecodes) {
    // 64 x 64: 16 red rows, then noise, so that most of the file is scan data.
    std::string raw;
    // A fixed seed gives the same noise, and so the same file and cut, on every run. The unsigned
    // arithmetic wraps by definition.
    std::uint32_t seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            raw += y < 16 ? (x % 3 == 0 ? '\xff' : '\0') : static_cast<char>(seed >> 24);
        }
    const std::string jpeg = fixtures::Jpeg(64, 64, raw, 90);
    // FF DA is the JPEG marker that starts the scan. Cutting halfway between it and the end keeps
    // the headers whole and loses only image data, which a JPEG survives, whereas a PNG cut in
    // half fails.
    const std::size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    CImage picture;
    EXPECT_EQ(DecodeWhole(picture, jpeg.substr(0, scan + (jpeg.size() - scan) / 2), IMAGE_FORMAT_JPEG), S_OK);
    EXPECT_EQ(picture.state, IMAGE_DECODED);
    EXPECT_TRUE(Near(pixels::At(picture, 5, 5), 0x7C00)) << "the part before the cut is intact";
}

TEST_F(JpegDecode, EmptyOrForeignDataFails) {
    for (const std::string& data :
         {std::string(), std::string("\xFF\xD8 and then nonsense"), std::string(4096 * 3, 'j')}) {
        CImage picture;
        EXPECT_EQ(DecodeWhole(picture, data, IMAGE_FORMAT_JPEG), E_FAIL) << data.size();
        EXPECT_EQ(picture.state, IMAGE_NONE);
    }
}

TEST_F(JpegDecode, NarrowDestinationWrapsRowsAndDropsTheRest) {
    CImage picture;
    CMemoryStream stream(Bytes(s_jpeg), IMAGE_FORMAT_JPEG);
    ASSERT_EQ(ReadHeader(picture, stream), S_OK);
    EXPECT_EQ(picture.state, IMAGE_COMPRESSED_JPEG);
    CPixelBuffer dest;
    // Decode treats this buffer as one run of pixels, so its own width does not matter, only how
    // many pixels it holds.
    ASSERT_EQ(dest.Allocate(8, 17), S_OK); // 136 pixels: rows 0..7 and half of row 8
    ASSERT_EQ(Decode(picture, stream, dest), S_OK);
    // Row r starts at index 16 r: red rows fill dest rows 0..15, blue row 8 the last.
    EXPECT_TRUE(Near(dest.Pixels()[8 * 15 + 7], 0x7C00));
    // Index 131 is column 3 of picture row 8, which starts at 128; index 127 above is the last
    // pixel of row 7. The buffer ends at 135, so the remaining half of row 8 and all later rows
    // must be dropped.
    EXPECT_TRUE(Near(dest.Pixels()[8 * 16 + 3], 0x001F));
}

TEST_F(JpegDecode, CompressedPictureDecodesStraightIntoTheSurface) {
    CImage picture;
    // The picture owns this stream and can decode from it whenever it is drawn, while DecodeWhole
    // uses a local stream that is gone when it returns.
    picture.SetCompressed(std::make_unique<CMemoryStream>(Bytes(s_jpeg), IMAGE_FORMAT_JPEG));
    ASSERT_EQ(ReadHeader(picture, *picture.Compressed()), S_OK);
    CSurface target;
    pixels::MakeSurface(target, 16, 16);
    const Rect r{0, 0, 16, 16};
    ASSERT_EQ(Blt(&picture, &target, &r, &r), S_OK);
    EXPECT_TRUE(Near(pixels::At(target, 15, 15), 0x001F));
    EXPECT_TRUE(target.Updates().empty()) << "the caller records the background's update";
    // Drawing leaves the picture compressed, so it can be drawn again; the next test does so with
    // two surfaces.
    EXPECT_EQ(picture.state, IMAGE_COMPRESSED_JPEG);
}

// A surface wider or narrower than the picture takes it row for row from its
// top-left corner: no row runs on into the next one.
TEST_F(JpegDecode, CompressedPictureKeepsItsRowsInASurfaceOfAnotherWidth) {
    CImage picture;
    picture.SetCompressed(std::make_unique<CMemoryStream>(Bytes(s_jpeg), IMAGE_FORMAT_JPEG));
    ASSERT_EQ(ReadHeader(picture, *picture.Compressed()), S_OK);
    const Rect r{0, 0, 16, 16};
    CSurface wide;
    pixels::MakeSurface(wide, 24, 20, 0x03E0);
    ASSERT_EQ(Blt(&picture, &wide, &r, &r), S_OK);
    // The first and last row of each colour. If rows ran on, column 16 of the wide surface would
    // receive the start of the next picture row instead of keeping its green.
    for (int y : {0, 7, 8, 15}) {
        const std::uint16_t want = y < 8 ? 0x7C00 : 0x001F;
        EXPECT_TRUE(Near(pixels::At(wide, 0, y), want)) << y;
        EXPECT_TRUE(Near(pixels::At(wide, 15, y), want)) << y;
        EXPECT_EQ(pixels::At(wide, 16, y), 0x03E0) << "beside the picture stays as it was, row " << y;
    }
    EXPECT_EQ(pixels::At(wide, 3, 17), 0x03E0);
    CSurface narrow;
    // Smaller than the picture both ways, so the rectangle reaches beyond the surface and has to
    // be cut. If rows ran on, the pixel at (0, 11) would have index 110 and show picture row 6,
    // which is red; blue proves that it comes from row 11.
    pixels::MakeSurface(narrow, 10, 12, 0x03E0);
    ASSERT_EQ(Blt(&picture, &narrow, &r, &r), S_OK);
    EXPECT_TRUE(Near(pixels::At(narrow, 9, 7), 0x7C00));
    EXPECT_TRUE(Near(pixels::At(narrow, 9, 8), 0x001F));
    EXPECT_TRUE(Near(pixels::At(narrow, 0, 11), 0x001F));
}

} // namespace
