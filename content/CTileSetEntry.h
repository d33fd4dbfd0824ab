#pragma once

#include "gfx/CImage.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>

// One row of the options screen's tile-set list: a package with its name,
// author and four preview pictures, scaled to their sizes on this screen.
class CTileSetEntry {
public:
    CTileSetEntry() = default;
    CTileSetEntry(const CTileSetEntry&) = delete;
    CTileSetEntry& operator=(const CTileSetEntry&) = delete;

    CString path;
    CString name;
    CString author;
    CImage horizontalFace; // "Horizontal/01.png", sx(18) x sy(24)
    CImage horizontalBody; // "Horizontal/tile.png", sx(22) x sy(28)
    CImage verticalFace;   // "Vertical/19.png", sx(24) x sy(18)
    CImage verticalBody;   // "Vertical/tile.png", sx(28) x sy(22)
};

// Fills an entry from a package for a screen of the given dpi. Fails with the
// status of the first preview that cannot be loaded, or of reading
// "tileset.ini"; a failed scaling does not fail it.
HRESULT LoadTileSetEntry(CTileSetEntry& entry, const CString& package, std::int32_t dpiX, std::int32_t dpiY);
