/*
 * Checks the authored language files and layout drawings and writes them into the program folder.
 * Language files pass through unchanged once their bytes prove to be UTF-8. A drawing goes through
 * ParseLayoutDrawing, which recovers tiles from the characters, then CheckLayout, which needs that
 * tile list, and LayoutXml, which turns it into the file's text. Both writers first make sure the
 * source folder yields input, only then delete outputs whose source is gone, and stop at the first
 * file that fails.
 */
#include "tools/InstallFiles.h"

#include "tools/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Sizes count cells, not tiles: a tile covers two cells each way, so tiles can sit half a tile
// apart.
constexpr int COLUMNS = 30, ROWS = 16, LAYERS = 5;

// An empty file gives an empty string and S_OK, as only the input stream's bad state counts as a
// failure after opening.
HRESULT ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return E_FAIL;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return in.bad() ? E_FAIL : S_OK;
}

// Tests the byte structure: the lead byte tells how many continuation bytes must follow. 0xC3
// shifted right by 5 is 6, so one byte of the form 10xxxxxx is due; a continuation byte in lead
// position gives -1 and fails, as does a sequence cut off by the end.
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return "";
    }
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Works character by character, so the ampersands it inserts are not escaped again.
std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace

HRESULT WriteLanguageFiles(const std::string& dataDir, const std::string& outDir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        if (entry.path().extension() == ".lng") {
            files.push_back(entry.path());
        }
    }
    // The iterator's paths begin with dataDir as given, so the same join finds english.lng by
    // plain comparison. This test comes before any deletion: a wrong source folder must not empty
    // the installed set.
    if (ec || std::find(files.begin(), files.end(), fs::path(dataDir) / "english.lng") == files.end()) {
        std::fprintf(stderr, "error: cannot read %s/english.lng\n", dataDir.c_str());
        return E_FAIL;
    }
    // languages whose file is gone must not stay behind in the program folder
    for (const auto& entry : fs::directory_iterator(outDir, ec)) {
        if (entry.path().extension() == ".lng" && !fs::exists(fs::path(dataDir) / entry.path().filename())) {
            fs::remove(entry.path(), ec);
        }
    }
    for (const fs::path& path : files) {
        std::string text;
        if (Failed(ReadText(path, text))) {
            std::fprintf(stderr, "error: cannot read %s\n", path.c_str());
            return E_FAIL;
        }
        if (!IsUtf8(text) || text.find('\0') != std::string::npos) {
            std::fprintf(stderr, "error: %s is not clean UTF-8 text\n", path.c_str());
            return E_FAIL;
        }
        const HRESULT hr = WriteOutputFile((fs::path(outDir) / path.filename()).string(), text);
        if (Failed(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// Works in two passes: the lines fill a character grid per layer, then the grid is scanned for
// tiles. Errors of the first pass name a line, those of the second a layer or the missing name.
// out is cleared first and may be partly filled on failure.
HRESULT ParseLayoutDrawing(const std::string& text, LayoutDrawing& out, std::string& error) {
    out = {};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, layer = -1, row = 0;
    std::set<int> layersSeen;
    char grid[LAYERS][ROWS][COLUMNS] = {};
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return E_FAIL;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string t = Trim(line);
        // Blank lines and comments do not advance row, so an empty row inside a layer must be
        // drawn with at least one '.'.
        if (t.empty() || t[0] == ';') {
            continue;
        }
        if (t.rfind("name:", 0) == 0) {
            out.name = Trim(t.substr(5));
        } else if (t.rfind("author:", 0) == 0) {
            out.author = Trim(t.substr(7));
        } else if (t.rfind("layer", 0) == 0) {
            layer = std::atoi(t.c_str() + 5);
            row = 0;
            // The range test runs first, so the set holds valid layers only; insert reports false
            // for a layer seen before.
            if (layer < 0 || layer >= LAYERS || !layersSeen.insert(layer).second) {
                return fail("bad or repeated layer number");
            }
        } else {
            if (layer < 0) {
                return fail("a row before the first layer line");
            }
            // The untrimmed line is used here, since leading blanks are columns too.
            if (row >= ROWS || line.size() > COLUMNS) {
                return fail("the drawing is larger than 30 x 16");
            }
            for (size_t x = 0; x < line.size(); ++x) {
                if (line[x] != '#' && line[x] != '.' && line[x] != ' ') {
                    return fail("only '#', '.' and blanks may draw a layer");
                }
                grid[layer][row][x] = line[x];
            }
            ++row;
        }
    }
    // Read the tiles back off the drawing: the first free '#' in reading order is
    // a tile's top-left cell, and its 2 x 2 block must be all '#'.
    bool claimed[LAYERS][ROWS][COLUMNS] = {};
    for (int z = 0; z < LAYERS; ++z) {
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < COLUMNS; ++x) {
                if (grid[z][y][x] != '#' || claimed[z][y][x]) {
                    continue;
                }
                // Tested first, because the block below reads x + 1 and y + 1.
                if (x + 1 >= COLUMNS || y + 1 >= ROWS) {
                    error = "layer " + std::to_string(z) + ": a tile at the edge of the grid";
                    return E_FAIL;
                }
                // Claiming all four cells keeps the next '#' of the same tile from starting
                // another. Two rows of "####" give tiles at x = 0 and 2; with "###" the cell at 2
                // starts a block whose column 3 is not '#', and the drawing is rejected.
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        if (grid[z][y + dy][x + dx] != '#' || claimed[z][y + dy][x + dx]) {
                            error = "layer " + std::to_string(z) + ": the block at column " +
                                    std::to_string(x) + ", row " + std::to_string(y) +
                                    " is not a whole 2 x 2 tile";
                            return E_FAIL;
                        }
                        claimed[z][y + dy][x + dx] = true;
                    }
                }
                out.tiles.push_back({x, y, z});
            }
        }
    }
    if (out.name.empty()) {
        error = "the layout has no name";
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CheckLayout(const LayoutDrawing& layout, std::string& error) {
    if (layout.tiles.size() != 144) {
        error = "it has " + std::to_string(layout.tiles.size()) + " tiles, not 144";
        return E_FAIL;
    }
    std::set<std::tuple<int, int, int>> positions;
    for (const LayoutTile& t : layout.tiles) {
        // x and y name a tile's top-left cell, so 28 and 14 are the largest values that keep its
        // second column and row inside.
        if (t.x < 0 || t.x > COLUMNS - 2 || t.y < 0 || t.y > ROWS - 2 || t.z < 0 || t.z >= LAYERS) {
            error = "a tile lies outside the grid";
            return E_FAIL;
        }
        positions.insert({t.x, t.y, t.z});
    }
    // The set drops duplicates, so fewer than 144 entries mean a shared position.
    if (positions.size() != 144) {
        error = "two tiles share a position";
        return E_FAIL;
    }
    // Two 2 x 2 tiles share a cell when both distances are under 2: offsets of 1 and 1 overlap in
    // one cell, an offset of 2 only touches.
    auto overlaps = [](const LayoutTile& a, const LayoutTile& b) {
        return std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2;
    };
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        const LayoutTile& a = layout.tiles[i];
        bool resting = a.z == 0;
        for (size_t j = 0; j < layout.tiles.size(); ++j) {
            const LayoutTile& b = layout.tiles[j];
            if (i != j && a.z == b.z && overlaps(a, b)) {
                error = "two tiles overlap on layer " + std::to_string(a.z);
                return E_FAIL;
            }
            // One shared cell with any tile directly below is enough support; layer 0 rests on the
            // ground.
            if (b.z == a.z - 1 && overlaps(a, b)) {
                resting = true;
            }
        }
        if (!resting) {
            error = "a tile on layer " + std::to_string(a.z) + " at column " + std::to_string(a.x) +
                    ", row " + std::to_string(a.y) + " floats in the air";
            return E_FAIL;
        }
    }
    return S_OK;
}

// i, j and k carry column, row and layer. Only the name and author are free text, so only they
// need escaping.
std::string LayoutXml(const LayoutDrawing& layout) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<jw:layout xmlns:jw=\"urn:jadewick:layout\" version=\"1.0\" date=\"2024-06-01\" "
                      "target=\"Jadewick CE\">\n";
    xml += "  <jw:name language=\"english\">" + XmlEscape(layout.name) + "</jw:name>\n";
    xml += "  <jw:author language=\"english\">" + XmlEscape(layout.author) + "</jw:author>\n";
    xml += "  <jw:tiles format=\"ijk\">\n";
    for (const LayoutTile& t : layout.tiles) {
        xml += "    <jw:tile i=\"" + std::to_string(t.x) + "\" j=\"" + std::to_string(t.y) + "\" k=\"" +
               std::to_string(t.z) + "\"/>\n";
    }
    xml += "  </jw:tiles>\n</jw:layout>\n";
    return xml;
}

namespace {

// One drawing read, checked and written as a layout file; `error` tells what is wrong with it.
HRESULT InstallLayout(const fs::path& drawing, const fs::path& target, std::string& error) {
    std::string text;
    LayoutDrawing layout;
    RETURN_IF_FAILED(ReadText(drawing, text));
    RETURN_IF_FAILED(ParseLayoutDrawing(text, layout, error));
    RETURN_IF_FAILED(CheckLayout(layout, error));
    // The drawing's stem names the output, and WriteLayouts relies on this pairing when it looks
    // for a layout's drawing.
    return WriteOutputFile((target / (drawing.stem().string() + ".jwl")).string(), LayoutXml(layout));
}

} // namespace

HRESULT WriteLayouts(const std::string& dataDir, const std::string& outDir) {
    const fs::path source = fs::path(dataDir) / "layouts";
    const fs::path target = fs::path(outDir) / "layouts";
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        return E_FAIL;
    }
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (entry.path().extension() == ".txt") {
            drawings.push_back(entry.path());
        }
    }
    if (ec || drawings.empty()) {
        std::fprintf(stderr, "error: no layout drawings in %s\n", source.c_str());
        return E_FAIL;
    }
    // Directory order is unspecified; sorting fixes which faulty drawing is reported first.
    std::sort(drawings.begin(), drawings.end());
    // layouts whose drawing is gone must not stay behind in the program folder
    for (const auto& entry : fs::directory_iterator(target, ec)) {
        const fs::path drawing = source / (entry.path().stem().string() + ".txt");
        if (entry.path().extension() == ".jwl" && !fs::exists(drawing)) {
            fs::remove(entry.path(), ec);
        }
    }
    for (const fs::path& path : drawings) {
        std::string error;
        const HRESULT hr = InstallLayout(path, target, error);
        if (Failed(hr)) {
            // The parser and the checker fill error; a failed read or write leaves it empty.
            std::fprintf(stderr, "error: %s: %s\n", path.c_str(),
                         error.empty() ? "cannot be written" : error.c_str());
            return hr;
        }
    }
    return S_OK;
}
