/*
 * Checks how CSettings reads its fields from a text store of lines such as Sound=dword:0 and
 * writes them back. A test writes a store by hand or lets Save create one, then compares the
 * loaded fields or the raw text. Load answers S_OK when a store was read, even a damaged or
 * partial one, and S_FALSE when the defaults stand in for it. The fixture steers CSettings through
 * two process-wide settings, the XDG_CONFIG_HOME variable and the program folder, so these must be
 * in place before Load or Save runs.
 */
#include "services/CSettings.h"

#include "platform/CUserStore.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::string_literals;

// Points the configuration folder at a scratch folder of its own and the
// program folder at a fixed path.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name goes into the path, so two tests never share a store.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_config = std::string(JW_TEST_SCRATCH) + "config-" + name;
        // A store left by an earlier run would turn the expected S_FALSE of a first Load into
        // S_OK. The folder is not created again here, so a Save without WriteStore before it has
        // to create it.
        std::filesystem::remove_all(m_config);
        ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        SetAppDirectory(u"/opt/jadewick/");
    }

    // Replaces the whole store, so a test may call it repeatedly. The folder is created first
    // because an ofstream does not create one. The stream is a temporary that closes at the end of
    // its statement, so a Load right after sees the full text. A failed ASSERT leaves this helper
    // but not the calling test.
    void WriteStore(const std::string& text) {
        const CString path = CUserStore::SettingsPath();
        ASSERT_EQ(CreateFolders(GetUserConfigDirectory()), S_OK);
        std::ofstream(path.ToUtf8(), std::ios::binary) << text;
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed read the test
    // goes on with whatever bytes there are.
    std::string ReadStore() {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(ReadWholeFile(CUserStore::SettingsPath(), bytes), S_OK);
        return std::string(bytes.begin(), bytes.end());
    }

    // Has no trailing slash: tests append "-app/", "-prefixes/" or "-file" to get places beside
    // the configuration folder, which stay when that folder is removed.
    std::string m_config;

private:
    // Lives as long as the fixture object: built before SetUp changes the environment and the
    // program folder, destroyed after the test is done.
    support::ProgramState m_state;
};

// The two paths come from the program folder set in SetUp, so this holds only in tests that leave
// that folder alone. Window size and winnable deals are not compared here.
void ExpectDefaults(const CSettings& s) {
    EXPECT_EQ(s.orientation, 0);
    EXPECT_TRUE(s.sound);
    EXPECT_TRUE(s.tileShadows);
    EXPECT_FALSE(s.hideClosedTiles);
    EXPECT_FALSE(s.statusOnTop);
    EXPECT_EQ(s.layoutName, u"*default*");
    EXPECT_EQ(s.tilesetPath, u"/opt/jadewick/default.jwt");
    EXPECT_EQ(s.languagePath, u"/opt/jadewick/english.lng");
}

// The fields are moved off their defaults first; otherwise a Load that left them untouched would
// pass as well.
TEST_F(SettingsTest, WithoutAStoreEveryFieldTakesItsDefault) {
    CSettings settings;
    settings.sound = false;
    settings.orientation = 90;
    settings.layoutName = u"x";
    EXPECT_EQ(settings.Load(), S_FALSE);
    ExpectDefaults(settings);
}

// Once a store exists, Load does not reset the flags first. A fresh object cannot show this, since
// its fields already hold the defaults, so the second half loads into an object changed
// beforehand.
TEST_F(SettingsTest, MissingValuesTakeDefaultsOrKeepTheirFields) {
    WriteStore("TileShadows=dword:0\n");
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_OK);
    EXPECT_FALSE(settings.tileShadows);
    EXPECT_TRUE(settings.sound);
    EXPECT_EQ(settings.layoutName, u"*default*");
    EXPECT_EQ(settings.tilesetPath, u"/opt/jadewick/default.jwt");

    CSettings changed;
    changed.sound = false;
    changed.statusOnTop = true;
    changed.orientation = 270;
    EXPECT_EQ(changed.Load(), S_OK);
    EXPECT_FALSE(changed.sound) << "a missing flag keeps its field";
    EXPECT_TRUE(changed.statusOnTop);
    EXPECT_EQ(changed.orientation, 0) << "a missing orientation is 0";
}

TEST_F(SettingsTest, ValuesAsStored) {
    struct Case {
        std::string store;
        std::int32_t orientation;
        bool sound;
    };
    // An orientation that is not accepted becomes 0: 45 does, and so does 4294967206, which is
    // 2^32 - 90 and would be -90 as a signed number. A flag is on for any number but 0, so 7 gives
    // true. A value of the wrong type counts as missing, so the string "0" does not turn the sound
    // off.
    const Case cases[] = {
        {"Orientation=dword:45\n", 0, true},
        {"Orientation=dword:180\n", 180, true},
        {"Orientation=dword:270\nSound=dword:0\n", 270, false},
        {"Orientation=dword:4294967206\n", 0, true},
        {"Sound=dword:7\n", 0, true},
        {"Sound=string:\"0\"\n", 0, true},
        {"Orientation=string:\"90\"\n", 0, true},
    };
    // Each case needs a new CSettings, because a missing flag would otherwise keep the value of
    // the case before.
    for (const Case& c : cases) {
        WriteStore(c.store);
        CSettings settings;
        EXPECT_EQ(settings.Load(), S_OK) << c.store;
        EXPECT_EQ(settings.orientation, c.orientation) << c.store;
        EXPECT_EQ(settings.sound, c.sound) << c.store;
    }
}

// Save merges into the store that is there: Sound=7 was loaded as true and comes back as 1, while
// Keep, which CSettings does not know, survives. The searched texts end in a newline so that a
// longer number such as 15 cannot match.
TEST_F(SettingsTest, FlagsAreSavedAsOneOrZeroAndOtherValuesStay) {
    WriteStore("Sound=dword:7\nKeep=dword:5\n");
    CSettings settings;
    ASSERT_EQ(settings.Load(), S_OK);
    ASSERT_EQ(settings.Save(), S_OK);
    const std::string text = ReadStore();
    EXPECT_NE(text.find("Sound=dword:1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Language=string:\"english.lng\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Keep=dword:5\n"), std::string::npos) << "other values stay";
}

// Without a stored choice the desktop's language picks a file the program
// ships; a stored choice holds while its file is there, whatever the locale.
TEST_F(SettingsTest, LanguageFromTheLocaleUntilAChoiceIsStored) {
    // Lies beside the configuration folder, so the removal at the start of each case leaves the
    // language files in place.
    const std::string folder = m_config + "-app/";
    std::filesystem::create_directories(folder);
    for (const char* name : {"english.lng", "german.lng", "russian.lng"})
        std::ofstream(folder + name) << "btn_exit=x\n";
    SetAppDirectory(CString::FromUtf8(folder));
    const std::string german = folder + "german.lng", russian = folder + "russian.lng",
                      english = folder + "english.lng";
    // GERMAN stands for the full path of german.lng, known only at run time. The case with
    // /gone/german.lng shows that a stored path without its file gives way to the locale, although
    // a german.lng ships in the program folder.
    struct Case {
        const char* store; // nullptr: no store at all
        const char* lang;
        std::string language;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", german},
        {nullptr, "ru_RU.UTF-8", russian},
        {nullptr, "fr_FR.UTF-8", english}, // not shipped in this folder
        {nullptr, "pt_BR.UTF-8", english},
        {nullptr, nullptr, english},
        {"Sound=dword:0\n", "ru_RU.UTF-8", russian},
        {"Language=string:\"GERMAN\"\n", "ru_RU.UTF-8", german},
        {"Language=string:\"/gone/german.lng\"\n", "ru_RU.UTF-8", russian},
        {"Language=string:\"\"\n", nullptr, english},
    };
    for (Case& c : cases) {
        // Makes each case independent of its place in the table: a case without a store must not
        // find the one before it.
        std::filesystem::remove_all(m_config);
        if (c.store) {
            std::string store = c.store;
            // The search is case-sensitive, so the lower-case /gone/german.lng stays as written.
            if (const auto at = store.find("GERMAN"); at != std::string::npos)
                store.replace(at, 6, german);
            WriteStore(store);
        }
        ::setenv("LANG", c.lang ? c.lang : "", 1);
        CSettings settings;
        (void)settings.Load();
        EXPECT_EQ(settings.languagePath.ToUtf8(), c.language)
            << (c.store ? c.store : "no store") << " " << (c.lang ? c.lang : "");
    }
    // The choice is stored and outlives another locale.
    std::filesystem::remove_all(m_config);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // Nobody chose a language here: Load took German from the locale, and Save stores it like any
    // choice. The second Load then keeps it under a Russian locale.
    CSettings first;
    (void)first.Load();
    ASSERT_EQ(first.Save(), S_OK);
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    CSettings next;
    ASSERT_EQ(next.Load(), S_OK);
    EXPECT_EQ(next.languagePath.ToUtf8(), german);
}

// Each switch on alone, then off alone: a switch saved or loaded from another's
// field comes back wrong in one of the rounds.
TEST_F(SettingsTest, SaveThenLoadReproducesEveryField) {
    using Switch = bool CSettings::*;
    // Pointers to members let one loop set and compare the switches. The order must match the
    // names below; the fifth name belongs to winnableDeals, which is a number and is handled
    // apart.
    const Switch switches[] = {&CSettings::sound, &CSettings::statusOnTop, &CSettings::hideClosedTiles,
                               &CSettings::tileShadows};
    const char* names[] = {"sound", "statusOnTop", "hideClosedTiles", "tileShadows", "winnableDeals"};
    // The bound is inclusive: alone runs from 0 to 4, and at 4 it matches no switch, which makes
    // winnableDeals the odd one out. With on and off that gives ten rounds.
    for (std::size_t alone = 0; alone <= std::size(switches); ++alone) {
        for (const bool on : {true, false}) {
            CSettings saved;
            // For alone = 1 and on = true, statusOnTop is true and the others false; with on =
            // false it is the reverse.
            for (std::size_t i = 0; i < std::size(switches); ++i)
                saved.*switches[i] = (i == alone) == on;
            saved.winnableDeals = (alone == std::size(switches)) == on ? 1 : 0;
            saved.orientation = 180;
            // These strings hold what a line-based text store could break on: quotes, a backslash,
            // line ends, a tab, = and #, a character outside the 16-bit range and half a surrogate
            // pair. Both start with a slash, since a bare name would load as a path in the program
            // folder.
            saved.tilesetPath = u"/home/p\u00E4t/tiles \"best\"\\set.jwt";
            saved.layoutName = CString(std::u16string(u"/line\nbreak\r\t=#\U0001F004\xD800 end"));
            ASSERT_EQ(saved.Save(), S_OK);

            CSettings loaded;
            ASSERT_EQ(loaded.Load(), S_OK);
            const std::string round = std::string(names[alone]) + (on ? " on alone" : " off alone");
            for (std::size_t i = 0; i < std::size(switches); ++i)
                EXPECT_EQ(loaded.*switches[i], saved.*switches[i]) << names[i] << ", " << round;
            EXPECT_EQ(loaded.winnableDeals, saved.winnableDeals) << round;
            EXPECT_EQ(loaded.orientation, 180);
            EXPECT_EQ(loaded.tilesetPath, saved.tilesetPath);
            EXPECT_EQ(loaded.layoutName, saved.layoutName);
        }
    }
}

// The window size starts empty and stays out of the file until the player sizes
// the window; a size needs both sides.
TEST_F(SettingsTest, WindowSizeIsStoredOnlyOnceTheWindowWasSized) {
    CSettings fresh;
    EXPECT_EQ(fresh.Load(), S_FALSE) << "no file yet";
    EXPECT_EQ(fresh.windowWidth, 0);
    EXPECT_EQ(fresh.windowHeight, 0);
    ASSERT_EQ(fresh.Save(), S_OK);
    EXPECT_EQ(ReadStore().find("Window"), std::string::npos) << ReadStore();

    fresh.windowWidth = 700;
    fresh.windowHeight = 930;
    ASSERT_EQ(fresh.Save(), S_OK);
    CSettings loaded;
    ASSERT_EQ(loaded.Load(), S_OK);
    EXPECT_EQ(loaded.windowWidth, 700);
    EXPECT_EQ(loaded.windowHeight, 930);

    // One unusable side drops both: a missing height, a height of 0, a width of 4294967295 (-1 as
    // a signed number) and a width stored as a string each give 0 by 0.
    for (const char* store : {"WindowWidth=dword:700\n", "WindowWidth=dword:700\nWindowHeight=dword:0\n",
                              "WindowWidth=dword:4294967295\nWindowHeight=dword:5\n",
                              "WindowWidth=string:\"700\"\nWindowHeight=dword:5\n"}) {
        WriteStore(store);
        CSettings half;
        ASSERT_EQ(half.Load(), S_OK);
        EXPECT_EQ(half.windowWidth, 0) << store;
        EXPECT_EQ(half.windowHeight, 0) << store;
    }
}

// Winnable deals start off and stay out of the file until turned on; turned
// off again, the file says 0.
TEST_F(SettingsTest, WinnableDealsAreStoredOnceTurnedOn) {
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_FALSE);
    EXPECT_EQ(settings.winnableDeals, 0u);
    EXPECT_FALSE(settings.WinnableDeals());
    ASSERT_EQ(settings.Save(), S_OK);
    EXPECT_EQ(ReadStore().find("Winnable"), std::string::npos) << ReadStore();

    settings.winnableDeals = 1;
    ASSERT_EQ(settings.Save(), S_OK);
    EXPECT_NE(ReadStore().find("WinnableDeals=dword:1\n"), std::string::npos) << ReadStore();
    CSettings loaded;
    ASSERT_EQ(loaded.Load(), S_OK);
    EXPECT_TRUE(loaded.WinnableDeals());

    // The 0 is written this time because the store already has the value; in the first Save above,
    // a 0 left it out.
    loaded.winnableDeals = 0;
    ASSERT_EQ(loaded.Save(), S_OK);
    EXPECT_NE(ReadStore().find("WinnableDeals=dword:0\n"), std::string::npos) << ReadStore();

    WriteStore("WinnableDeals=dword:7\n");
    ASSERT_EQ(loaded.Load(), S_OK);
    EXPECT_EQ(loaded.winnableDeals, 7u) << "a number: any value but 0 is on";
    // The field held 7 from the Load before, so a value of the wrong type sets it to 0, where a
    // switch would keep its field.
    WriteStore("WinnableDeals=string:\"1\"\n");
    ASSERT_EQ(loaded.Load(), S_OK);
    EXPECT_EQ(loaded.winnableDeals, 0u);
}

TEST_F(SettingsTest, DamagedStoreCountsAsMissingValues) {
    // The s suffix makes a std::string of the full length; as a plain C string the text would end
    // at the embedded \0. The number without digits and the string without a closing quote are
    // passed over, and the sound Layout line after them is still read.
    WriteStore("\xFF\xFE\0garbage\nSound=dword:\nTileShadows=string:\"x\nLayout=string:\"ok\"\n"s);
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_OK);
    EXPECT_TRUE(settings.sound);
    EXPECT_TRUE(settings.tileShadows);
    EXPECT_EQ(settings.layoutName, u"/opt/jadewick/ok") << "a path from the program folder";
}

// Choices inside the program folder are stored by their path from it, so that
// they hold when the folder moves (another prefix); other files keep their full
// path. Full paths of earlier releases into an installed folder that is gone
// find the same file in the folder of today.
TEST_F(SettingsTest, ChoicesInsideTheProgramFolderFollowItWhenItMoves) {
    // Three program folders with the same files: the one in use when saving, the one in use
    // afterwards, and one of the player's own. The first stays on disk, so only the relative
    // stored paths can lead the second Load to the new folder.
    const std::string root = m_config + "-prefixes/";
    const std::string before = root + "usr/lib/x86_64-linux-gnu/jadewick/",
                      after = root + "opt/share/jadewick/", own = root + "home/.local/share/jadewick/";
    for (const std::string& folder : {before, after, own}) {
        std::filesystem::create_directories(folder + "layouts");
        for (const char* name : {"english.lng", "german.lng", "teahouse.jwt", "layouts/pagoda.jwl"})
            std::ofstream(folder + name) << "x";
    }
    SetAppDirectory(CString::FromUtf8(before));
    CSettings chosen;
    (void)chosen.Load();
    chosen.tilesetPath = CString::FromUtf8(before + "teahouse.jwt");
    chosen.layoutName = CString::FromUtf8(before + "layouts/pagoda.jwl");
    chosen.languagePath = CString::FromUtf8(before + "german.lng");
    ASSERT_EQ(chosen.Save(), S_OK);
    const std::string text = ReadStore();
    for (const char* line : {"Tileset=string:\"teahouse.jwt\"\n", "Layout=string:\"layouts/pagoda.jwl\"\n",
                             "Language=string:\"german.lng\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    SetAppDirectory(CString::FromUtf8(after));
    CSettings moved;
    ASSERT_EQ(moved.Load(), S_OK);
    EXPECT_EQ(moved.tilesetPath.ToUtf8(), after + "teahouse.jwt");
    EXPECT_EQ(moved.layoutName.ToUtf8(), after + "layouts/pagoda.jwl");
    EXPECT_EQ(moved.languagePath.ToUtf8(), after + "german.lng");

    // A full path whose file exists is kept, even outside the current program folder. The two
    // /gone/ paths to teahouse.jwt differ only in their folder, and only the one under jadewick/
    // is redirected. Tileset and layout get the same text, as both follow this rule.
    struct Case {
        std::string stored;
        std::string loaded;
    } cases[] = {
        {before + "teahouse.jwt", before + "teahouse.jwt"},       // there: as it is
        {own + "teahouse.jwt", own + "teahouse.jwt"},             // the player's own
        {"/gone/jadewick/teahouse.jwt", after + "teahouse.jwt"},  // an installed folder that moved
        {"/gone/jadewick/mine.jwt", "/gone/jadewick/mine.jwt"},   // not in this folder either
        {"/gone/tiles/teahouse.jwt", "/gone/tiles/teahouse.jwt"}, // never an installed folder
        {"layouts/pagoda.jwl", after + "layouts/pagoda.jwl"},
    };
    for (const Case& c : cases) {
        WriteStore("Tileset=string:\"" + c.stored + "\"\nLayout=string:\"" + c.stored + "\"\n");
        CSettings settings;
        ASSERT_EQ(settings.Load(), S_OK);
        EXPECT_EQ(settings.tilesetPath.ToUtf8(), c.loaded) << c.stored;
        EXPECT_EQ(settings.layoutName.ToUtf8(), c.loaded) << c.stored;
    }
    // *default* is a marker and not a file name, so it gets no program folder in front on Load and
    // goes back unchanged on Save.
    WriteStore("Language=string:\"/usr/share/games/jadewick/german.lng\"\nLayout=string:\"*default*\"\n");
    CSettings old;
    ASSERT_EQ(old.Load(), S_OK);
    EXPECT_EQ(old.languagePath.ToUtf8(), after + "german.lng") << "not the locale's";
    EXPECT_EQ(old.layoutName, u"*default*");
    ASSERT_EQ(old.Save(), S_OK);
    EXPECT_NE(ReadStore().find("Layout=string:\"*default*\"\n"), std::string::npos) << ReadStore();
}

// A store that is there but cannot be read (here: a folder, which root
// cannot read either) gives the defaults and is never replaced: its values
// would be lost.
TEST_F(SettingsTest, UnreadableStoreIsNeverReplaced) {
    const std::string path = CUserStore::SettingsPath().ToUtf8();
    std::filesystem::create_directories(path);
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_FALSE);
    EXPECT_TRUE(settings.WasUnreadable());
    ExpectDefaults(settings);
    // Load answers S_FALSE here just as for a missing store, so WasUnreadable is what tells the
    // two apart, and Save refuses in this state.
    EXPECT_EQ(settings.Save(), STG_E_READFAULT);
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // This remove deletes a folder only when it is empty. The Load that follows, on the same
    // object, clears the unreadable state and lets Save write again.
    std::filesystem::remove(path);
    WriteStore("Sound=dword:0\n");
    EXPECT_EQ(settings.Load(), S_OK);
    EXPECT_FALSE(settings.WasUnreadable());
    EXPECT_EQ(settings.Save(), S_OK);
}

// One too large to be a store is damaged: kept aside as NAME.damaged, the
// defaults hold, and the next save writes the settings again.
TEST_F(SettingsTest, StoreTooLargeIsKeptAsideAndWrittenAgain) {
    // 14 + 1048576 + 1 bytes, just over 1 MiB. The first line is valid, so a Load that read even
    // part of the store would turn the sound off and fail ExpectDefaults.
    const std::string big = "Sound=dword:0\n" + std::string(1024 * 1024, '#') + "\n";
    WriteStore(big);
    const std::string path = CUserStore::SettingsPath().ToUtf8();
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_FALSE);
    EXPECT_FALSE(settings.WasUnreadable());
    EXPECT_EQ(settings.SetAsidePath().ToUtf8(), path + ".damaged");
    ExpectDefaults(settings);
    std::ifstream in(path + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), big);
    // Set away from its default, so that the next Load proves the value came from the new store.
    settings.sound = false;
    EXPECT_EQ(settings.Save(), S_OK);
    CSettings again;
    EXPECT_EQ(again.Load(), S_OK);
    EXPECT_FALSE(again.sound);
    EXPECT_TRUE(again.SetAsidePath().IsEmpty());
}

// A regular file takes the place of the configuration folder, so no folder can be created below
// it. Save must report the failure and leave the file's content as it was.
TEST_F(SettingsTest, SaveFailsWithoutTouchingAnything) {
    const std::string blocker = m_config + "-file";
    std::ofstream(blocker) << "not a folder";
    ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    CSettings settings;
    EXPECT_EQ(settings.Save(), E_FAIL);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(CString::FromUtf8(blocker), bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not a folder");
}

} // namespace
