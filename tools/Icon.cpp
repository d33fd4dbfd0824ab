#include "tools/Icon.h"

#include "tools/Backgrounds.h"
#include "tools/OutputFile.h"
#include "tools/TileArt.h"

#include <cairo-svg.h>

#include <filesystem>

namespace {

constexpr double BOX = 32;
constexpr double SCALE = 0.94; // the tiles' size in the box, a unit of margin kept
constexpr double SHIFT = 4;    // the layer shift of the game

// The symbolic icon: the two tiles of the icon as one-colour shapes on a grid
// of 16, the toolkit recolouring them: the upper tile with a framed face, the
// edge of the lower one showing to its left and below, a unit apart.
constexpr char SYMBOLIC_SVG[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path fill="#2e3436" d="M2 5.5a1.5 1.5 0 0 1 1.5-1.5H4v9h7v.5a1.5 1.5 0 0 1-1.5 1.5h-6A1.5 1.5 0 0 1 2 13.5z"/>
  <path fill="#2e3436" fill-rule="evenodd" d="M6.5 1h6A1.5 1.5 0 0 1 14 2.5v8a1.5 1.5 0 0 1-1.5 1.5h-6A1.5 1.5 0 0 1 5 10.5v-8A1.5 1.5 0 0 1 6.5 1zM7 3v7h5V3zm2 2h1v3H9z"/>
</svg>
)";

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

void DrawIcon(cairo_t* cr, const CFontLibrary& fonts) {
    const double k = SCALE;
    const double tw = (FACE_W + EDGE) * k, th = (FACE_H + EDGE) * k;
    // The pair is tw + SHIFT * k wide and th + SHIFT * k high, and half of what the box leaves
    // over centres it. (x, y) is the lower tile's corner, so y gets the shift added back: the
    // upper tile rises by that much.
    const double x = (BOX - tw - SHIFT * k) / 2, y = (BOX - th - SHIFT * k) / 2 + SHIFT * k;
    // a soft shadow to the lower right, for light panels
    for (int i = 0; i < 3; ++i) {
        // Spreads of 1, 0.5 and 0 at opacities 0.07, 0.12 and 0.17: the passes overlap, so the
        // shadow darkens inwards.
        const double spread = (2 - i) * 0.5;
        SetColour(cr, {0, 0, 0}, 0.07 + 0.05 * i);
        RoundedRect(cr, x + 1.4 - spread, y - SHIFT * k + 1.8 - spread, tw + SHIFT * k + 2 * spread - 0.6,
                    th + SHIFT * k + 2 * spread - 0.6, 2.5 + spread);
        cairo_fill(cr);
    }
    // the lower tile (only its edge shows), then the upper one shifted right and
    // up onto it
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    DrawTileBody(cr, TileStyle::Classic, false);
    cairo_restore(cr);
    DrawDecorTile(cr, fonts, 32, x + SHIFT * k, y - SHIFT * k, k);
}

HRESULT WriteIcons(const std::string& themeDir, const std::string& name, const CFontLibrary& fonts,
                   CPictureSink& sink) {
    namespace fs = std::filesystem;
    const fs::path root(themeDir);
    std::error_code ec;
    for (int size : ICON_SIZES) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        fs::create_directories(root / dims / "apps", ec);
        CCanvas icon(size, size, size / BOX);
        DrawIcon(icon.Cr(), fonts);
        std::vector<std::uint8_t> png;
        RETURN_IF_FAILED(icon.Ok() ? icon.EncodePng(png, true) : E_FAIL);
        RETURN_IF_FAILED(
            WriteOutputFile((root / dims / "apps" / (name + ".png")).string(),
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
        sink.Add("icons", dims + "/apps/" + name + ".png", icon);
    }
    // The scalable one: the same drawing on cairo's SVG surface, 256 pixels a side.
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendTo, &svg, 256, 256);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 256 / BOX, 256 / BOX);
    DrawIcon(cr, fonts);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok || !finished) {
        return E_FAIL;
    }
    fs::create_directories(root / "scalable" / "apps", ec);
    RETURN_IF_FAILED(WriteOutputFile((root / "scalable" / "apps" / (name + ".svg")).string(), svg));
    fs::create_directories(root / "symbolic" / "apps", ec);
    return WriteOutputFile((root / "symbolic" / "apps" / (name + "-symbolic.svg")).string(), SYMBOLIC_SVG);
}
