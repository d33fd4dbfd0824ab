/*
 * Builds one tile-set archive: a small text entry, then for each of the two orientations the body,
 * shadow, closed face and 42 faces. Each picture is drawn on a canvas of its own, stored in the
 * zip as a PNG and handed to the picture sink under the package's file name. The first failure
 * stays in hr and makes the later steps skip their drawing, and the archive is closed only when
 * all of them succeeded.
 */
#include "tools/TileSetPackage.h"

#include "tools/CZipWriter.h"

#include <cstdio>

namespace {

constexpr double HI_SCALE = 2.0; // the packages hold the 192-dpi pictures

HRESULT AddPicture(CZipWriter& zip, CPictureSink& sink, const std::string& group, const std::string& name,
                   CCanvas& canvas) {
    if (!canvas.Ok()) {
        return E_FAIL;
    }
    // Comes before both the encoding and the sink, so the two receive the picture in the same
    // state.
    PrepareForHalving(canvas);
    std::vector<std::uint8_t> png;
    RETURN_IF_FAILED(canvas.EncodePng(png, true));
    RETURN_IF_FAILED(zip.Add(name, png));
    sink.Add(group, name, canvas);
    return S_OK;
}

// Rounds to the nearest pixel: 22 units give 44.5, cut to 44.
int Px(double units) {
    return static_cast<int>(units * HI_SCALE + 0.5);
}

} // namespace

HRESULT WriteTileSet(const std::string& outDir, const TileSetInfo& info, const CFontLibrary& fonts,
                     CPictureSink& sink) {
    CZipWriter zip;
    HRESULT hr = zip.Open(outDir + "/" + info.fileName);
    if (Failed(hr)) {
        return hr;
    }
    const std::string ini = "Name=" + info.name + "\r\nAuthor=" + info.author + "\r\n";
    hr = zip.Add("tileset.ini", std::span(reinterpret_cast<const std::uint8_t*>(ini.data()), ini.size()));
    for (bool lying : {false, true}) {
        // The lying tiles go into "Vertical" and the upright ones into "Horizontal".
        const std::string folder = lying ? "Vertical" : "Horizontal";
        const double fw = lying ? FACE_H : FACE_W;
        const double fh = lying ? FACE_W : FACE_H;
        if (Succeeded(hr)) {
            CCanvas body(Px(fw + EDGE), Px(fh + EDGE), HI_SCALE);
            DrawTileBody(body.Cr(), info.style, lying);
            hr = AddPicture(zip, sink, info.fileName, folder + "/tile.png", body);
        }
        if (Succeeded(hr)) {
            CCanvas shadow(Px(fw), Px(fh), HI_SCALE);
            DrawTileShadow(shadow.Cr(), lying);
            hr = AddPicture(zip, sink, info.fileName, folder + "/shadow.png", shadow);
        }
        if (Succeeded(hr)) {
            CCanvas closed(Px(fw), Px(fh), HI_SCALE);
            DrawClosedFace(closed.Cr(), info.style, lying);
            hr = AddPicture(zip, sink, info.fileName, folder + "/face.png", closed);
        }
        for (int kind = 1; kind <= 42 && Succeeded(hr); ++kind) {
            CCanvas face(Px(fw), Px(fh), HI_SCALE);
            DrawTileFace(face.Cr(), fonts, info.style, kind, lying);
            char name[32];
            std::snprintf(name, sizeof name, "%s/%02d.png", folder.c_str(), kind);
            hr = AddPicture(zip, sink, info.fileName, name, face);
        }
    }
    if (Failed(hr)) {
        return hr;
    }
    return zip.Close();
}
