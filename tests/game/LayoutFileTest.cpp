/*
 * Writes XML texts to scratch files, reads them with LoadLayoutFile and checks the name, author,
 * version and positions that arrive in a CLayout. The helpers build a text from the inside out:
 * TileElement makes one tile, TilesOf a run of them, Tiles the list element and File the whole
 * document, which Write then stores. Most cases start from the 144 positions of the built-in
 * layout and vary a single detail, so that a result can be put down to it. The end of the file
 * deals with repeated positions and with the built-in layout itself.
 */
#include "game/LayoutFile.h"

#include "TestBoards.h"
#include "game/BuiltInLayout.h"
#include "game/CPlayGrid.h"
#include "game/CRandom.h"
#include "game/GridRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The name may carry a prefix. Inside a tile list the reader goes by the attributes: the tests
// load elements called tile, t and jw:tile alike.
std::string TileElement(const TilePos& p, const char* name = "tile") {
    return "<" + std::string(name) + " i=\"" + std::to_string(p.x) + "\" j=\"" + std::to_string(p.y) +
           "\" k=\"" + std::to_string(p.z) + "\"/>";
}

std::vector<TilePos> BuiltIn() {
    const auto& positions = BuiltInLayoutPositions();
    return {positions.begin(), positions.end()};
}

std::string TilesOf(const std::vector<TilePos>& positions) {
    std::string tiles;
    for (const TilePos& p : positions)
        tiles += TileElement(p);
    return tiles;
}

// A layout file with the given children of the root.
std::string File(const std::string& children, const std::string& rootAttributes = " version=\"1.0\"") {
    // The root attributes follow the element name directly, so a text that is not empty has to
    // begin with a blank. Passing an empty one leaves out the version.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<jwlayout" + rootAttributes +
           " date=\"2004-05-01\" target=\"ppc\" xmlns:jw=\"http://example.org/jadewick\">\n" + children +
           "\n</jwlayout>\n";
}

std::string Tiles(const std::vector<TilePos>& positions) {
    return "<jw:tiles format=\"ijk\">" + TilesOf(positions) + "</jw:tiles>";
}

CString Write(const std::string& name, const std::string& text) {
    const CString path = ScratchPath(name);
    // Binary mode keeps line ends and UTF-16 bytes exactly as given. The stream is a temporary
    // that is closed at the end of this statement, so the file is complete before its path is
    // returned.
    std::ofstream(path.ToUtf8(), std::ios::binary) << text;
    return path;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // Replaces the first occurrence only, which for the encoding name and for ?> is the one in the
    // XML declaration. The searched text has to be there: otherwise find gives npos and replace
    // throws.
    text.replace(text.find(what), what.size(), with);
    return text;
}

// UTF-16LE with a byte order mark, from UTF-8 text.
std::string Utf16(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    const CString text = CString::FromUtf8(utf8);
    for (const char16_t c : text.View()) {
        // The low byte goes first, as the byte order mark announces: U+00E9 becomes E9 00.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// A document type whose entity e<levels> stands for 10^levels letters.
std::string EntityBomb(int levels) {
    std::string dtd = "<!DOCTYPE jwlayout [<!ENTITY e0 \"aaaaaaaaaa\">";
    // Each entity refers ten times to the one before it. With e0 at ten letters, e1 stands for
    // 100, e2 for 1000 and e9 for 10^10, all from a few hundred bytes of text.
    for (int i = 1; i <= levels; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>";
}

int Slots(const CLayout& layout) {
    int n = 0;
    // Counts distinct positions: one that is listed twice marks the same cell and counts once.
    for (const TileCell& cell : layout.grid.cells)
        n += cell.IsEmptySlot() ? 1 : 0;
    return n;
}

TEST(LayoutFile, ReadsNameAuthorVersionAndPositions) {
    std::vector<TilePos> positions = BuiltIn();
    std::string tiles = "<jw:tiles format=\"ijk\">\n  <!-- layer 0 -->\n";
    // Alternates two element names, jw:tile at even and t at odd indexes, to show that both are
    // read as tiles within one list.
    for (std::size_t i = 0; i < positions.size(); ++i)
        tiles += "  " + TileElement(positions[i], i % 2 ? "t" : "jw:tile") + "\n";
    tiles += "</jw:tiles>";
    const CString path = Write("layout-good.jwl", File("<jw:name language=\"en\">Turtle \u00C9</jw:name>\n"
                                                       "<jw:author language=\"en\">A. Author</jw:author>\n" +
                                                       tiles));
    CLayout layout;
    // A position set beforehand, to see that loading replaces the old grid instead of adding to
    // it.
    layout.grid.At(1, 1, 1).MakeEmptySlot();
    ASSERT_EQ(LoadLayoutFile(layout, path), S_OK);
    EXPECT_EQ(layout.name, CString::FromUtf8("Turtle \u00C9"));
    EXPECT_EQ(layout.author, u"A. Author");
    EXPECT_EQ(layout.version, u"1.0");
    EXPECT_FALSE(layout.grid.At(1, 1, 1).IsPresent()) << "the old positions are gone";
    CLayout builtIn;
    EXPECT_EQ(LoadBuiltInLayout(builtIn, nullptr), S_OK);
    EXPECT_EQ(layout.grid.cells, builtIn.grid.cells);
}

TEST(LayoutFile, FormatRulesOfTheReader) {
    const std::vector<TilePos> all = BuiltIn();
    // Split into 100 and 44 positions: neither list is enough alone, so the file loads only if the
    // reader adds them up to 144.
    const std::vector<TilePos> first100(all.begin(), all.begin() + 100);
    const std::vector<TilePos> rest(all.begin() + 100, all.end());
    struct Case {
        const char* what;
        std::string text;
        const char16_t* name;
        const char16_t* version;
    };
    // The name kept marks cases where the file supplies no usable name, so the old one stays; a
    // missing version, in contrast, empties the field. In the case on text content, blanks and the
    // no-break space survive, CDATA and the text of a child element are joined in, references are
    // resolved and the line end \r\n becomes \n, as XML prescribes.
    const Case cases[] = {
        {"two tile lists add up", File("<jw:name>N</jw:name>" + Tiles(first100) + Tiles(rest)), u"N", u"1.0"},
        {"the last name wins",
         File("<jw:name language=\"en\">One</jw:name><jw:name language=\"de\">Two</jw:name>" + Tiles(all)),
         u"Two", u"1.0"},
        {"a name below a direct child is not found",
         File("<group><jw:name>Deep</jw:name></group>" + Tiles(all)), u"kept", u"1.0"},
        {"an element name without the prefix is ignored", File("<name>Plain</name>" + Tiles(all)), u"kept",
         u"1.0"},
        {"no version attribute", File(Tiles(all), ""), u"kept", u""},
        {"blanks around numbers",
         File("<jw:tiles>" + TilesOf(std::vector<TilePos>(all.begin(), all.end() - 1)) +
              "<t i=\" 13 \" j=\"7\" k=\"4 \"/></jw:tiles>"),
         u"kept", u"1.0"},
        {"text and comments around the tiles",
         File("text <!-- c --> <jw:tiles> <?pi x?> \n" + TilesOf(all) + " more text </jw:tiles>"), u"kept",
         u"1.0"},
        {"the name is the text content as it stands",
         File("<jw:name>  Turtle\u00A0<![CDATA[ <b> ]]>&amp;<i>x</i>&#x263A;\r\n</jw:name>" + Tiles(all)),
         u"  Turtle\u00A0 <b> &x\u263A\n", u"1.0"},
        {"another prefix bound to the same namespace is another name",
         File("<x:name xmlns:x=\"http://example.org/jadewick\">X</x:name>" + Tiles(all)), u"kept", u"1.0"},
        {"a default namespace leaves the other names unprefixed",
         File("<name>Plain</name><jw:name>Named</jw:name>" + Tiles(all), " version=\"2\" xmlns=\"urn:d\""),
         u"Named", u"2"},
        {"ISO-8859-1", Replaced(File("<jw:name>Caf\xE9</jw:name>" + Tiles(all)), "utf-8", "ISO-8859-1"),
         u"Caf\u00E9", u"1.0"},
        {"UTF-16 with a byte order mark",
         Utf16(Replaced(File("<jw:name>N\u00E9</jw:name>" + Tiles(all)), "utf-8", "UTF-16")), u"N\u00E9",
         u"1.0"},
    };
    for (const Case& c : cases) {
        CLayout layout;
        layout.name = u"kept";
        EXPECT_EQ(LoadLayoutFile(layout, Write("layout-rule.jwl", c.text)), S_OK) << c.what;
        EXPECT_EQ(Slots(layout), 144) << c.what;
        EXPECT_EQ(layout.name, c.name) << c.what;
        EXPECT_EQ(layout.version, c.version) << c.what;
    }
}

TEST(LayoutFile, FaultsLeaveNoPositions) {
    std::vector<TilePos> all = BuiltIn();
    std::vector<TilePos> extra = all;
    extra.push_back(TilePos::At(0, 0, 4));
    // Without its last position, (13, 7, 4), the list is one short. Most faults below are written
    // as the missing 144th tile, so the count cannot be the reason for the failure.
    std::vector<TilePos> few(all.begin(), all.end() - 1);
    // 143 good positions: a bad 144th is all that is wrong with the file.
    const std::string good143 = TilesOf(few);
    struct Case {
        const char* what;
        std::string text;
    };
    // The grid has columns 0 to 29, rows 0 to 15 and layers 0 to 4, and the range cases lie one
    // step beyond. 4294967296 is 2^32: cut down to 32 bits it would be 0 and pass as a valid
    // column. The binary case gives its length of 11 because the text contains a zero byte, at
    // which a plain literal would end.
    const Case cases[] = {
        {"143 tiles", File(Tiles(few))},
        {"145 tiles", File(Tiles(extra))},
        {"column 30", File("<jw:tiles>" + good143 + "<t i=\"30\" j=\"0\" k=\"0\"/></jw:tiles>")},
        {"row 16", File("<jw:tiles>" + good143 + "<t i=\"0\" j=\"16\" k=\"0\"/></jw:tiles>")},
        {"layer 5", File("<jw:tiles>" + good143 + "<t i=\"0\" j=\"0\" k=\"5\"/></jw:tiles>")},
        {"no k", File("<jw:tiles>" + good143 + "<t i=\"0\" j=\"0\"/></jw:tiles>")},
        {"a word for a number", File("<jw:tiles>" + good143 + "<t i=\"two\" j=\"0\" k=\"0\"/></jw:tiles>")},
        {"a negative number", File("<jw:tiles>" + good143 + "<t i=\"-1\" j=\"0\" k=\"0\"/></jw:tiles>")},
        {"an empty number", File("<jw:tiles>" + good143 + "<t i=\"\" j=\"0\" k=\"0\"/></jw:tiles>")},
        {"a number beyond 32 bits",
         File("<jw:tiles>" + good143 + "<t i=\"4294967296\" j=\"0\" k=\"0\"/></jw:tiles>")},
        {"not well-formed", File(Tiles(all)).substr(0, 3000)},
        {"mismatched tags", File("<jw:name>x</jw:author>" + Tiles(all))},
        {"no root element", "<?xml version=\"1.0\"?><!-- nothing -->"},
        {"a second root element", File(Tiles(all)) + "<other/>"},
        {"text after the root", File(Tiles(all)) + "trailing words"},
        {"an attribute given twice",
         File("<jw:tiles>" + TilesOf(few) + "<t i=\"0\" i=\"2\" j=\"0\" k=\"4\"/></jw:tiles>")},
        {"empty file", ""},
        {"binary", std::string("\xFF\xFE\x00\x01garbage", 11)},
        {"a bare ampersand", File("<jw:name>Fish & Chips</jw:name>" + Tiles(all))},
        {"< in an attribute value", File("<jw:name language=\"a<b\">N</jw:name>" + Tiles(all))},
        {"an undefined entity", File("<jw:name>&nbsp;</jw:name>" + Tiles(all))},
        {"an undeclared prefix", File("<q:note/>" + Tiles(all))},
        {"the jw prefix undeclared", Replaced(File(Tiles(all)), "xmlns:jw", "xmlns:other")},
        {"a control character", File("<jw:name>a\x01b</jw:name>" + Tiles(all))},
        {"a control character as a reference", File("<jw:name>a&#1;b</jw:name>" + Tiles(all))},
        {"-- inside a comment", File("<!-- a -- b -->" + Tiles(all))},
        {"]]> in text", File("<jw:name>a ]]> b</jw:name>" + Tiles(all))},
        {"the XML declaration after blanks", " \n" + File(Tiles(all))},
        {"an encoding the parser does not know", Replaced(File(Tiles(all)), "utf-8", "windows-1252")},
        {"a coordinate with a prefix is another attribute",
         File("<jw:tiles>" + TilesOf(few) + "<t jw:i=\"0\" j=\"0\" k=\"4\"/></jw:tiles>")},
        {"a no-break space around a number",
         File("<jw:tiles>" + TilesOf(few) + "<t i=\"\u00A00\" j=\"0\" k=\"4\"/></jw:tiles>")},
        {"entities that grow a billionfold",
         Replaced(File("<jw:name>&e9;</jw:name>" + Tiles(all)), "?>", "?>" + EntityBomb(9))},
    };
    for (const Case& c : cases) {
        CLayout layout;
        // Starts with all 144 positions in place, so that finding none afterwards shows the failed
        // load cleared them and did not merely add nothing.
        EXPECT_EQ(LoadBuiltInLayout(layout, nullptr), S_OK);
        // Any failure code will do here, since HRESULT failures are negative. The codes differ by
        // fault, as TextsReadBeforeAFaultStay shows.
        EXPECT_LT(LoadLayoutFile(layout, Write("layout-bad.jwl", c.text)), 0) << c.what;
        EXPECT_EQ(Slots(layout), 0) << c.what;
        EXPECT_EQ(CountTiles(layout.grid), 0) << c.what;
    }

    // The same 143 with the grid's last cell as the 144th load.
    CLayout corner;
    EXPECT_EQ(LoadLayoutFile(
                  corner, Write("layout-corner.jwl",
                                File("<jw:tiles>" + good143 + "<t i=\"29\" j=\"15\" k=\"4\"/></jw:tiles>"))),
              S_OK);
    EXPECT_EQ(Slots(corner), 144);

    CLayout layout;
    EXPECT_EQ(LoadLayoutFile(layout, CString()), E_FAIL) << "empty path";
    EXPECT_EQ(LoadLayoutFile(layout, ScratchPath("no-such-layout.jwl")), E_FAIL);
    EXPECT_EQ(LoadLayoutFile(layout, CString::FromUtf8(JW_TEST_SCRATCH)), E_FAIL) << "a folder";
}

// The texts as the file's order gives them up to a fault; what follows a
// failing tile is not read, and a file that is not well-formed changes nothing.
TEST(LayoutFile, TextsReadBeforeAFaultStay) {
    std::vector<TilePos> few = BuiltIn();
    few.pop_back();
    // Well-formed XML with a coordinate that is no number, so the fault appears only while the
    // tiles are being read, after the texts in front of them have been taken over.
    const std::string badTile = "<jw:tiles><t i=\"x\" j=\"0\" k=\"0\"/></jw:tiles>";
    struct Case {
        const char* what;
        std::string text;
        HRESULT result;
        const char16_t *name, *author, *version;
    } const cases[] = {
        {"143 tiles", File("<jw:name>Half</jw:name><jw:author>Me</jw:author>" + Tiles(few), " version=\"3\""),
         E_FAIL, u"Half", u"Me", u"3"},
        {"texts around a failing tile",
         File("<jw:name>Before</jw:name>" + badTile + "<jw:author>After</jw:author>", " version=\"4\""),
         E_INVALIDARG, u"Before", u"old author", u"4"},
        {"not well-formed after the texts",
         File("<jw:name>Lost</jw:name><jw:author>Lost</jw:author>" + Tiles(few) + "<a></b>",
              " version=\"5\""),
         E_FAIL, u"old name", u"old author", u"old version"},
    };
    for (const Case& c : cases) {
        CLayout layout;
        layout.name = u"old name";
        layout.author = u"old author";
        layout.version = u"old version";
        EXPECT_EQ(LoadLayoutFile(layout, Write("layout-texts.jwl", c.text)), c.result) << c.what;
        EXPECT_EQ(layout.name, c.name) << c.what;
        EXPECT_EQ(layout.author, c.author) << c.what;
        EXPECT_EQ(layout.version, c.version) << c.what;
    }
}

// Hostile sizes stay linear: one element with 300,000 attributes (2.9 MB) is
// read in one pass, whether one of them is given twice (refused) or not.
TEST(LayoutFile, AnElementWithManyAttributes) {
    // Checking an attribute against all those before it would take about 45 thousand million
    // comparisons for 300,000 names. The repeated a7 and the version stand at the very end, so the
    // reader has to get through the whole element to find them.
    std::string attributes;
    for (int i = 0; i < 300'000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    CLayout layout;
    EXPECT_EQ(
        LoadLayoutFile(layout, Write("layout-wide.jwl", File(Tiles(BuiltIn()), attributes + " a7=\"\""))),
        E_FAIL);
    EXPECT_EQ(Slots(layout), 0);
    ASSERT_EQ(LoadLayoutFile(layout,
                             Write("layout-wide.jwl", File(Tiles(BuiltIn()), attributes + " version=\"6\""))),
              S_OK);
    EXPECT_EQ(layout.version, u"6");
}

TEST(LayoutFile, DuplicatePositionLoadsButCannotBeDealt) {
    std::vector<TilePos> positions = BuiltIn();
    // The list still has 144 entries but only 143 different positions. Loading checks the number
    // of entries and accepts it; the missing slot shows when DealTiles has to place a full set of
    // tiles.
    positions.back() = positions.front();
    CLayout layout;
    ASSERT_EQ(LoadLayoutFile(layout, Write("layout-duplicate.jwl", File(Tiles(positions)))), S_OK);
    EXPECT_EQ(Slots(layout), 143);
    CPlayGrid play;
    CRandom random(1);
    EXPECT_EQ(play.DealTiles(layout, random), E_FAIL);
}

TEST(LayoutFile, BuiltInLayoutTakesItsNameFromTheLanguage) {
    TestTexts language;
    language.layoutName = u"Dragon";

    CLayout layout;
    // Old values in every field show what loading the built-in layout touches: the name comes from
    // the texts, the author is emptied, the positions are replaced and the version stays.
    layout.version = u"9";
    layout.author = u"someone";
    layout.grid.At(0, 0, 4).MakeEmptySlot();
    ASSERT_EQ(LoadBuiltInLayout(layout, &language), S_OK);
    EXPECT_EQ(layout.name, u"Dragon");
    EXPECT_EQ(layout.author, u"");
    EXPECT_EQ(layout.version, u"9") << "left as it was";
    EXPECT_EQ(Slots(layout), 144);
    EXPECT_FALSE(layout.grid.At(0, 0, 4).IsPresent());
}

} // namespace
