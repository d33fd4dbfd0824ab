/*
 * Fills one tile-set entry from its package: it loads the four preview pictures, sizes each for
 * the screen's dpi, then reads name and author from the ini text, so an early return leaves those
 * two as they were.
 */
#include "content/CTileSetEntry.h"

#include "content/CKeyValueText.h"
#include "gfx/Archive.h"
#include "gfx/Blit.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t MAX_INI_BYTES = 64 * 1024;

// Rounds to the nearest pixel, since 48 is half of 96: a length of 18 at 120 dpi is (2160 + 48) /
// 96 = 23, and at 96 dpi it stays 18.
std::int32_t Scale(std::int32_t length, std::int32_t dpi) {
    return (length * dpi + 48) / 96;
}

} // namespace

HRESULT LoadTileSetEntry(CTileSetEntry& entry, const CString& path, std::int32_t dpiX, std::int32_t dpiY) {
    entry.path = path;
    CArchive package(path);
    const struct {
        CImage& picture;
        const char16_t* member;
        std::int32_t w, h;
    } previews[] = {
        {entry.horizontalFace, u"Horizontal/01.png", 18, 24},
        {entry.horizontalBody, u"Horizontal/tile.png", 22, 28},
        {entry.verticalFace, u"Vertical/19.png", 24, 18},
        {entry.verticalBody, u"Vertical/tile.png", 28, 22},
    };
    for (const auto& p : previews) {
        RETURN_IF_FAILED(LoadImageFromArchive(p.picture, package, p.member, true, IMAGE_FORMAT_PNG));
        RETURN_IF_FAILED(Resize(p.picture, Scale(p.w, dpiX), Scale(p.h, dpiY), RESIZE_NEAREST));
    }
    std::vector<std::uint8_t> ini;
    CArchive::Failure failure;
    // Two lines: a member far larger is no such file, and is not inflated.
    const HRESULT hr =
        package.Read(u"tileset.ini", ini, failure,
                     [](std::span<const std::uint8_t>) -> std::uint64_t { return MAX_INI_BYTES; });
    if (Failed(hr))
        return hr;
    CKeyValueText values;
    // The bytes read carry no terminating zero, so the view takes its length from the vector.
    values.Parse(CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(ini.data()), ini.size())));
    entry.name = values.Get(u"Name");
    entry.author = values.Get(u"Author");
    return S_OK;
}
