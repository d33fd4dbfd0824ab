/*
 * Converts, trims and case-maps UTF-16 text and carries out printf-style formatting. FormatList
 * walks the format once: plain units are copied, and at a percent sign it gathers flags, width and
 * precision into a Field, picks the argument and turns it into a prefix and a body, which
 * EmitField pads into the output. A conversion that cannot be carried out is copied as written and
 * uses up no argument. Case mapping goes unit by unit, so a text keeps its length.
 */
#include "platform/CString.h"

#include "platform/Utf.h"

#include <algorithm>

CString CString::FromUtf8(std::string_view utf8) {
    return CString(Utf8ToUtf16(utf8));
}

std::string CString::ToUtf8() const {
    return Utf16ToUtf8(m_text);
}

bool CString::IsSpace(char16_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20)
        return true;
    if (c < 0x85)
        return false;
    // U+200A ends the run of fixed-width spaces; U+200B, the zero width space, does not count and
    // is kept by Trim.
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char16_t CString::ToLower(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // Small letters lie 0x20 above their capitals in Latin-1 and in the main Cyrillic range, so
    // 0x410 becomes 0x430. 0xD7 is the multiplication sign and has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    // Setting the low bit takes an even capital to the odd small letter after it, 0x100 to 0x101,
    // and leaves 0x101 as it is.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return static_cast<char16_t>(c | 1);
    // In these two ranges capitals are odd, so 0x139 becomes 0x13A and an even unit is already
    // small. 0x138 and 0x149 lie in no range and stay unchanged.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? static_cast<char16_t>(c + 1) : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

// Mirrors ToLower range by range. 0xDF, the sharp s, has no capital in Latin-1 and stays; 0xF7 is
// the division sign.
char16_t CString::ToUpper(char16_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return static_cast<char16_t>(c & ~1u);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : static_cast<char16_t>(c - 1);
    return c;
}

CString& CString::MakeLower() {
    for (auto& c : m_text)
        c = ToLower(c);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_text)
        c = ToUpper(c);
    return *this;
}

CString& CString::TrimLeft() {
    std::size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i]))
        ++i;
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    std::size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

// The right end goes first so that the erase at the front has fewer units to move.
CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

namespace {

// What stands between the percent sign and the conversion letter. A precision of -1 means none was
// given, which differs from 0.
struct Field {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    int width = 0;
    int precision = -1;
};

void Pad(std::u16string& out, std::size_t count, char16_t c) {
    out.append(count, c);
}

// Pads with spaces on either side, or with zeros between prefix and body so that the sign stays in
// front: -42 in width 6 gives -00042. The left flag beats the zero flag, and text wider than the
// field is not cut.
void EmitField(std::u16string& out, const Field& field, std::u16string_view prefix, std::u16string_view body,
               bool zeroPadAllowed) {
    const std::size_t len = prefix.size() + body.size();
    const std::size_t width = field.width > 0 ? static_cast<std::size_t>(field.width) : 0;
    const std::size_t fill = width > len ? width - len : 0;
    if (field.left) {
        out += prefix;
        out += body;
        Pad(out, fill, u' ');
    } else if (field.zero && zeroPadAllowed) {
        out += prefix;
        Pad(out, fill, u'0');
        out += body;
    } else {
        Pad(out, fill, u' ');
        out += prefix;
        out += body;
    }
}

// Digits come out lowest first and are then turned round. The loop runs at least once, so 0 gives
// one digit; the largest 64-bit value needs 20 decimal digits, which the buffer holds.
std::u16string Digits(std::uint64_t v, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char16_t buf[24];
    std::size_t n = 0;
    do {
        buf[n++] = static_cast<char16_t>(set[v % base]);
        v /= base;
    } while (v != 0);
    std::u16string s;
    s.reserve(n);
    while (n > 0)
        s += buf[--n];
    return s;
}

bool IsInteger(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned ||
           a.kind == FormatArg::Kind::Char;
}

// The argument as a signed value, as printf's %d would see it.
std::int64_t AsSigned(const FormatArg& a) {
    switch (a.kind) {
    case FormatArg::Kind::Signed:
        return a.wide ? a.s : static_cast<std::int32_t>(a.s);
    case FormatArg::Kind::Unsigned:
        // A narrow argument is read again at 32 bits, so 0xFFFFFFFF comes back as -1.
        return a.wide ? static_cast<std::int64_t>(a.u)
                      : static_cast<std::int32_t>(static_cast<std::uint32_t>(a.u));
    case FormatArg::Kind::Char:
        return a.c;
    default:
        return 0;
    }
}

// The argument as an unsigned value, as %u and %x would see it.
std::uint64_t AsUnsigned(const FormatArg& a) {
    switch (a.kind) {
    case FormatArg::Kind::Signed:
        // Cutting a narrow value to 32 bits makes -1 print as ffffffff under %x, not as 16 digits.
        return a.wide ? static_cast<std::uint64_t>(a.s) : static_cast<std::uint32_t>(a.s);
    case FormatArg::Kind::Unsigned:
        return a.wide ? a.u : static_cast<std::uint32_t>(a.u);
    case FormatArg::Kind::Char:
        return a.c;
    default:
        return 0;
    }
}

} // namespace

std::u16string CString::FormatList(std::u16string_view fmt, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(fmt.size() + 16);
    std::size_t next = 0; // index of the next unused argument
    std::size_t i = 0;
    const std::size_t n = fmt.size();
    while (i < n) {
        const char16_t ch = fmt[i];
        if (ch != u'%') {
            out += ch;
            ++i;
            continue;
        }
        const std::size_t start = i++;
        if (i < n && fmt[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Field field;
        // A copy of next, so that arguments taken for * are given back when the conversion fails.
        std::size_t used = next;
        bool ok = true;
        for (; i < n; ++i) {
            const char16_t f = fmt[i];
            if (f == u'-')
                field.left = true;
            else if (f == u'+')
                field.plus = true;
            else if (f == u' ')
                field.space = true;
            else if (f == u'0')
                field.zero = true;
            else if (f == u'#')
                field.alt = true;
            else
                break;
        }
        // Reads a width or precision, from an integer argument for * or from digits, held within
        // 4096 either way. No digits give 0, so a bare dot means precision 0. An unfit argument
        // clears ok, and the conversion is then copied as text.
        auto readNumber = [&](int& target) {
            if (i < n && fmt[i] == u'*') {
                ++i;
                if (used < args.size() && IsInteger(args[used])) {
                    const std::int64_t v = AsSigned(args[used++]);
                    target = static_cast<int>(v < -4096 ? -4096 : (v > 4096 ? 4096 : v));
                    return;
                }
                ok = false;
                return;
            }
            int v = 0;
            while (i < n && fmt[i] >= u'0' && fmt[i] <= u'9') {
                // Field widths beyond this are not meaningful.
                v = std::min(v * 10 + (fmt[i] - u'0'), 4096);
                ++i;
            }
            target = v;
        };
        readNumber(field.width);
        // A negative width from * asks for left alignment: -8 becomes width 8 with the left flag.
        if (field.width < 0) {
            field.left = true;
            field.width = -field.width;
        }
        if (ok && i < n && fmt[i] == u'.') {
            ++i;
            readNumber(field.precision);
            if (field.precision < 0)
                field.precision = -1;
        }
        // Length modifiers carry no meaning here: arguments are typed.
        while (ok && i < n) {
            const char16_t m = fmt[i];
            if (m == u'h' || m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't' || m == u'w') {
                ++i;
            } else if (m == u'I' && i + 2 < n &&
                       ((fmt[i + 1] == u'6' && fmt[i + 2] == u'4') ||
                        (fmt[i + 1] == u'3' && fmt[i + 2] == u'2'))) {
                i += 3;
            } else {
                break;
            }
        }
        if (i >= n) {
            out.append(fmt.substr(start));
            break;
        }
        const char16_t conv = fmt[i++];
        const FormatArg* arg = (ok && used < args.size()) ? &args[used] : nullptr;
        bool done = false;
        switch (conv) {
        case u'd':
        case u'i':
            if (arg && IsInteger(*arg)) {
                const std::int64_t v = AsSigned(*arg);
                // Negating as unsigned also works for the lowest 64-bit value, whose positive
                // counterpart does not fit a signed one.
                const std::uint64_t mag = v < 0
                                              ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                                              : static_cast<std::uint64_t>(v);
                std::u16string body =
                    (field.precision == 0 && v == 0) ? std::u16string() : Digits(mag, 10, false);
                // Precision is the least number of digits: 7 under %.3d gives 007. Giving one also
                // turns off zero padding to the width.
                if (field.precision > 0 && body.size() < static_cast<std::size_t>(field.precision))
                    body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), u'0');
                const char16_t* prefix = v < 0 ? u"-" : (field.plus ? u"+" : (field.space ? u" " : u""));
                EmitField(out, field, prefix, body, field.precision < 0);
                done = true;
            }
            break;
        case u'u':
        case u'x':
        case u'X':
            if (arg && IsInteger(*arg)) {
                const std::uint64_t v = AsUnsigned(*arg);
                const unsigned base = conv == u'u' ? 10 : 16;
                std::u16string body =
                    (field.precision == 0 && v == 0) ? std::u16string() : Digits(v, base, conv == u'X');
                if (field.precision > 0 && body.size() < static_cast<std::size_t>(field.precision))
                    body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), u'0');
                // The prefix counts towards the width, so 255 under %#06x gives 0x00ff. Zero gets
                // no prefix.
                const char16_t* prefix =
                    (field.alt && base == 16 && v != 0) ? (conv == u'X' ? u"0X" : u"0x") : u"";
                EmitField(out, field, prefix, body, field.precision < 0);
                done = true;
            }
            break;
        case u'c':
        case u'C':
            if (arg && IsInteger(*arg)) {
                const char16_t c = static_cast<char16_t>(AsUnsigned(*arg) & 0xFFFF);
                EmitField(out, field, u"", std::u16string_view(&c, 1), false);
                done = true;
            }
            break;
        case u's':
        case u'S':
            if (arg && (arg->kind == FormatArg::Kind::Text16 || arg->kind == FormatArg::Kind::Text8)) {
                // Declared out here because body may point into it until EmitField has copied the
                // text.
                std::u16string converted;
                std::u16string_view body;
                if (arg->kind == FormatArg::Kind::Text16) {
                    body = arg->text16;
                } else {
                    converted = Utf8ToUtf16(arg->text8);
                    body = converted;
                }
                if (field.precision >= 0 && body.size() > static_cast<std::size_t>(field.precision))
                    body = body.substr(0, static_cast<std::size_t>(field.precision));
                EmitField(out, field, u"", body, false);
                done = true;
            }
            break;
        default:
            break;
        }
        // With 5 and 42 for %*d, used has moved from 0 to 1 and next becomes 2. After a failure
        // next stays, so the following conversion is offered the same argument.
        if (done) {
            next = used + 1;
        } else {
            out.append(fmt.substr(start, i - start));
        }
    }
    return out;
}
