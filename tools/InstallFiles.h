#pragma once

#include "platform/Status.h"

#include <string>
#include <vector>

// The authored files of the installation: the language files (english.lng and
// its translations), checked and copied, and the layouts, turned from their drawings in data/layouts/ into
// layout files in the program folder's "layouts" folder.
HRESULT WriteLanguageFiles(const std::string& dataDir, const std::string& outDir);
HRESULT WriteLayouts(const std::string& dataDir, const std::string& outDir);

struct LayoutTile {
    int x, y, z;
};
struct LayoutDrawing {
    std::string name;
    std::string author;
    std::vector<LayoutTile> tiles;
};

// Reads one layout drawing: "name:" and "author:" lines, then for each layer a
// "layer N" line and up to 16 rows of up to 30 characters where every tile
// covers a 2 x 2 block of "#". Fails with a message naming the line.
HRESULT ParseLayoutDrawing(const std::string& text, LayoutDrawing& out, std::string& error);
// Checks the shape: exactly 144 tiles, inside the grid, no two overlapping on a
// layer, and every tile above the ground resting on a tile below.
HRESULT CheckLayout(const LayoutDrawing& layout, std::string& error);
std::string LayoutXml(const LayoutDrawing& layout);
