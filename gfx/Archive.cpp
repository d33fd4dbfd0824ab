/*
 * Reads members out of zip archives and turns picture members into a loaded CImage, either decoded
 * at once or kept as compressed data. The loader taking a path opens the archive and passes it to
 * the one taking a CArchive, which fetches the bytes, traces a failed read and hands them to
 * LoadImageFromBytes.
 */
#include "gfx/Archive.h"

#include "gfx/CMemoryStream.h"
#include "gfx/ImageDecoder.h"
#include "platform/Trace.h"

#include <memory>
#include <new>

HRESULT ReadMember(const CString& archive, const CString& member, std::vector<std::uint8_t>& out) {
    CArchive zip(archive);
    return zip.Read(member, out);
}

void TraceMemberFailure(CArchive::Failure failure, const CString& archive, const CString& member) {
    if (failure == CArchive::Failure::Open)
        Trace(u"Error: Unzip: Couldn't open %s\n", archive);
    else if (failure == CArchive::Failure::Locate)
        Trace(u"Error: Unzip: Couldn't locate %s in %s\n", member, archive);
}

HRESULT ReadPictureMember(CArchive& archive, const CString& member, std::vector<std::uint8_t>& out,
                          CArchive::Failure& failure, std::uint32_t format) {
    // A PNG is read no further than a picture of its size can need.
    return archive.Read(member, out, failure, format == IMAGE_FORMAT_PNG ? &PngFileBytesNeeded : nullptr);
}

HRESULT LoadImageFromArchive(CImage& picture, const CString& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format) {
    CArchive zip(archive);
    return LoadImageFromArchive(picture, zip, member, keepDecoded, format);
}

HRESULT LoadImageFromArchive(CImage& picture, CArchive& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format) {
    (void)picture.Unload();
    std::vector<std::uint8_t> bytes;
    CArchive::Failure failure;
    const HRESULT hr = ReadPictureMember(archive, member, bytes, failure, format);
    // Runs before hr is tested, so it relies on Read setting `failure` on success too.
    TraceMemberFailure(failure, archive.GetPath(), member);
    if (Failed(hr))
        return hr;
    return LoadImageFromBytes(picture, std::move(bytes), keepDecoded, format);
}

HRESULT LoadImageFromBytes(CImage& picture, std::vector<std::uint8_t> bytes, bool keepDecoded,
                           std::uint32_t format) {
    (void)picture.Unload();
    // The stream takes over the bytes without a copy; nothrow turns a failed allocation of the
    // stream object into a status.
    std::unique_ptr<CMemoryStream> stream(new (std::nothrow) CMemoryStream(std::move(bytes), format));
    if (!stream)
        return E_OUTOFMEMORY;
    // Has to come first: the allocation below takes its width and height from the header.
    HRESULT hr = ReadHeader(picture, *stream);
    if (Succeeded(hr)) {
        if (keepDecoded) {
            hr = picture.AllocatePixels(picture.width, picture.height);
            if (Succeeded(hr))
                hr = Decode(picture, *stream, *picture.Pixels());
        } else {
            // The picture now owns the stream, which must outlive this call for later decoding; in
            // the other branch it is freed on return.
            picture.SetCompressed(std::move(stream));
        }
    }
    // Decoding can fail after the header and pixels are already set, so the half-filled picture is
    // cleared.
    if (Failed(hr)) {
        (void)picture.Unload();
        return hr;
    }
    return S_OK;
}
