/*
 * Checks the discovery of layouts and tile sets on real folders, the parsing of key=value text,
 * and the loading of a tile set's name, author and previews. The catalogue tests build a tree of
 * files and links under a fixture folder, refresh a catalogue from it and compare the whole list,
 * so order, duplicates and strays are checked together. A refresh goes by file names; content
 * matters only when an entry is loaded by its index, which is why broken and empty files are
 * listed. The tile set tests share packages zipped once for the suite and load them at a given
 * dpi.
 */
#include "content/CCatalogue.h"
#include "content/CKeyValueText.h"
#include "content/CTileSetEntry.h"
#include "game/LayoutFile.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

namespace {

// Takes the whole list in its order, so that one comparison shows a missing, extra or misplaced
// entry.
std::vector<CString> Texts(const CCatalogue& c) {
    return c.Entries();
}

CString U(const std::string& s) {
    return CString::FromUtf8(s);
}

// A refresh replaces what the catalogue held: the entry added by hand must go, the text file must
// not be taken for a layout, and the built-in layout remains.
TEST(LayoutCatalogue, WithoutFilesHoldsOnlyTheBuiltInLayout) {
    const std::string dir = fixtures::Folder("catalogue-empty");
    fixtures::WriteFile(dir + "readme.txt", "x");
    CLayoutCatalogue catalogue;
    catalogue.Add(u"stale");
    ASSERT_EQ(RefreshLayoutCatalogue(catalogue, {U(dir)}), S_OK);
    EXPECT_EQ(Texts(catalogue), std::vector<CString>{u"*default*"});
}

TEST(LayoutCatalogue, WalksDepthFirstProgramFolderThenUserFolder) {
    const std::string program = fixtures::Folder("catalogue-program");
    const std::string user = fixtures::Folder("catalogue-user");
    ASSERT_EQ(::mkdir((program + "x").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((program + "x/deeper").c_str(), 0755), 0);
    for (const char* name :
         {"a.jwl", "x/b.jwl", "x/deeper/c.jwl", "y.jwl", "UPPER.JWL", "no.jwl.bak", "t.jwt"})
        fixtures::WriteFile(program + name, "<broken");
    fixtures::WriteFile(user + "mine.jwl", "");
    CLayoutCatalogue layouts;
    ASSERT_EQ(RefreshLayoutCatalogue(layouts, {U(program), U(user)}), S_OK);
    EXPECT_EQ(Texts(layouts), (std::vector<CString>{u"*default*", U(program + "a.jwl"),
                                                    U(program + "x/b.jwl"), U(program + "x/deeper/c.jwl"),
                                                    U(program + "y.jwl"), U(user + "mine.jwl")}));
    // Tile sets have no built-in entry, so the list holds just the one package. A folder that does
    // not exist is passed over without failing the refresh.
    CTileSetCatalogue tileSets;
    ASSERT_EQ(RefreshTileSetCatalogue(tileSets, {U(program), U(program), U(user + "missing/")}), S_OK);
    EXPECT_EQ(Texts(tileSets), std::vector<CString>{U(program + "t.jwt")})
        << "a folder given twice is walked once";

    // The built-in layout counts as index 0, so x/b.jwl, which follows a.jwl, is 2.
    EXPECT_EQ(FindEntry(layouts, U(program + "x/b.jwl")), 2);
    EXPECT_EQ(FindEntry(layouts, U(program + "X/b.jwl")), -1) << "case-sensitive";
    EXPECT_EQ(FindEntry(layouts, u"*default*"), 0);
}

TEST(LayoutCatalogue, LinkLoopsEndTheDescent) {
    const std::string dir = fixtures::Folder("catalogue-loop");
    ASSERT_EQ(::mkdir((dir + "sub").c_str(), 0755), 0);
    fixtures::WriteFile(dir + "sub/z.jwt", "");
    // A link's target is relative to the folder that holds the link: "up" leads back to the root
    // of the walk and "here" to sub itself. A walk that entered them again would list z.jwt once
    // more under longer paths, such as sub/here/z.jwt.
    ASSERT_EQ(::symlink("..", (dir + "sub/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (dir + "sub/here").c_str()), 0);
    CTileSetCatalogue catalogue;
    ASSERT_EQ(RefreshTileSetCatalogue(catalogue, {U(dir)}), S_OK);
    EXPECT_EQ(Texts(catalogue), std::vector<CString>{U(dir + "sub/z.jwt")});
}

// Every level holds two links to the next: 2^24 paths lead to the last folder,
// which is walked once (walking every path would take days).
TEST(LayoutCatalogue, EachRealFolderIsWalkedOnce) {
    const std::string dir = fixtures::Folder("catalogue-links");
    constexpr int LEVELS = 24;
    for (int i = 0; i <= LEVELS; ++i) {
        const std::string level = dir + "L" + std::to_string(i);
        ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
        // The last folder has no links onward, which ends the chain; it gets the one layout file
        // instead.
        if (i == LEVELS)
            break;
        for (const char* link : {"/a", "/b"})
            ASSERT_EQ(::symlink(("../L" + std::to_string(i + 1)).c_str(), (level + link).c_str()), 0);
    }
    fixtures::WriteFile(dir + "L" + std::to_string(LEVELS) + "/deep.jwl", "");
    CLayoutCatalogue catalogue;
    ASSERT_EQ(RefreshLayoutCatalogue(catalogue, {U(dir)}), S_OK);
    // L0 is the first name in the root and a sorts before b, so the walk gets to L24 through L0
    // and then 24 times a. Later paths, the plain L24/deep.jwl among them, find the folder already
    // walked.
    std::string first = dir + "L0/";
    for (int i = 0; i < LEVELS; ++i)
        first += "a/";
    EXPECT_EQ(Texts(catalogue), (std::vector<CString>{u"*default*", U(first + "deep.jwl")}))
        << "by the first path the walk takes";
}

TEST(LayoutCatalogue, ADataFolderInsideTheProgramFolderIsListedOnce) {
    const std::string program = fixtures::Folder("catalogue-nested");
    ASSERT_EQ(::mkdir((program + "data").c_str(), 0755), 0);
    fixtures::WriteFile(program + "data/mine.jwl", "");
    fixtures::WriteFile(program + "shipped.jwl", "");
    CLayoutCatalogue catalogue;
    // The data folder is reached twice, as a subfolder of the first root and as a root of its own.
    // The first visit counts, so mine.jwl stands where data falls in name order, before
    // shipped.jwl, and not at the end.
    ASSERT_EQ(RefreshLayoutCatalogue(catalogue, {U(program), U(program + "data/")}), S_OK);
    EXPECT_EQ(Texts(catalogue),
              (std::vector<CString>{u"*default*", U(program + "data/mine.jwl"), U(program + "shipped.jwl")}));
}

TEST(LayoutCatalogue, LoadsEntriesBuiltInOrFromFile) {
    const std::string dir = fixtures::Folder("catalogue-load");
    fixtures::WriteFile(dir + "broken.jwl", "<not xml");
    CLayoutCatalogue catalogue;
    EXPECT_EQ(RefreshLayoutCatalogue(catalogue, {U(dir)}), S_OK);
    // The indexes below rest on this count: 0 is the built-in layout, 1 is broken.jwl, and 2 is
    // the first one past the end.
    ASSERT_EQ(catalogue.GetCount(), 2u);
    CLayout builtIn;
    ASSERT_EQ(LoadLayoutEntry(catalogue, 0, builtIn, nullptr), S_OK);
    CLayout expected;
    EXPECT_EQ(LoadBuiltInLayout(expected, nullptr), S_OK);
    EXPECT_EQ(builtIn.grid.cells, expected.grid.cells);
    CLayout broken;
    EXPECT_LT(LoadLayoutEntry(catalogue, 1, broken, nullptr), 0) << "listed, but fails when loaded";
    EXPECT_EQ(LoadLayoutEntry(catalogue, 2, broken, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadLayoutEntry(catalogue, -1, broken, nullptr), E_INVALIDARG);
}

TEST(KeyValueText, TilesetIniRules) {
    struct Case {
        const char16_t* text;
        const char16_t* key;
        const char16_t* value;
    };
    // Blanks round key and value are dropped, keys match in either case, a line may end in CR LF,
    // a bare LF or the end of the text, and the later of two equal keys wins. Only the first
    // equals sign splits a line, so Name=a=b gives a=b; a line without one does not disturb the
    // lines after it.
    const Case cases[] = {
        {u"  Name  =  Classic Jade  \r\nAuthor=me\r\n", u"Name", u"Classic Jade"},
        {u"NAME=Upper\r\n", u"Name", u"Upper"},
        {u"Author=last line kept", u"author", u"last line kept"},
        {u"Author=bare feed\n", u"Author", u"bare feed"},
        {u"Name=unix\nAuthor=lines\n", u"Name", u"unix"},
        {u"Name=first\r\nname=second\r\n", u"Name", u"second"},
        {u"no equals sign\r\n=empty key\r\nName=a=b\r\n", u"Name", u"a=b"},
        {u"Name=x\r\n", u"Author", u""},
        {u"", u"Name", u""},
    };
    for (const Case& c : cases) {
        CKeyValueText values;
        values.Parse(c.text);
        EXPECT_EQ(values.Get(c.key), c.value) << CString(c.text).ToUtf8();
    }
}

// The packages are built once and then only read; a test that needs another one writes it under a
// new name, so the tests can run in any order.
class TileSetEntryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fixtures::Folder("tileset-entry");
        auto members = fixtures::TilePictures("Horizontal");
        const auto vertical = fixtures::TilePictures("Vertical");
        members.insert(members.end(), vertical.begin(), vertical.end());
        auto withIni = members;
        // The bytes c3 a9 are the UTF-8 form of U+00E9, which must come back as one character.
        withIni.push_back({"tileset.ini", "text:Name = Jade \xc3\xa9\r\nAuthor= Someone\r\n"});
        ASSERT_TRUE(fixtures::Zip(s_dir + "good.jwt", withIni));
        ASSERT_TRUE(fixtures::Zip(s_dir + "no-ini.jwt", members));
        // The horizontal previews are there, so what this package lacks is the vertical pair.
        ASSERT_TRUE(fixtures::Zip(s_dir + "no-preview.jwt", {{"tileset.ini", "text:Name=x"},
                                                             {"Horizontal/01.png", "png:36:48:ffffff"},
                                                             {"Horizontal/tile.png", "png:44:56:ffffff"}}));
    }
    static CString Package(const char* name) { return U(s_dir + name); }
    static inline std::string s_dir;
};

TEST_F(TileSetEntryTest, ReadsNameAuthorAndScaledPreviews) {
    CTileSetEntry entry;
    ASSERT_EQ(LoadTileSetEntry(entry, Package("good.jwt"), 96, 96), S_OK);
    EXPECT_EQ(entry.path, Package("good.jwt"));
    EXPECT_EQ(entry.name, u"Jade \u00e9");
    EXPECT_EQ(entry.author, u"Someone");
    // The pictures are drawn for 192 dpi, so 96 dpi halves them: the 36 x 48 face becomes 18 x 24
    // and the 44 wide body 22. The vertical pictures have their sides swapped.
    EXPECT_EQ(entry.horizontalFace.width, 18);
    EXPECT_EQ(entry.horizontalFace.height, 24);
    EXPECT_EQ(entry.horizontalBody.width, 22);
    EXPECT_EQ(entry.verticalFace.width, 24);
    EXPECT_EQ(entry.verticalBody.height, 22);
    CTileSetEntry big;
    ASSERT_EQ(LoadTileSetEntry(big, Package("good.jwt"), 192, 192), S_OK);
    EXPECT_EQ(big.verticalBody.width, 56);
}

// Previews that are data bombs, or a "tileset.ini" padded far past two lines,
// leave the package out at once.
TEST_F(TileSetEntryTest, PackagesThatHoldMoreThanTheyNeedAreLeftOut) {
    const std::vector<fixtures::Member> bombs = {{"tileset.ini", "text:Name=x"},
                                                 {"Horizontal/01.png", "bomb:36:48:1024"},
                                                 {"Horizontal/tile.png", "bomb:44:56:1024"},
                                                 {"Vertical/19.png", "bomb:48:36:1024"},
                                                 {"Vertical/tile.png", "bomb:56:44:1024"}};
    ASSERT_TRUE(fixtures::Zip(s_dir + "bombs.jwt", bombs));
    // The second package moves the excess from the previews to the ini: one valid line and then 1
    // << 20 = 1,048,576 blanks. The previews' names are copied from the bombs, without the bombs'
    // own ini at index 0.
    std::vector<fixtures::Member> ini = {
        fixtures::Bytes("tileset.ini", "Name=x\n" + std::string(1 << 20, ' '))};
    ini.insert(ini.end(), bombs.begin() + 1, bombs.end());
    for (std::size_t i = 1; i < ini.size(); ++i)
        ini[i].source = "png:36:48:ffffff";
    ASSERT_TRUE(fixtures::Zip(s_dir + "long-ini.jwt", ini));
    for (const char* name : {"bombs.jwt", "long-ini.jwt"}) {
        CTileSetEntry entry;
        // E_FAIL alone could also come from a load that inflates everything and then gives up; the
        // time limit tells the two apart.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LoadTileSetEntry(entry, Package(name), 96, 96), E_FAIL) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
    }
}

TEST_F(TileSetEntryTest, MissingIniOrPreviewFails) {
    CTileSetEntry a, b;
    EXPECT_EQ(LoadTileSetEntry(a, Package("no-ini.jwt"), 96, 96), E_FAIL);
    EXPECT_EQ(LoadTileSetEntry(b, Package("no-preview.jwt"), 96, 96), E_FAIL);
    EXPECT_EQ(b.verticalFace.state, IMAGE_NONE);
}

} // namespace
