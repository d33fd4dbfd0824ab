/*
 * Arranges the collected pictures in rows under group headings and writes the result as one PNG.
 * The same layout routine runs twice: first without a context to learn the height, then with one
 * to draw on a canvas of that height. Position arithmetic therefore has to stay outside the
 * drawing branches, or the two passes would disagree and the sheet would be cut off or too tall.
 */
#include "tools/ContactSheet.h"

#include "tools/DrawKit.h"
#include "tools/OutputFile.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int SHEET_WIDTH = 2400;
constexpr int GAP = 10;
constexpr int LABEL = 14;

int Zoom(const CCanvas& c) {
    // The longer side decides: 40 pixels are shown at 160, 41 at 82, and anything above 160 is
    // repeated at its own size.
    const int longest = std::max(c.Width(), c.Height());
    if (longest <= 40) {
        return 4;
    }
    return longest <= 160 ? 2 : 1;
}

bool IsTilePicture(const CPictureSink::Entry& e) {
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    return e.group.size() > 4 && e.group.substr(e.group.size() - 4) == ".jwt";
}

// A repeating grey checkerboard; the caller destroys it.
cairo_pattern_t* MakeCheckers() {
    return [] {
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
        cairo_t* cr = cairo_create(tile);
        SetColour(cr, Hex(0x787878));
        cairo_paint(cr);
        SetColour(cr, Hex(0x5A5A5A));
        cairo_rectangle(cr, 0, 0, 8, 8);
        cairo_rectangle(cr, 8, 8, 8, 8);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
        // The pattern holds its own reference to the surface, so dropping this one leaves the
        // pattern usable.
        cairo_surface_destroy(tile);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        return p;
    }();
}

// Draws (or, without a context, only measures) the sheet; returns its height.
int Lay(cairo_t* cr, cairo_pattern_t* checkers, const CPictureSink& sink, const CFontLibrary& fonts) {
    // x and y are the top-left corner of the next picture; rowH is the height of the tallest one
    // in the current row.
    int x = GAP, y = GAP, rowH = 0;
    std::string group;
    for (const auto& e : sink.Entries()) {
        // A heading starts whenever the group differs from the previous entry's, so pictures of
        // one archive must be added one after another or its heading appears again.
        if (e.group != group) {
            group = e.group;
            // The first heading has no row above it: rowH is 0 and no gap is added.
            y += rowH + (rowH ? 2 * GAP : 0);
            x = GAP;
            rowH = 0;
            if (cr) {
                SetColour(cr, Hex(0xF0E6C8));
                UseFont(cr, fonts, FontId::SansBold, 18);
                cairo_move_to(cr, GAP, y + 18);
                cairo_show_text(cr, group.c_str());
            }
            y += 28;
        }
        const CCanvas& pic = *e.picture;
        const int zoom = Zoom(pic);
        const bool half = IsTilePicture(e);
        // Real size, enlarged copy and, for tile pictures, the halved copy stand side by side. A
        // 32 x 32 tile picture takes 32 + 10 + 128 + 10 + 16 = 196 pixels.
        const int w = pic.Width() + GAP + pic.Width() * zoom + (half ? GAP + pic.Width() / 2 : 0);
        const int h = std::max(pic.Height() * zoom, 24) + LABEL;
        // A picture already at the left margin is not wrapped again, since a new row would give it
        // no more room and only leave an empty one behind.
        if (x + w > SHEET_WIDTH - GAP && x > GAP) {
            x = GAP;
            y += rowH + GAP;
            rowH = 0;
        }
        if (cr) {
            // a checkerboard behind, so that transparency shows
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_set_source(cr, checkers);
            cairo_rectangle(cr, 0, 0, w, h - LABEL);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_set_source_surface(cr, pic.Surface(), x, y);
            cairo_paint(cr);
            cairo_save(cr);
            cairo_translate(cr, x + pic.Width() + GAP, y);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, pic.Surface(), 0, 0);
            // The filter belongs to the current source pattern, so it must be set after the
            // source. Nearest keeps the enlarged pixels as hard squares.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            if (half) {
                // what the loader makes of it on a 96-dpi screen: every other pixel
                cairo_save(cr);
                cairo_translate(cr, x + pic.Width() + GAP + pic.Width() * zoom + GAP, y);
                cairo_scale(cr, 0.5, 0.5);
                cairo_set_source_surface(cr, pic.Surface(), 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            SetColour(cr, Hex(0xCFCFCF));
            UseFont(cr, fonts, FontId::Sans, 10);
            char label[160];
            // A name too long for the buffer is cut off, and the label stays terminated.
            std::snprintf(label, sizeof label, "%s %dx%d", e.name.c_str(), pic.Width(), pic.Height());
            cairo_move_to(cr, x, y + h - 3);
            cairo_show_text(cr, label);
        }
        // Small pictures still advance by at least 120 pixels to leave room for their labels: a 16
        // x 16 one is 90 wide but moves x by 130.
        x += std::max(w, 120) + GAP;
        rowH = std::max(rowH, h);
    }
    return y + rowH + GAP;
}

} // namespace

HRESULT WriteContactSheet(const std::string& path, const CPictureSink& sink, const CFontLibrary& fonts) {
    const int height = Lay(nullptr, nullptr, sink, fonts);
    CCanvas sheet(SHEET_WIDTH, height, 1.0);
    cairo_t* cr = sheet.Cr();
    SetColour(cr, Hex(0x202226));
    cairo_paint(cr);
    cairo_pattern_t* checkers = MakeCheckers();
    Lay(cr, checkers, sink, fonts);
    cairo_pattern_destroy(checkers);
    std::vector<std::uint8_t> png;
    HRESULT hr = sheet.EncodePng(png, false);
    if (Failed(hr)) {
        return hr;
    }
    // The length is passed explicitly because PNG data contains zero bytes.
    return WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}
