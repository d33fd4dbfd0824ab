/*
 * Keeps named numbers and strings in memory and moves them to and from a line-based UTF-8 text
 * file. Values lie in a vector in the order they were first stored, and an index maps each name in
 * lower case to its place there; Set writes both and Find goes through the index. Open reads a
 * file through FromText, which hands what it can parse to Set, and Save writes what ToText makes.
 * A change made with Set reaches the file only through Save.
 */
#include "platform/CUserStore.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Utf.h"

#include <new>
#include <optional>

namespace {

// A settings file holds a handful of lines.
constexpr std::uint64_t MAX_STORE_BYTES = 1024 * 1024;

constexpr std::u16string_view DWORD_PREFIX = u"dword:";
constexpr std::u16string_view STRING_PREFIX = u"string:";

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The key under which a name is looked up. Folding ASCII is enough, since Set takes no other
// letters.
std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = AsciiLower(c);
    return folded;
}

// Leaves out =, # and blanks, which could make a line read back as another name or as a comment.
bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.';
}

bool IsValidName(std::u16string_view name) {
    if (name.empty())
        return false;
    for (const char16_t c : name) {
        if (!IsNameChar(c))
            return false;
    }
    return true;
}

// Taking \r as a blank lets files with CRLF line ends read as well.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

std::u16string_view TrimBlanks(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendHexEscape(std::u16string& out, char16_t c) {
    static constexpr char16_t HEX[] = u"0123456789ABCDEF";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HEX[(c >> shift) & 0xF];
}

// What is left after escaping is valid UTF-16 without control characters,
// so its UTF-8 form reads back to the same code units.
std::u16string Escape(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\\':
            out += u"\\\\";
            continue;
        case u'"':
            out += u"\\\"";
            continue;
        case u'\n':
            out += u"\\n";
            continue;
        case u'\r':
            out += u"\\r";
            continue;
        case u'\t':
            out += u"\\t";
            continue;
        default:
            break;
        }
        // A proper pair passes whole, so this test comes before the one for single halves. A lone
        // half has no UTF-8 form and is escaped instead.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out += c;
            out += text[++i];
        } else if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendHexEscape(out, c);
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A quoted string and nothing after it.
std::optional<CString> ParseQuoted(std::u16string_view s) {
    if (s.empty() || s.front() != u'"')
        return std::nullopt;
    std::u16string out;
    std::size_t i = 1;
    for (; i < s.size() && s[i] != u'"'; ++i) {
        if (s[i] != u'\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case u'\\':
            out += u'\\';
            break;
        case u'"':
            out += u'"';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            if (s.size() - i - 1 < 4)
                return std::nullopt;
            std::uint32_t code = 0;
            for (std::size_t k = 1; k <= 4; ++k) {
                const int digit = HexDigit(s[i + k]);
                if (digit < 0)
                    return std::nullopt;
                // Each digit moves the earlier ones up four bits: 001F goes 0, 0, 1, 31.
                code = code << 4 | static_cast<std::uint32_t>(digit);
            }
            // A single surrogate half is taken too, since Escape writes lone halves this way.
            out += static_cast<char16_t>(code);
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // i is at the first unescaped quote or at the end. For "ab" with its quotes it is 3, the last
    // index of 4 units, and passes; a lone opening quote leaves i at 1 where the last index is 0.
    if (i != s.size() - 1)
        return std::nullopt; // no closing quote, or text after it
    return CString(std::move(out));
}

// Ten characters are enough for the largest value, 4294967295, and cannot overflow the 64-bit sum;
// 4294967296 fails the later range check. Signs and hex digits are refused.
std::optional<std::uint32_t> ParseDword(std::u16string_view s) {
    if (s.empty() || s.size() > 10)
        return std::nullopt;
    std::uint64_t v = 0;
    for (const char16_t c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// Keeps the slash: a/b.conf gives a/. A bare file name gives an empty text, and Save then makes no
// folder.
CString FolderOf(const CString& path) {
    const std::size_t slash = path.ReverseFind(u'/');
    return slash == CString::npos ? CString() : path.Left(slash + 1);
}

} // namespace

// The file name is joined on directly, so the directory has to end in a slash.
CString CUserStore::SettingsPath() {
    return GetUserConfigDirectory() + u"settings.conf";
}

// The pointer may go stale once a value is added or the store is cleared.
const CUserStore::Value* CUserStore::Find(std::u16string_view name) const {
    const auto it = m_index.find(Folded(name));
    return it == m_index.end() ? nullptr : &m_values[it->second];
}

HRESULT CUserStore::Set(std::u16string_view name, Value value) {
    if (!IsValidName(name))
        return E_INVALIDARG;
    // A new value's place is the present size, so the entry is right once push_back has run; a
    // known name gives back its old entry.
    const auto [it, added] = m_index.emplace(Folded(name), m_values.size());
    if (!added) {
        // The name keeps the spelling it was first stored with.
        Value& v = m_values[it->second];
        value.name = v.name;
        v = std::move(value);
        return S_OK;
    }
    value.name = CString(name);
    try {
        m_values.push_back(std::move(value));
    } catch (const std::bad_alloc&) {
        // Without this the index would point past the end of the vector.
        m_index.erase(it);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// A name stored as a string counts as not found, and value is then left alone, so a caller can put
// a default in it beforehand.
bool CUserStore::QueryDword(std::u16string_view name, std::uint32_t& value) const {
    const Value* v = Find(name);
    if (!v || v->isString)
        return false;
    value = v->dword;
    return true;
}

bool CUserStore::QueryString(std::u16string_view name, CString& value) const {
    const Value* v = Find(name);
    if (!v || !v->isString)
        return false;
    value = v->text;
    return true;
}

HRESULT CUserStore::SetDword(std::u16string_view name, std::uint32_t value) {
    return Set(name, Value{CString(), false, value, CString()});
}

HRESULT CUserStore::SetString(std::u16string_view name, const CString& value) {
    return Set(name, Value{CString(), true, 0, value});
}

std::string CUserStore::ToText() const {
    std::u16string text = u"# Jadewick CE settings: Name=dword:<number> or Name=string:\"<text>\"\n";
    for (const Value& v : m_values) {
        text += v.name.View();
        text += u'=';
        if (v.isString) {
            text += STRING_PREFIX;
            text += u'"';
            text += Escape(v.text.View());
            text += u'"';
        } else {
            text += DWORD_PREFIX;
            const std::string number = std::to_string(v.dword);
            text.append(number.begin(), number.end());
        }
        text += u'\n';
    }
    return Utf16ToUtf8(text);
}

// Replaces what the store holds. Lines that do not parse are passed over without an error, and a
// later Save leaves them out, as it does comments. A name given twice keeps its first place and
// spelling but takes the last readable value.
void CUserStore::FromText(std::string_view bytes) {
    m_values.clear();
    m_index.clear();
    const std::u16string text = Utf8ToUtf16(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string_view line = TrimBlanks(std::u16string_view(text).substr(start, end - start));
        // After a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        if (line.empty() || line.front() == u'#')
            continue;
        // Only the first = divides, so a string may hold more of them.
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos)
            continue;
        const std::u16string_view name = TrimBlanks(line.substr(0, equals));
        const std::u16string_view data = TrimBlanks(line.substr(equals + 1));
        if (data.starts_with(DWORD_PREFIX)) {
            if (const auto v = ParseDword(TrimBlanks(data.substr(DWORD_PREFIX.size()))))
                (void)SetDword(name, *v); // a bad name is a line that cannot be read
        } else if (data.starts_with(STRING_PREFIX)) {
            if (const auto v = ParseQuoted(TrimBlanks(data.substr(STRING_PREFIX.size()))))
                (void)SetString(name, *v);
        }
    }
}

HRESULT CUserStore::Open(const CString& path) {
    m_values.clear();
    m_index.clear();
    std::vector<std::uint8_t> bytes;
    // The store is already empty here, so a failed read leaves no older values behind.
    if (const HRESULT hr = ReadWholeFile(path, bytes, MAX_STORE_BYTES); Failed(hr))
        return hr;
    FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return S_OK;
}

HRESULT CUserStore::Save(const CString& path) const {
    const CString folder = FolderOf(path);
    if (!folder.IsEmpty() && Failed(CreateFolders(folder)))
        return E_FAIL;
    const std::string text = ToText();
    if (text.size() > MAX_STORE_BYTES)
        return E_FAIL; // it would not read back
    return WriteFileSafely(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
