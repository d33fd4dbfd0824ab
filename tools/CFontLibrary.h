#pragma once

#include "platform/Status.h"

#include <cairo.h>

#include <map>
#include <string>

// The TrueType fonts the pictures are drawn with, loaded from Debian's font
// packages by file name (never through a font search, so every machine with
// the same packages draws the same pixels).
enum class FontId {
    Sans,      // DejaVu Sans
    SansBold,  // DejaVu Sans Bold
    Serif,     // DejaVu Serif
    SerifBold, // DejaVu Serif Bold
    MonoBold,  // DejaVu Sans Mono Bold: letters made to be told apart
    Cjk,       // WenQuanYi Zen Hei: the Chinese characters of the tiles
};

class CFontLibrary {
public:
    CFontLibrary() = default;
    ~CFontLibrary();
    CFontLibrary(const CFontLibrary&) = delete;
    CFontLibrary& operator=(const CFontLibrary&) = delete;

    // fontRoot is the folder that holds "dejavu/" and "wqy/".
    HRESULT Load(const std::string& fontRoot);
    cairo_font_face_t* Face(FontId id) const;

private:
    void* m_library = nullptr; // FT_Library
    std::map<FontId, cairo_font_face_t*> m_faces;
};

// Selects a font and size on a context, with hinting off so that shapes scale
// exactly with the design units.
void UseFont(cairo_t* cr, const CFontLibrary& fonts, FontId id, double size);
