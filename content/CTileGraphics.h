#pragma once

#include "gfx/CImage.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>

// Positions and hit areas of the board's tiles, derived from the current set.
struct TileMetrics {
    std::int32_t tileW;      // face width
    std::int32_t tileH;      // face height
    std::int32_t layerShift; // offset of each layer up and to the left
};

// The tile pictures of one orientation, read from a tile-set package (a zip
// archive, ".jwt"): the "Horizontal" pictures for landscape screens, the
// "Vertical" ones for portrait screens, each scaled to its size on this screen.
class CTileGraphics {
public:
    static constexpr int KINDS = 42;

    CTileGraphics() = default;
    CTileGraphics(const CTileGraphics&) = delete;
    CTileGraphics& operator=(const CTileGraphics&) = delete;

    // Loads the 45 pictures of one orientation for a screen of the given dpi. The
    // new set is built apart and replaces the current one only once every picture
    // loaded, so a failed load leaves the old set drawable. Returns the status of
    // the first picture that failed.
    HRESULT Load(const CString& package, bool vertical, std::int32_t dpiX, std::int32_t dpiY);
    void Unload();

    // Set when all 45 pictures were loaded.
    bool IsLoaded() const { return m_loaded; }
    // Set for the "Vertical" pictures.
    bool IsVertical() const { return m_vertical; }

    // The face of kind 1..42 (null for another kind). The pictures stay the same
    // objects across loads, so pointers to them stay valid.
    CImage* KindPicture(int kind);
    CImage* BodyPicture() { return &m_pictures.body; }
    CImage* ClosedPicture() { return &m_pictures.closed; }
    CImage* ShadowPicture() { return &m_pictures.shadow; }
    TileMetrics Metrics() const;

    // Bytes of the 42 kind pictures (width x height x 2 each), for the memory log.
    std::int64_t KindBytes() const;

private:
    struct Pictures {
        CImage kinds[KINDS];
        CImage body;
        CImage closed;
        CImage shadow;
    };

    Pictures m_pictures;
    bool m_vertical = false;
    bool m_loaded = false;
    std::int32_t m_dpiX = 96;
    std::int32_t m_dpiY = 96;
};
