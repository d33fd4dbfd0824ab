/*
 * Loads a fixed list of font files through FreeType, wraps each as a cairo font face and selects
 * them on drawing contexts. Each FreeType face is tied to its cairo face and freed with it, so the
 * library handle has to outlive them all.
 */
#include "tools/CFontLibrary.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace {

// Cairo compares the address of this key, not its content.
const cairo_user_data_key_t FACE_KEY{};

void DoneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

} // namespace

CFontLibrary::~CFontLibrary() {
    for (auto& [id, face] : m_faces) {
        cairo_font_face_destroy(face);
    }
    // Cached fonts can still hold references to the faces, and FT_Done_Face must not run after the
    // library is gone.
    m_faces.clear();
    // Cairo keeps fonts in caches of its own; empty them before the faces go.
    cairo_debug_reset_static_data();
    if (m_library) {
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
    }
}

HRESULT CFontLibrary::Load(const std::string& fontRoot) {
    FT_Library library = nullptr;
    if (!m_library) {
        if (FT_Init_FreeType(&library) != 0) {
            return E_FAIL;
        }
        m_library = library;
    }
    library = static_cast<FT_Library>(m_library);
    const struct {
        FontId id;
        const char* file;
    } files[] = {
        {FontId::Sans, "dejavu/DejaVuSans.ttf"},
        {FontId::SansBold, "dejavu/DejaVuSans-Bold.ttf"},
        {FontId::Serif, "dejavu/DejaVuSerif.ttf"},
        {FontId::SerifBold, "dejavu/DejaVuSerif-Bold.ttf"},
        {FontId::MonoBold, "dejavu/DejaVuSansMono-Bold.ttf"},
        {FontId::Cjk, "wqy/wqy-zenhei.ttc"},
    };
    for (const auto& f : files) {
        const std::string path = fontRoot + "/" + f.file;
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "error: cannot load the font %s\n", path.c_str());
            return E_FAIL;
        }
        cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
        // Cairo does not take over the FreeType face, so it travels as user data with DoneFace as
        // its destructor. If attaching fails, nothing else would free it, hence the manual call.
        if (cairo_font_face_set_user_data(cface, &FACE_KEY, face, DoneFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cface);
            FT_Done_Face(face);
            return E_FAIL;
        }
        m_faces[f.id] = cface;
    }
    return S_OK;
}

// Null if the font is not loaded; the library keeps its reference, so callers must not destroy the
// result.
cairo_font_face_t* CFontLibrary::Face(FontId id) const {
    auto it = m_faces.find(id);
    return it == m_faces.end() ? nullptr : it->second;
}

void UseFont(cairo_t* cr, const CFontLibrary& fonts, FontId id, double size) {
    cairo_set_font_face(cr, fonts.Face(id));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // The context copies the options, so the local object can go.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}
