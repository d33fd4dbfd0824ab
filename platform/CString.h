#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The text type of the program: UTF-16 code units with value semantics.
class CString;

// One typed argument of CString::Format. Formatting never reads past the
// arguments it was given: a conversion whose argument is missing or of another
// kind is written out as it stands.
struct FormatArg {
    enum class Kind : std::uint8_t { Signed, Unsigned, Char, Text16, Text8 };

    Kind kind;
    bool wide; // integers wider than 32 bits
    union {
        std::int64_t s;
        std::uint64_t u;
        char16_t c;
    };
    std::u16string_view text16;
    std::string_view text8;

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t> &&
             !std::is_same_v<T, char>) FormatArg(T v)
        : wide(sizeof(T) > 4) {
        if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            s = v;
        } else {
            kind = Kind::Unsigned;
            u = v;
        }
    }
    // Enumerations (statuses, ids) print as their numbers.
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(bool v) : kind(Kind::Unsigned), wide(false), u(v ? 1u : 0u) {}
    FormatArg(char16_t v) : kind(Kind::Char), wide(false), c(v) {}
    FormatArg(char v) : kind(Kind::Char), wide(false), c(static_cast<unsigned char>(v)) {}
    FormatArg(const char16_t* v) : kind(Kind::Text16), wide(false), u(0), text16(v ? v : u"(null)") {}
    FormatArg(std::u16string_view v) : kind(Kind::Text16), wide(false), u(0), text16(v) {}
    FormatArg(const std::u16string& v) : kind(Kind::Text16), wide(false), u(0), text16(v) {}
    FormatArg(const CString& v);
    // Narrow text is taken as UTF-8.
    FormatArg(const char* v) : kind(Kind::Text8), wide(false), u(0), text8(v ? v : "(null)") {}
    FormatArg(std::string_view v) : kind(Kind::Text8), wide(false), u(0), text8(v) {}
    FormatArg(const std::string& v) : kind(Kind::Text8), wide(false), u(0), text8(v) {}
    // Pointers are printed as numbers (%x, %p-free code).
    FormatArg(const void* p)
        : kind(Kind::Unsigned), wide(sizeof(void*) > 4), u(reinterpret_cast<std::uintptr_t>(p)) {}
};

class CString {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    CString() = default;
    CString(const char16_t* s) : m_text(s ? s : u"") {}
    CString(const char16_t* s, std::size_t n) : m_text(s, n) {}
    CString(std::u16string s) : m_text(std::move(s)) {}
    explicit CString(std::u16string_view s) : m_text(s) {}
    CString(std::size_t count, char16_t ch) : m_text(count, ch) {}

    // ASCII or UTF-8 text; invalid sequences become U+FFFD.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    std::size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char16_t* GetString() const { return m_text.c_str(); }
    const std::u16string& Str() const { return m_text; }
    std::u16string_view View() const { return m_text; }
    operator std::u16string_view() const { return m_text; }

    char16_t GetAt(std::size_t i) const { return m_text[i]; }
    char16_t operator[](std::size_t i) const { return m_text[i]; }
    void SetAt(std::size_t i, char16_t c) { m_text[i] = c; }

    CString& operator+=(const CString& s) {
        m_text += s.m_text;
        return *this;
    }
    CString& operator+=(std::u16string_view s) {
        m_text += s;
        return *this;
    }
    CString& operator+=(const char16_t* s) {
        if (s)
            m_text += s;
        return *this;
    }
    CString& operator+=(char16_t c) {
        m_text += c;
        return *this;
    }

    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char16_t* b) { return a += b; }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, char16_t b) { return a += b; }
    friend bool operator==(const CString& a, const CString& b) = default;
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_text == (b ? b : u""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    CString Left(std::size_t n) const { return CString(m_text.substr(0, n)); }
    CString Mid(std::size_t start, std::size_t n = npos) const {
        return start >= m_text.size() ? CString() : CString(m_text.substr(start, n));
    }
    CString Right(std::size_t n) const {
        return n >= m_text.size() ? *this : CString(m_text.substr(m_text.size() - n));
    }
    // Index of the first match at or after start, or npos.
    std::size_t Find(char16_t c, std::size_t start = 0) const { return m_text.find(c, start); }
    std::size_t Find(std::u16string_view s, std::size_t start = 0) const { return m_text.find(s, start); }
    std::size_t ReverseFind(char16_t c) const { return m_text.rfind(c); }

    // Case mapping of ASCII, Latin-1 and Cyrillic letters.
    CString& MakeLower();
    CString& MakeUpper();
    // White space is every code unit that IsSpace accepts.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();

    static bool IsSpace(char16_t c);
    static char16_t ToLower(char16_t c);
    static char16_t ToUpper(char16_t c);

    // printf-style formatting: %d %i %u %x %X %s %c %%, with flags "-+ 0#",
    // width and precision (digits or *), and length modifiers (h, l, ll, I64)
    // that are accepted and ignored. There are no floating-point conversions.
    template <class... Args> void Format(std::u16string_view format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        m_text = FormatList(format, std::span<const FormatArg>(list, sizeof...(Args)));
    }
    template <class... Args> static CString Formatted(std::u16string_view format, const Args&... args) {
        CString s;
        s.Format(format, args...);
        return s;
    }
    static std::u16string FormatList(std::u16string_view format, std::span<const FormatArg> args);

private:
    std::u16string m_text;
};

inline FormatArg::FormatArg(const CString& v) : kind(Kind::Text16), wide(false), u(0), text16(v.View()) {}
