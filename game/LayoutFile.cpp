#include "game/LayoutFile.h"

#include "game/BuiltInLayout.h"
#include "game/GridRules.h"
#include "game/IGameTexts.h"
#include "platform/FileSystem.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A layout file is a few kilobytes; this bounds what a hostile one can cost.
constexpr std::uint64_t MAX_LAYOUT_FILE_BYTES = 4ull * 1024 * 1024;

CString Text(const char* utf8) {
    return CString::FromUtf8(utf8 ? utf8 : "");
}

// The concatenated character data below an element, without leading and
// trailing white space, as a DOM parser's text property gives it.
CString TextContent(const pugi::xml_node& element) {
    struct Collector : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
                text += node.value();
            return true;
        }
    } collector;
    pugi::xml_node node = element;
    node.traverse(collector);
    CString text = CString::FromUtf8(collector.text);
    text.Trim();
    return text;
}

// Decimal digits with optional blanks around them, into 32 bits.
HRESULT ParseCoordinate(const pugi::xml_node& tile, const char* name, std::uint32_t& value) {
    const pugi::xml_attribute attribute = tile.attribute(name);
    if (!attribute)
        return E_INVALIDARG;
    CString text = Text(attribute.value());
    text.Trim();
    if (text.IsEmpty())
        return E_INVALIDARG;
    std::uint64_t v = 0;
    for (const char16_t c : text.View()) {
        if (c < u'0' || c > u'9')
            return E_INVALIDARG;
        v = v * 10 + static_cast<std::uint64_t>(c - u'0');
        if (v > 0xFFFFFFFFull)
            return E_INVALIDARG;
    }
    value = static_cast<std::uint32_t>(v);
    return S_OK;
}

HRESULT ReadTiles(const pugi::xml_node& tiles, TileGrid& grid, int& count) {
    for (const pugi::xml_node& tile : tiles.children()) {
        if (tile.type() != pugi::node_element)
            continue;
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t z = 0;
        HRESULT hr = ParseCoordinate(tile, "i", x);
        if (Succeeded(hr))
            hr = ParseCoordinate(tile, "j", y);
        if (Succeeded(hr))
            hr = ParseCoordinate(tile, "k", z);
        if (Failed(hr))
            return hr;
        if (x >= GRID_WIDTH || y >= GRID_HEIGHT || z >= GRID_LAYERS)
            return E_FAIL;
        grid.At(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)).MakeEmptySlot();
        ++count; // a position listed twice counts twice
    }
    return S_OK;
}

// pugixml is lenient where XML is not: it takes a second root element, text
// beside the root and an attribute given twice. Such files are not layouts.
class WellFormedCheck : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element)
            return true;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                if (std::strcmp(a.name(), b.name()) == 0)
                    return ok = false;
        return true;
    }
    bool ok = true;
};

bool IsWellFormed(pugi::xml_document& document) {
    int roots = 0;
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_element)
            ++roots;
        else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return false;
    }
    WellFormedCheck check;
    document.traverse(check);
    return roots == 1 && check.ok;
}

HRESULT ReadLayout(CLayout& layout, std::span<const std::uint8_t> bytes) {
    pugi::xml_document document;
    // As a fragment, pugixml keeps text outside the root, so that the check below sees it.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_fragment);
    if (parsed.status != pugi::status_ok || !IsWellFormed(document))
        return E_FAIL;
    const pugi::xml_node root = document.document_element();
    if (!root)
        return E_FAIL;
    layout.version = Text(root.attribute("version").value());

    int count = 0;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Qualified names as written: the prefix is part of the name.
        if (std::strcmp(child.name(), "jw:name") == 0) {
            layout.name = TextContent(child);
        } else if (std::strcmp(child.name(), "jw:author") == 0) {
            layout.author = TextContent(child);
        } else if (std::strcmp(child.name(), "jw:tiles") == 0) {
            if (const HRESULT hr = ReadTiles(child, layout.grid, count); Failed(hr))
                return hr;
        }
    }
    return count == TILES_PER_GAME ? S_OK : E_FAIL;
}

} // namespace

HRESULT LoadLayoutBuffer(CLayout& layout, std::span<const std::uint8_t> bytes) {
    ClearGrid(layout.grid);
    const HRESULT hr = ReadLayout(layout, bytes);
    if (Failed(hr))
        ClearGrid(layout.grid);
    return hr;
}

HRESULT LoadLayoutFile(CLayout& layout, const CString& path) {
    ClearGrid(layout.grid);
    std::vector<std::uint8_t> bytes;
    if (path.IsEmpty() || Failed(ReadWholeFile(path, bytes, MAX_LAYOUT_FILE_BYTES)))
        return E_FAIL;
    return LoadLayoutBuffer(layout, bytes);
}

HRESULT LoadBuiltInLayout(CLayout& layout, const IGameTexts* language) {
    ClearGrid(layout.grid);
    for (const TilePos& p : BuiltInLayoutPositions())
        layout.grid.At(p).MakeEmptySlot();
    layout.name = language ? language->GetDefaultLayoutName() : CString();
    layout.author.Empty();
    return S_OK;
}
