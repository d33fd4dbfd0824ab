#include "game/LayoutFile.h"

#include "game/BuiltInLayout.h"
#include "game/GridRules.h"
#include "game/IGameTexts.h"
#include "platform/FileSystem.h"

// Debian's expat is built with DTD support; this makes its limits on entity
// expansion visible.
#define XML_DTD 1
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A layout file is a few kilobytes; this bounds what a hostile one can cost.
constexpr std::uint64_t MAX_LAYOUT_FILE_BYTES = 4ull * 1024 * 1024;

// Entities may expand the text at most this much beyond the first megabyte, so
// that a small file cannot grow into gigabytes of names.
constexpr float MAX_ENTITY_AMPLIFICATION = 4.0f;
constexpr unsigned long long ENTITY_AMPLIFICATION_START = 1024 * 1024;

// In namespace mode expat names an element "URI<sep>local<sep>prefix" (or
// "URI<sep>local", or "local" without a namespace). U+0001 cannot occur in XML.
constexpr char SEPARATOR = '\x01';

// The qualified name as written in the file: "prefix:local", or "local".
std::string QualifiedName(const char* expatName) {
    const std::string_view name(expatName);
    const std::size_t last = name.rfind(SEPARATOR);
    if (last == std::string_view::npos)
        return std::string(name);
    const std::size_t first = name.rfind(SEPARATOR, last - 1);
    if (last == 0 || first == std::string_view::npos)
        return std::string(name.substr(last + 1)); // a default namespace: no prefix
    std::string qualified(name.substr(last + 1));
    qualified += ':';
    qualified += name.substr(first + 1, last - first - 1);
    return qualified;
}

// The value of the attribute with the qualified name, or null.
const char* Attribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; a[0]; a += 2) {
        // Unprefixed attribute names come without a namespace, as written.
        if (std::strchr(a[0], SEPARATOR) ? QualifiedName(a[0]) == name : name == a[0])
            return a[1];
    }
    return nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Decimal digits with optional blanks around them, into 32 bits.
HRESULT ParseCoordinate(const char* text, std::uint32_t& value) {
    if (!text)
        return E_INVALIDARG;
    std::string_view s(text);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    if (s.empty())
        return E_INVALIDARG;
    std::uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return E_INVALIDARG;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull)
            return E_INVALIDARG;
    }
    value = static_cast<std::uint32_t>(v);
    return S_OK;
}

// The reader's walk over the elements as the parser reports them: the root's
// version, then its direct children in order. What it finds reaches the layout
// only once the whole file proved well-formed, as with a DOM parser; a failing
// tile ends the reading of what follows it.
class CLayoutReader {
public:
    CLayoutReader(CLayout& layout, XML_Parser parser) : m_layout(layout), m_parser(parser) {}

    void Start(const char* name, const char** attributes) {
        ++m_depth;
        if (Failed(m_failure))
            return;
        if (m_depth == 1) {
            const char* version = Attribute(attributes, "version");
            m_version = CString::FromUtf8(version ? version : "");
        } else if (m_depth == 2) {
            const std::string qualified = QualifiedName(name);
            if (qualified == "jw:name")
                m_text = &m_name.emplace();
            else if (qualified == "jw:author")
                m_text = &m_author.emplace();
            else
                m_inTiles = qualified == "jw:tiles";
        } else if (m_depth == 3 && m_inTiles) {
            m_failure = ReadTile(attributes);
        }
    }

    void End() {
        if (m_depth == 2) {
            m_text = nullptr;
            m_inTiles = false;
        }
        --m_depth;
    }

    // The text content of "jw:name" and "jw:author": all the character data
    // below them, as it stands.
    void Characters(const char* text, int length) {
        if (m_text && Succeeded(m_failure))
            m_text->append(text, static_cast<std::size_t>(length));
    }

    // Nothing may leave a handler through the parser's own frames.
    template <class F> void Guarded(F step) {
        try {
            step();
        } catch (const std::bad_alloc&) {
            m_failure = E_OUTOFMEMORY;
            XML_StopParser(m_parser, XML_FALSE);
        }
    }
    bool OutOfMemory() const { return m_failure == E_OUTOFMEMORY; }

    // After a complete parse: the texts go into the layout, then the result.
    HRESULT Finish() {
        m_layout.version = m_version;
        if (m_name)
            m_layout.name = CString::FromUtf8(*m_name);
        if (m_author)
            m_layout.author = CString::FromUtf8(*m_author);
        if (Failed(m_failure))
            return m_failure;
        return m_count == TILES_PER_GAME ? S_OK : E_FAIL;
    }

private:
    HRESULT ReadTile(const char** attributes) {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t z = 0;
        RETURN_IF_FAILED(ParseCoordinate(Attribute(attributes, "i"), x));
        RETURN_IF_FAILED(ParseCoordinate(Attribute(attributes, "j"), y));
        RETURN_IF_FAILED(ParseCoordinate(Attribute(attributes, "k"), z));
        if (x >= GRID_WIDTH || y >= GRID_HEIGHT || z >= GRID_LAYERS)
            return E_FAIL;
        m_layout.grid.At(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)).MakeEmptySlot();
        ++m_count; // a position listed twice counts twice
        return S_OK;
    }

    CLayout& m_layout;
    XML_Parser m_parser;
    int m_depth = 0;
    bool m_inTiles = false;
    int m_count = 0;
    HRESULT m_failure = S_OK;
    CString m_version;
    // Present once the element occurred: the last occurrence wins.
    std::optional<std::string> m_name;
    std::optional<std::string> m_author;
    std::string* m_text = nullptr;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* reader = static_cast<CLayoutReader*>(data);
    reader->Guarded([&] { reader->Start(name, attributes); });
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
    static_cast<CLayoutReader*>(data)->End();
}

void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
    auto* reader = static_cast<CLayoutReader*>(data);
    reader->Guarded([&] { reader->Characters(text, length); });
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

HRESULT ReadLayout(CLayout& layout, std::span<const std::uint8_t> bytes) {
    // Namespace processing with the prefixes returned: an undeclared prefix is
    // an error, and names compare as written.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS(nullptr, SEPARATOR));
    if (!parser)
        return E_OUTOFMEMORY;
    XML_SetReturnNSTriplet(parser.get(), 1);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), MAX_ENTITY_AMPLIFICATION);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), ENTITY_AMPLIFICATION_START);
    CLayoutReader reader(layout, parser.get());
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnCharacters);

    // The whole file in one call (in slices only beyond what one call takes).
    constexpr std::size_t SLICE = INT_MAX / 2;
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(bytes.size() - done, SLICE);
        const bool last = done + n == bytes.size();
        if (XML_Parse(parser.get(), reinterpret_cast<const char*>(bytes.data() + done), static_cast<int>(n),
                      last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            const bool noMemory =
                reader.OutOfMemory() || XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY;
            return noMemory ? E_OUTOFMEMORY : E_FAIL;
        }
        done += n;
    } while (done < bytes.size());
    return reader.Finish();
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
