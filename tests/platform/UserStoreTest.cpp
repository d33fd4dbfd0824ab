/*
 * Checks the settings store through its text form, in which each value is one line of name, type
 * and value. Values go in through the setters or FromText and come out through the queries,
 * ToText, or a Save followed by Open in a second store. The tests pin which lines are readable,
 * that a bad line does not disturb its neighbours, how names are compared and replaced, and which
 * calls report failure.
 */
#include "platform/CUserStore.h"

#include "platform/FileSystem.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using support::ScratchPath;

TEST(CUserStore, EveryStringRoundTripsExactly) {
    std::u16string all;
    // The counter is wider than char16_t because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would never end. Counting upwards also puts 0xDBFF right before 0xDC00, so the text
    // holds one valid surrogate pair among the lone ones.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        all += static_cast<char16_t>(c); // every code unit: NUL, controls, lone surrogates
    const std::u16string texts[] = {
        u"",
        u" leading and trailing ",
        u"quote \" backslash \\ escapes \\n \\u0041",
        u"line\nfeed\rreturn\ttab",
        u"pair \U0001F004 and reversed \xDC04\xD83C",
        u"# not a comment = not a value",
        all,
    };
    CUserStore store;
    // The names run from TextA to TextG, one for each text.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        ASSERT_EQ(
            store.SetString(u"Text" + std::u16string(1, static_cast<char16_t>(u'A' + i)), CString(texts[i])),
            S_OK);
    ASSERT_EQ(store.SetDword(u"Zero", 0), S_OK);
    ASSERT_EQ(store.SetDword(u"Max", 0xFFFFFFFFu), S_OK);

    const CString path = ScratchPath("store/roundtrip.conf");
    ASSERT_EQ(store.Save(path), S_OK);
    // A second store is used so that the values can only have come from the file.
    CUserStore loaded;
    ASSERT_EQ(loaded.Open(path), S_OK);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        CString got;
        ASSERT_TRUE(loaded.QueryString(u"Text" + std::u16string(1, static_cast<char16_t>(u'A' + i)), got))
            << i;
        // Compared inside EXPECT_TRUE, so a failure prints the index and not a text of 65,536 code
        // units.
        EXPECT_TRUE(got.Str() == texts[i]) << "text " << i;
    }
    // Starts at 1 so that a query which succeeds without writing the value fails the check for 0.
    std::uint32_t v = 1;
    EXPECT_TRUE(loaded.QueryDword(u"Zero", v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(loaded.QueryDword(u"max", v)) << "names ignore ASCII case";
    EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST(CUserStore, FileIsReadableText) {
    CUserStore store;
    EXPECT_EQ(store.SetDword(u"Orientation", 90), S_OK);
    EXPECT_EQ(store.SetString(u"Layout", u"/home/me/a \"b\".jwl"), S_OK);
    // The whole text is compared, which pins the heading line, the order in which the values were
    // set, and the backslash before each inner quote.
    EXPECT_EQ(store.ToText(), "# Jadewick CE settings: Name=dword:<number> or Name=string:\"<text>\"\n"
                              "Orientation=dword:90\n"
                              "Layout=string:\"/home/me/a \\\"b\\\".jwl\"\n");
}

TEST(CUserStore, DamagedLinesCountAsMissingValues) {
    struct Case {
        std::string line;
        bool read;
    };
    // The numbers are plain decimal and must fit 32 bits: 4294967295 is read, 4294967296 is not.
    // Invalid UTF-8 inside a closed string does not make the line unreadable, unlike an unknown or
    // cut-off escape.
    const Case cases[] = {
        {"V=dword:7", true},
        {"  V = dword: 7  \r", true},
        {"V=dword:4294967295", true},
        {"V=dword:4294967296", false},
        {"V=dword:-1", false},
        {"V=dword:0x10", false},
        {"V=dword:", false},
        {"V=dword:99999999999999999999999", false},
        {"V=string:\"ok\"", true},
        {"V=string:\"open", false},
        {"V=string:\"bad \\q escape\"", false},
        {"V=string:\"short \\u12\"", false},
        {"V=string:\"\\u12zz\"", false},
        {"V=string:\"end\\", false},
        {"V=string:\"after\" tail", false},
        {"V=string:bare", false},
        {"V=float:1.5", false},
        {"V dword:7", false},
        {"# V=dword:7", false},
        {"B@d=dword:7", false},
        {"=dword:7", false},
        {"V=string:\"bad \xC3 utf-8\"", true},
    };
    for (const Case& c : cases) {
        CUserStore store;
        // The line under test stands between two good ones, so a parser that stops early or
        // swallows the next line loses After. The last line has no line feed and must still be
        // read.
        store.FromText("Before=dword:1\n" + c.line + "\nAfter=dword:2");
        std::uint32_t n = 0;
        CString s;
        // Either type counts as read, as the table holds both numbers and strings.
        EXPECT_EQ(store.QueryDword(u"V", n) || store.QueryString(u"V", s), c.read) << c.line;
        EXPECT_TRUE(store.QueryDword(u"Before", n) && n == 1) << c.line;
        EXPECT_TRUE(store.QueryDword(u"After", n) && n == 2) << c.line;
    }

    CUserStore store;
    // The length is given because the text starts with a NUL, at which the constructor without a
    // length would stop and give an empty string. The literal is exactly 20 bytes long.
    store.FromText(std::string("\0\xFF\xFE garbage\n\n=\n==\n\"\n", 20));
    std::uint32_t n = 0;
    EXPECT_FALSE(store.QueryDword(u"garbage", n));
}

TEST(CUserStore, TypesNamesAndRepeats) {
    CUserStore store;
    store.FromText("Sound=string:\"1\"\nLayout=dword:3\nX=dword:1\nx=dword:2\n");
    std::uint32_t n = 0;
    CString s;
    EXPECT_FALSE(store.QueryDword(u"Sound", n)) << "a string is no DWORD";
    EXPECT_FALSE(store.QueryString(u"Layout", s)) << "a DWORD is no string";
    EXPECT_TRUE(store.QueryDword(u"X", n));
    EXPECT_EQ(n, 2u) << "a later line wins";
    // A refused name gives E_INVALIDARG. A line feed in a name would split its entry over two
    // lines of the file.
    EXPECT_EQ(store.SetDword(u"has space", 1), E_INVALIDARG);
    EXPECT_EQ(store.SetDword(u"", 1), E_INVALIDARG);
    EXPECT_EQ(store.SetString(u"new\nline", u"x"), E_INVALIDARG);
}

// A full file of 60,000 names: every set finds its name through the index,
// so reading the file is linear in it (a search per set took seconds).
TEST(CUserStore, ManyNamesReadInOnePass) {
    std::string text;
    for (int i = 0; i < 60'000; ++i)
        text += "V" + std::to_string(i) + "=dword:" + std::to_string(i % 10) + "\n";
    // Names ignore case, so this is the V7 of the loop again and not a new entry.
    text += "v7=dword:70\n";
    ASSERT_LT(text.size(), 1024u * 1024u) << "within the reader's cap";
    CUserStore store;
    store.FromText(text);
    std::uint32_t n = 0;
    EXPECT_TRUE(store.QueryDword(u"v59998", n));
    EXPECT_EQ(n, 8u);
    EXPECT_TRUE(store.QueryDword(u"V7", n));
    EXPECT_EQ(n, 70u) << "the later line, in another case, replaced it";
    const std::string written = store.ToText();
    // The line feeds on both sides make this match a whole line.
    EXPECT_NE(written.find("\nV7=dword:70\n"), std::string::npos) << "in its place, as first spelt";
    EXPECT_EQ(written.find("v7="), std::string::npos);
    // Reading a text replaces the old contents, so an empty text leaves no values behind.
    store.FromText("");
    EXPECT_FALSE(store.QueryDword(u"V7", n));
}

TEST(CUserStore, MissingFileAndUnwritableFolder) {
    CUserStore store;
    EXPECT_EQ(store.Open(ScratchPath("store/none.conf")), E_FAIL);
    const CString blocker = ScratchPath("store-blocker");
    // The temporary stream is closed at the end of this statement, so the file exists before Save
    // tries to use its path as a folder.
    std::ofstream(blocker.ToUtf8()) << "a file where a folder should be";
    EXPECT_EQ(store.SetDword(u"V", 1), S_OK);
    EXPECT_EQ(store.Save(blocker + u"/sub/settings.conf"), E_FAIL);
}

} // namespace
