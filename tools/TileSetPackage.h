#pragma once

#include "platform/Status.h"
#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"
#include "tools/TileArt.h"

#include <string>

struct TileSetInfo {
    std::string fileName; // e.g. "default.jwt"
    std::string name;
    std::string author;
    TileStyle style;
};

// Writes one tile-set package: "tileset.ini" and, for "Horizontal" and
// "Vertical", the body, shadow, closed face and the 42 kind faces, drawn at
// the 192-dpi sizes.
HRESULT WriteTileSet(const std::string& outDir, const TileSetInfo& info, const CFontLibrary& fonts,
                     CPictureSink& sink);
