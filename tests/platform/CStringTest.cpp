/*
 * Checks text formatting, the editing and search calls of the string class, and the conversion
 * between UTF-8 and UTF-16. Results are mostly compared as UTF-8 through one helper, so the
 * expected texts can be plain literals. Formatting is driven by a table for the regular cases,
 * followed by formats that do not fit their arguments. Broken input is expected to give a defined
 * text in both directions rather than an error.
 */
#include "platform/CString.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string Utf8(const CString& s) {
    return s.ToUtf8();
}

TEST(CStringFormat, ConversionsWidthsAndFlags) {
    struct Case {
        CString got;
        const char* want;
    };
    // The conversion, not the argument's own type, decides how 32 bits are read: -1 under %u gives
    // 4294967295, and 0xFFFFFFFF under %d gives -1.
    const Case cases[] = {
        {CString::Formatted(u"%d|%i|%u", -42, 7, 42u), "-42|7|42"},
        {CString::Formatted(u"%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {CString::Formatted(u"%+d|% d|%.3d", 5, 5, 5), "+5| 5|005"},
        {CString::Formatted(u"%x|%X|%#x|%08X", 255, 255, 255, 0xBEEFu), "ff|FF|0xff|0000BEEF"},
        {CString::Formatted(u"%u|%x", -1, -1), "4294967295|ffffffff"},
        {CString::Formatted(u"%d", INT_MIN), "-2147483648"},
        {CString::Formatted(u"%d", 0xFFFFFFFFu), "-1"},
        {CString::Formatted(u"%llu", 0xFFFFFFFFFFFFull), "281474976710655"},
        {CString::Formatted(u"%s and %s", u"one", CString(u"two")), "one and two"},
        {CString::Formatted(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abc"), "[    ab][ab    ][ab]"},
        {CString::Formatted(u"%c%c%%", u'o', 'k'), "ok%"},
        {CString::Formatted(u"%02d:%02d", 3, 7), "03:07"},
        {CString::Formatted(u"%*d|%-*d|", 4, 1, 3, 2), "   1|2  |"},
        {CString::Formatted(u"%.0d|", 0), "|"},
        {CString::Formatted(u"0x%08X", 0x1234u), "0x00001234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(c.got), c.want);
}

// A replaceable text may ask for arguments that are missing or of another kind.
TEST(CStringFormat, MismatchedOrMissingArgumentsAreWrittenAsTheyStand) {
    // A conversion that does not fit does not use up the argument: %s stays as text and the 5 is
    // still there for %d.
    EXPECT_EQ(Utf8(CString::Formatted(u"%s %d", 5)), "%s 5");
    EXPECT_EQ(Utf8(CString::Formatted(u"%d %d %d", 1)), "1 %d %d");
    EXPECT_EQ(Utf8(CString::Formatted(u"%d", u"text")), "%d");
    EXPECT_EQ(Utf8(CString::Formatted(u"50%")), "50%");
    EXPECT_EQ(Utf8(CString::Formatted(u"%5.")), "%5.");
    EXPECT_EQ(Utf8(CString::Formatted(u"%f %n %p", 1)), "%f %n %p");
    // The width must be a number too; given a text, the whole conversion stays, and the 3 is not
    // printed.
    EXPECT_EQ(Utf8(CString::Formatted(u"%*d", u"x", 3)), "%*d");
}

TEST(CStringFormat, HugeWidthIsBounded) {
    const CString s = CString::Formatted(u"%999999999d", 1);
    EXPECT_LE(s.GetLength(), 4097u);
}

TEST(CString, TrimCaseAndSearch) {
    CString s(u" \t\r Name \u3000\n");
    s.Trim();
    EXPECT_EQ(s, u"Name");
    CString mixed(u"ÄbC Жук");
    // The case calls change the string they are called on, so each works on a copy and mixed keeps
    // its capitals for the next line.
    EXPECT_EQ(Utf8(CString(mixed).MakeLower()), "äbc жук");
    EXPECT_EQ(Utf8(CString(mixed).MakeUpper()), "ÄBC ЖУК");
    // The index counts from the start, although the search runs from the end.
    EXPECT_EQ(CString(u"a/b/c.jwl").ReverseFind(u'/'), 3u);
    EXPECT_EQ(CString(u"abc").Mid(5), u"");
    EXPECT_EQ(CString(u"abc").Right(9), u"abc");
}

TEST(Utf, RoundTripAndReplacement) {
    const std::string text = "Zoë Ж 中 \xF0\x9F\x80\x84";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // The literal is split because b is a hex digit and would otherwise become part of the \xFF
    // escape.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");           // cut short
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong
    // A surrogate encoded in UTF-8 is invalid, and each of its three bytes becomes one replacement
    // character.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
