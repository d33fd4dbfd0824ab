#include "gfx/Archive.h"

#include "gfx/CMemoryStream.h"
#include "gfx/ImageDecoder.h"
#include "platform/Trace.h"

#include <climits>
#include <memory>
#include <new>
#include <unzip.h>

namespace {

// Closes a minizip handle on every path.
class CZipFile {
public:
    explicit CZipFile(const CString& path) : m_file(unzOpen64(path.ToUtf8().c_str())) {}
    ~CZipFile() {
        if (m_file)
            unzClose(m_file);
    }
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;
    unzFile Get() const { return m_file; }

private:
    unzFile m_file;
};

// Where a member read stopped, so that picture loads can say why.
enum class MemberFailure { None, Open, Locate, Other };

// minizip's case flag: 2 compares ASCII letters without regard to case.
constexpr int CASE_INSENSITIVE = 2;

HRESULT ReadMemberBytes(const CString& archive, const CString& member, std::vector<std::uint8_t>& out,
                        MemberFailure& failure) {
    out.clear();
    failure = MemberFailure::Open;
    CZipFile zip(archive);
    if (!zip.Get())
        return E_FAIL;
    failure = MemberFailure::Locate;
    if (unzLocateFile(zip.Get(), member.ToUtf8().c_str(), CASE_INSENSITIVE) != UNZ_OK)
        return E_FAIL;
    failure = MemberFailure::Other;
    unz_file_info64 info{};
    char name[260];
    if (unzGetCurrentFileInfo64(zip.Get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return E_FAIL;
    if (info.uncompressed_size > MAX_MEMBER_BYTES)
        return E_FAIL;
    const auto size = static_cast<std::size_t>(info.uncompressed_size);
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (size == 0) {
        failure = MemberFailure::None;
        return S_OK;
    }
    // A damaged member is caught by its length alone; its contents surface as a
    // decoding failure later.
    std::size_t done = 0;
    if (unzOpenCurrentFile(zip.Get()) == UNZ_OK) {
        while (done < size) {
            const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - done, INT_MAX));
            const int n = unzReadCurrentFile(zip.Get(), out.data() + done, chunk);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        unzCloseCurrentFile(zip.Get());
    }
    if (done < size) {
        out.clear();
        out.shrink_to_fit();
        return E_FAIL;
    }
    failure = MemberFailure::None;
    return S_OK;
}

} // namespace

HRESULT ReadMember(const CString& archive, const CString& member, std::vector<std::uint8_t>& out) {
    MemberFailure failure;
    return ReadMemberBytes(archive, member, out, failure);
}

HRESULT LoadImageFromArchive(CImage& picture, const CString& archive, const CString& member, bool keepDecoded,
                             std::uint32_t format) {
    (void)picture.Unload();
    std::vector<std::uint8_t> bytes;
    MemberFailure failure;
    HRESULT hr = ReadMemberBytes(archive, member, bytes, failure);
    if (failure == MemberFailure::Open)
        Trace(u"Error: Unzip: Couldn't open %s\n", archive);
    else if (failure == MemberFailure::Locate)
        Trace(u"Error: Unzip: Couldn't locate %s in %s\n", member, archive);
    if (Failed(hr))
        return hr;

    std::unique_ptr<CMemoryStream> stream(new (std::nothrow) CMemoryStream(std::move(bytes), format));
    if (!stream)
        return E_OUTOFMEMORY;
    hr = ReadHeader(picture, *stream);
    if (Succeeded(hr)) {
        if (keepDecoded) {
            hr = picture.AllocatePixels(picture.width, picture.height);
            if (Succeeded(hr))
                hr = Decode(picture, *stream, *picture.Pixels());
        } else {
            picture.SetCompressed(std::move(stream));
        }
    }
    if (Failed(hr)) {
        (void)picture.Unload();
        return hr;
    }
    return S_OK;
}
