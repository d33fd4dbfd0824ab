#pragma once

#include "gfx/CMemoryStream.h"
#include "gfx/CPixelBuffer.h"
#include "platform/Status.h"

#include <cstdint>
#include <memory>

// What a picture holds.
enum ImageState : std::uint32_t {
    IMAGE_NONE = 0,
    IMAGE_DECODED = 1,         // the pixel buffer is valid
    IMAGE_COMPRESSED_JPEG = 3, // the JPEG file data is kept and decoded when drawn
    IMAGE_COMPRESSED_PNG = 4,
};

// A picture: decoded pixels, or the compressed file data, or nothing. The use
// count tells the picture table whether anybody still holds it; it frees nothing.
class CImage {
public:
    CImage() = default;
    ~CImage() = default;
    // Pictures live where they were loaded; they are never copied.
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Unloads, then holds a new w x h pixel buffer without alpha (state 1).
    HRESULT AllocatePixels(std::int32_t w, std::int32_t h);
    // Frees the pixels and the compressed data; state 0. Returns S_OK.
    HRESULT Unload();
    // False while compressed data is held; otherwise the pixel buffer's flag.
    bool HasAlpha() const;
    bool IsLoaded() const { return state != IMAGE_NONE; }

    CPixelBuffer* Pixels() { return m_pixels.get(); }
    const CPixelBuffer* Pixels() const { return m_pixels.get(); }
    CMemoryStream* Compressed() { return m_compressed.get(); }
    // Hands the compressed data to the picture (states 3 and 4).
    void SetCompressed(std::unique_ptr<CMemoryStream> stream) { m_compressed = std::move(stream); }
    // Moves other's state, size, pixels and compressed data into this picture
    // (other is left not loaded). Use counts stay with their pictures, so holders
    // of this picture see the new contents.
    void TakeContents(CImage& other);
    // Replaces the pixel buffer (Resize); state and size are the caller's.
    void SetPixels(std::unique_ptr<CPixelBuffer> pixels) { m_pixels = std::move(pixels); }

    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }
    std::uint32_t RefCount() const { return m_refCount; }

    std::uint32_t state = IMAGE_NONE;
    // Set as soon as a header has been read.
    std::int32_t width = 0;
    std::int32_t height = 0;

private:
    std::uint32_t m_refCount = 0;
    std::unique_ptr<CPixelBuffer> m_pixels;
    std::unique_ptr<CMemoryStream> m_compressed;
};
