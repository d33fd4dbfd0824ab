/*
 * Allocating, unloading and taking over contents each change the owned buffers and state together,
 * while width and height survive an unload.
 */
#include "gfx/CImage.h"

#include <new>

HRESULT CImage::AllocatePixels(std::int32_t w, std::int32_t h) {
    (void)Unload();
    std::unique_ptr<CPixelBuffer> pixels(new (std::nothrow) CPixelBuffer);
    if (!pixels)
        return E_OUTOFMEMORY;
    // Works on a local buffer, so a failure here frees it and leaves the picture unloaded.
    const HRESULT hr = pixels->Allocate(w, h);
    if (Failed(hr))
        return hr;
    m_pixels = std::move(pixels);
    state = IMAGE_DECODED;
    width = w;
    height = h;
    return S_OK;
}

HRESULT CImage::Unload() {
    m_pixels.reset();
    m_compressed.reset();
    state = IMAGE_NONE;
    return S_OK;
}

bool CImage::HasAlpha() const {
    if (m_compressed)
        return false;
    return m_pixels && m_pixels->HasAlpha();
}

void CImage::TakeContents(CImage& other) {
    // Without this check a self-move would keep the data but end with state IMAGE_NONE.
    if (&other == this)
        return;
    m_pixels = std::move(other.m_pixels);
    m_compressed = std::move(other.m_compressed);
    state = other.state;
    width = other.width;
    height = other.height;
    other.state = IMAGE_NONE;
}
