/*
 * Feeds small language files to CLanguageManager and checks the texts that come back. Names are
 * registered first, and loading a file then matches each line's name to an id and stores its text.
 * Reads go by id, with English built in for some texts and an empty string for the rest. A second
 * file can replace the first or lie over it as a translation that falls back to it. The later
 * tests cover what depends on the file's language code: plural forms and the way numbers are
 * grouped.
 */
#include "services/CLanguageManager.h"

#include "platform/Trace.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

CString WriteFile(const std::string& name, const std::string& text) {
    const CString path = support::ScratchPath(name);
    // Binary mode keeps carriage returns and line feeds exactly as the test wrote them. The stream
    // is a temporary, closed at the end of this statement, so the file is complete before its path
    // is returned.
    std::ofstream(path.ToUtf8(), std::ios::binary) << text;
    return path;
}

// Gives each test a fresh manager with its names registered and no file loaded. Tests that need a
// file call Load, possibly several times on the same manager; the ones that need a clean table
// between files create their own.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(language.RegisterVariables(), S_OK); }

    // Loads one file and returns the diagnostic lines it produced.
    std::u16string Load(const std::string& text) {
        trace::EnableCapture();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string. On a failed load the capture is therefore still switched
        // off below.
        EXPECT_EQ(language.LoadLanguageFile(WriteFile("test.lng", text)), S_OK);
        std::u16string log = trace::TakeCaptured();
        trace::Disable();
        return log;
    }

    CString Exit() const { return language.GetVariableText(LANG_BTN_EXIT); }

    CLanguageManager language;
};

// The ids are written as numbers here, so a shift in the enumeration fails the test even where
// names and constants still agree. Numbered names run in blocks: tile n has id 54 + n and cookie n
// has 96 + n.
TEST_F(LanguageManagerTest, VariableTableHasEveryNameAndId) {
    const std::pair<const char16_t*, std::int32_t> table[] = {
        {u"cap_menu", 1},
        {u"version", 2},
        {u"time_played", 3},
        {u"help", 4},
        {u"game_over", 5},
        {u"time_days", 6},
        {u"time_hours", 7},
        {u"time", 8},
        {u"top_scores", 9},
        {u"time_played_days", 10},
        {u"time_played_hours", 11},
        {u"time_played_minutes", 12},
        {u"tiles_left", 13},
        {u"tile_is_blocked", 14},
        {u"no_matching_tiles", 15},
        {u"1_matching_tile", 16},
        {u"n_matching_tiles", 17},
        {u"default_layout_name", 18},
        {u"default_player_name", 19},
        {u"btn_continue", 20},
        {u"lbl_enter_name", 21},
        {u"btn_about", 22},
        {u"btn_help", 23},
        {u"btn_new_game", 24},
        {u"btn_continue_game", 25},
        {u"btn_options", 26},
        {u"btn_scores", 27},
        {u"btn_exit", 28},
        {u"btn_back_menu", 29},
        {u"msg_start_new_game", 30},
        {u"msg_game_over", 31},
        {u"btn_layout", 34},
        {u"btn_tileset", 35},
        {u"btn_game", 36},
        {u"chk_sound", 37},
        {u"chk_status_on_top", 38},
        {u"chk_hide_closed_tiles", 39},
        {u"chk_tile_shadows", 40},
        {u"lbl_screen_orientation", 41},
        {u"lbl_layout_name", 42},
        {u"lbl_layout_played", 47},
        {u"lbl_layout_win", 48},
        {u"btn_cancel", 54},
        {u"tile1", 55},
        {u"tile42", 96},
        {u"cookie1", 97},
        {u"cookie64", 160},
    };
    for (const auto& [name, id] : table)
        EXPECT_EQ(language.FindVariable(name), id) << CString(name).ToUtf8();
    // Zero means not found. The limits matter because the blocks touch: by plain arithmetic tile43
    // would land on 97, which is cookie1, and cookie0 on 96, which is tile42.
    EXPECT_EQ(language.FindVariable(u"tile43"), 0);
    EXPECT_EQ(language.FindVariable(u"cookie65"), 0);
    EXPECT_EQ(language.FindVariable(u"cookie0"), 0);
}

TEST_F(LanguageManagerTest, LinesOfTheFile) {
    struct Case {
        std::string line;
        const char16_t* exitText; // what "btn_exit" then reads
    };
    // The first equals sign splits the line, names ignore case, and blanks around both halves go.
    // Escapes are decoded before the text is trimmed, so a line feed escape at either end vanishes
    // while a carriage return escape between letters stays. A tab escape is dropped, a double
    // backslash gives one, and a lone backslash at the end is lost. Bytes are read as UTF-8, and
    // an invalid one becomes U+FFFD. Lines without a name, without an equals sign or starting with
    // # define nothing.
    const Case cases[] = {
        {"btn_exit=Quit", u"Quit"},
        {"  BTN_EXIT =  Quit  \r", u"Quit"},
        {"btn_exit=x=y", u"x=y"},
        {"=Exit", u""},
        {"   # btn_exit=Exit", u""},
        {"", u""},
        {"btn_exit", u""},
        {"btn_exit=Ex\\tit", u"Exit"},
        {"btn_exit=C:\\\\dir", u"C:\\dir"},
        {"btn_exit=\\nExit", u"Exit"},
        {"btn_exit=Exit\\r\\n", u"Exit"},
        {"btn_exit=Exit\\", u"Exit"},
        {"btn_exit=a\\rb", u"a\rb"},
        {"btn_exit=\t Tab \t", u"Tab"},
        {"btn_exit=\xE2\x82\xAC 5", u"\u20AC 5"},
        {"btn_exit=bad \xFF byte", u"bad \uFFFD byte"},
    };
    for (const Case& c : cases) {
        // A new manager for each case, because an expected empty text would prove nothing if an
        // earlier line's text were still there.
        CLanguageManager fresh;
        EXPECT_EQ(fresh.RegisterVariables(), S_OK);
        ASSERT_EQ(fresh.LoadLanguageFile(WriteFile("line.lng", c.line)), S_OK) << c.line;
        EXPECT_EQ(fresh.GetVariableText(LANG_BTN_EXIT), c.exitText) << c.line;
    }
}

TEST_F(LanguageManagerTest, WholeFileWithEscapesRepeatsAndUnknownNames) {
    const std::u16string log = Load("# Jadewick texts\r\n"
                                    "help=Line one\\nLine two\r\n"
                                    "btn_exit=First\r\n"
                                    "a_var=x=y\r\n"
                                    "btn_exit=Second\r\n"
                                    "tile42=Winter\n"
                                    "cookie1=Luck\n"
                                    "cookie64=Last\n"
                                    "lbl_layout_name=Layout: %s");
    EXPECT_EQ(language.GetVariableText(LANG_HELP), u"Line one\nLine two");
    EXPECT_EQ(Exit(), u"Second") << "a later line wins";
    // The name in the warning ends at the first equals sign, although the value holds another.
    // This comparison covers the whole log, so the repeated btn_exit is accepted in silence.
    EXPECT_EQ(log, u"Warning: Language Manager: Undefined variable 'a_var'\n");
    // Tiles are asked for by the number in their name, counting from 1, but cookies by an index
    // from 0: index 0 reads cookie1 and index 63 reads cookie64.
    EXPECT_EQ(language.GetTileName(42), u"Winter");
    EXPECT_EQ(language.GetCookieText(0), u"Luck");
    EXPECT_EQ(language.GetCookieText(63), u"Last");
    EXPECT_EQ(language.GetVariableText(LANG_LBL_LAYOUT_NAME), u"Layout: %s")
        << "the last line needs no line feed";
    EXPECT_EQ(language.GetVariableText(LANG_BTN_ABOUT), u"") << "undefined reads as empty, not as its name";
    EXPECT_EQ(language.GetTileName(1), u"");
}

TEST_F(LanguageManagerTest, RulesGetTheLayoutAndPlayerNamesOfTheFile) {
    Load("default_layout_name = Dragon\ndefault_player_name=Ann\n");
    // Reads through the interface, to check that the names reach callers who see the manager only
    // as IGameTexts.
    const IGameTexts& texts = language;
    EXPECT_EQ(texts.GetDefaultLayoutName(), u"Dragon");
    EXPECT_EQ(texts.GetDefaultPlayerName(), u"Ann");
}

// Layout names are found by the name their file gives, in any case; a layout
// the file does not name, or leaves empty, keeps its own name.
TEST_F(LanguageManagerTest, LayoutNamesInTheLanguageOfTheFile) {
    const std::u16string log = Load("layout.Rainbow Bridge = Regenbogenbrücke\n"
                                    "LAYOUT.lotus=Lotusblüte\n"
                                    "layout.Maze=\n"
                                    "layout.=Nothing\n");
    // Layout lines are not in the variable table, yet they give no warning. A prefix with nothing
    // after it names no layout and is treated like any unknown variable.
    EXPECT_EQ(log, u"Warning: Language Manager: Undefined variable 'layout.'\n")
        << "only the line naming none";
    EXPECT_EQ(language.GetLayoutName(u"Rainbow Bridge"), u"Regenbogenbrücke");
    EXPECT_EQ(language.GetLayoutName(u"Lotus"), u"Lotusblüte");
    EXPECT_EQ(language.GetLayoutName(u"Maze"), u"Maze");
    EXPECT_EQ(language.GetLayoutName(u"My own"), u"My own");
    EXPECT_EQ(language.GetLayoutName(u""), u"");
}

TEST_F(LanguageManagerTest, ZeroByteEndsTheText) {
    // The length is passed because a plain literal would be cut at its zero byte. The 44 bytes
    // reach to the end of "btn_about=About", so that line is in the file and its text is missing
    // below because reading stopped at the zero.
    Load(std::string("btn_exit=Quit\nbtn_help=Help\0\nbtn_about=About\n", 44));
    EXPECT_EQ(Exit(), u"Quit");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_HELP), u"Help");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_ABOUT), u"");
}

TEST_F(LanguageManagerTest, MissingFileDefinesNothing) {
    EXPECT_EQ(language.LoadLanguageFile(CString::FromUtf8(std::string(JW_TEST_SCRATCH) + "none.lng")),
              E_FAIL);
    // An empty path fails in the same way as a file that does not exist.
    EXPECT_EQ(language.LoadLanguageFile(CString()), E_FAIL);
    EXPECT_EQ(Exit(), u"");
}

// The texts beyond the handheld's table show in English when the file has none.
TEST_F(LanguageManagerTest, NewTextsFallBackToEnglish) {
    EXPECT_EQ(language.FindVariable(u"msg_file_not_saved"), LANG_MSG_FILE_NOT_SAVED);
    EXPECT_EQ(language.GetVariableText(LANG_NAME_SCORES), u"The score table");
    // The text has two places for strings, filled in order with the name of what was being saved
    // and the reason.
    EXPECT_EQ(
        CString::Formatted(language.GetVariableText(LANG_MSG_FILE_NOT_SAVED).View(), u"The game", u"why"),
        u"The game could not be saved (why).");
    Load("name_scores=Die Bestenliste\n");
    EXPECT_EQ(language.GetVariableText(LANG_NAME_SCORES), u"Die Bestenliste");
    // The fallback belongs to the single text: the file loaded above defines neither this one nor
    // the undo message below, and only the latter has English built in.
    EXPECT_EQ(language.GetVariableText(LANG_BTN_ABOUT), u"") << "the handheld's texts have no fallback";
    EXPECT_EQ(CString::Formatted(language.GetVariableText(LANG_MSG_UNDO_TO_WIN).View(), 3),
              u"Undo 3 moves to reach a position that can still be won.");
    EXPECT_EQ(language.GetVariableText(LANG_CHK_WINNABLE_DEALS), u"Winnable deals only");
    EXPECT_EQ(language.FindVariable(u"status_undo_to_win"), LANG_STATUS_UNDO_TO_WIN);
}

// A translation over the English file: what it defines replaces the English
// text, what it lacks or leaves empty keeps it; a file that cannot be read
// leaves every English text.
TEST_F(LanguageManagerTest, TranslationOverEnglishNeverLeavesALabelEmpty) {
    Load("btn_exit=Exit\nbtn_help=Help\nbtn_about=About\nbtn_options=Options\n");
    trace::EnableCapture();
    // The options line holds a line feed escape between blanks. It counts as empty because the
    // test for emptiness sees the text after decoding and trimming.
    EXPECT_EQ(language.LoadLanguageFile(WriteFile("german.lng", "btn_exit=Beenden\nbtn_help=\n"
                                                                "btn_options= \\n \nbtn_zzz=Neu\n"),
                                        TextLayer::OVER_FALLBACK),
              S_OK);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_EQ(Exit(), u"Beenden");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_HELP), u"Help") << "an empty text keeps the English one";
    EXPECT_EQ(language.GetVariableText(LANG_BTN_OPTIONS), u"Options") << "so does one of blanks";
    EXPECT_EQ(language.GetVariableText(LANG_BTN_ABOUT), u"About") << "a missing one too";
    EXPECT_EQ(log, u"Warning: Language Manager: Undefined variable 'btn_zzz'\n");

    // The same empty line that a translation could not use now clears the text, so the outcome
    // depends on the layer and not on the line.
    EXPECT_EQ(language.LoadLanguageFile(WriteFile("german.lng", "btn_exit=\n"), TextLayer::REPLACE), S_OK);
    EXPECT_EQ(Exit(), u"") << "the English file itself may leave a text empty";

    // A separate manager, with English loaded alone, shows that a failed translation returns
    // E_FAIL and still leaves the earlier texts readable.
    CLanguageManager other;
    ASSERT_EQ(other.RegisterVariables(), S_OK);
    ASSERT_EQ(other.LoadLanguageFile(WriteFile("english.lng", "btn_exit=Exit\n")), S_OK);
    EXPECT_EQ(other.LoadLanguageFile(CString::FromUtf8(std::string(JW_TEST_SCRATCH) + "none.lng"),
                                     TextLayer::OVER_FALLBACK),
              E_FAIL);
    EXPECT_EQ(other.GetVariableText(LANG_BTN_EXIT), u"Exit");
}

TEST_F(LanguageManagerTest, PlayerTextsAreSafeFormatStrings) {
    // Texts come from files that anyone may edit, so a conversion must never reach for an argument
    // that is not there. With the two numbers 12 and 3, both %d are filled, %s and %n are left as
    // written, and %% becomes one percent sign.
    Load("tiles_left=%d tiles, %d hints %s %n %%\n");
    const CString text = language.GetVariableText(LANG_TILES_LEFT);
    // A conversion without an argument of its kind is written as it stands.
    EXPECT_EQ(CString::Formatted(text.View(), 12, 3), u"12 tiles, 3 hints %s %n %");
}

} // namespace

namespace {

// The plural rule of the file's language code picks a counted text's form;
// a form the file lacks falls back to the text itself.
TEST_F(LanguageManagerTest, CountedTextsTakeTheFormOfTheLanguagesRule) {
    // Russian has the most forms here: a last digit of 1 takes "one" and 2 to 4 take "few", but 11
    // to 14 take "many", and so does 111, whose last two digits are 11. French counts 0 as "one".
    // The unknown code xx follows the English rule.
    struct Case {
        const char* code;
        std::int64_t count;
        const char16_t* text;
    } cases[] = {
        {"en", 1, u"one"},   {"en", 0, u"other"}, {"en", 2, u"other"}, {"en", 21, u"other"},
        {"fr", 0, u"one"},   {"fr", 1, u"one"},   {"fr", 2, u"other"}, {"ru", 1, u"one"},
        {"ru", 21, u"one"},  {"ru", 11, u"many"}, {"ru", 3, u"few"},   {"ru", 24, u"few"},
        {"ru", 12, u"many"}, {"ru", 5, u"many"},  {"ru", 0, u"many"},  {"ru", 111, u"many"},
        {"de", 1, u"one"},   {"xx", 1, u"one"},   {"es", 0, u"other"},
    };
    for (const Case& c : cases) {
        // The text without a suffix serves as the "other" form, and the suffixed names hold the
        // special ones. All are loaded for every code, so the rule alone decides which is
        // returned.
        Load(std::string("language_code=") + c.code +
             "\nstatus_undo_to_win=other\nstatus_undo_to_win_one=one\nstatus_undo_to_win_few=few\n"
             "status_undo_to_win_many=many\n");
        // A rule without a form of its own ("other" in Russian) has none to find.
        EXPECT_EQ(language.GetCountedText(LANG_STATUS_UNDO_TO_WIN, c.count), c.text)
            << c.code << " " << c.count;
    }
    Load("language_code=ru\nstatus_undo_to_win=ходов: %d\nstatus_undo_to_win_many=\n");
    // Five takes the "many" form in Russian. That form is empty, so the text without a suffix is
    // used instead of an empty label.
    EXPECT_EQ(language.GetCountedText(LANG_STATUS_UNDO_TO_WIN, 5), u"ходов: %d") << "an empty form is none";
}

// Over English, a translation's counted text brings its own forms only: the
// English ones would show through it.
TEST_F(LanguageManagerTest, ATranslationsCountedTextKeepsNoEnglishForm) {
    Load("tiles_left=%d tiles, %d hints\ntiles_left_one=%d tiles, %d hint\n"
         "lbl_layout_win=Games won: %d\nlbl_layout_win_one=One game won\n");
    EXPECT_EQ(
        language.LoadLanguageFile(WriteFile("german.lng", "language_code=de\ntiles_left=%d Steine, %d Tipps\n"
                                                          "lbl_layout_win_one=Ein Spiel gewonnen\n"),
                                  TextLayer::OVER_FALLBACK),
        S_OK);
    // The German file gives no singular for this text. Had the English one survived, a count of 1
    // would show "%d tiles, %d hint" among German texts; the German general form is returned
    // instead.
    EXPECT_EQ(language.GetCountedText(LANG_TILES_LEFT, 1), u"%d Steine, %d Tipps");
    EXPECT_EQ(language.GetCountedText(LANG_LBL_LAYOUT_WIN, 1), u"Ein Spiel gewonnen");
    // Here the translation brings the singular alone, so a count of 2 finds no German text and
    // uses the English general one.
    EXPECT_EQ(language.GetCountedText(LANG_LBL_LAYOUT_WIN, 2), u"Games won: %d")
        << "a text it lacks stays English";
}

// Numbers in the digits of the language: grouped by threes from four digits,
// Spanish from five, with the language's sign.
TEST_F(LanguageManagerTest, CountsAreWrittenInTheLanguagesDigits) {
    // Spanish leaves 1234 ungrouped but writes 12.345. French and Russian group with a no-break
    // space, so a number cannot be split over two lines. An unknown code gets the English comma,
    // and the minus sign does not count as a digit.
    struct Case {
        const char* code;
        std::int64_t number;
        const char16_t* text;
    } cases[] = {
        {"en", 999, u"999"},
        {"en", 1234, u"1,234"},
        {"en", 1234567, u"1,234,567"},
        {"de", 1234, u"1.234"},
        {"es", 1234, u"1234"},
        {"es", 12345, u"12.345"},
        {"fr", 12345, u"12\u00A0345"},
        {"ru", 1000, u"1\u00A0000"},
        {"xx", 1000, u"1,000"},
        {"en", -4321, u"-4,321"},
        {"de", 0, u"0"},
    };
    for (const Case& c : cases) {
        Load(std::string("language_code=") + c.code + "\n");
        EXPECT_EQ(language.FormatNumber(c.number), c.text) << c.code << " " << c.number;
    }
    Load("language_code=de\nlbl_layout_played=Gespielt: %d (100 %%)\nlbl_layout_played_one=Ein Spiel\n");
    // FormatCount picks the plural form first and then writes the number, already grouped, in
    // place of %d. A form may leave the number out, as the singular below does, and %% still
    // becomes one percent sign.
    EXPECT_EQ(language.FormatCount(LANG_LBL_LAYOUT_PLAYED, 12345), u"Gespielt: 12.345 (100 %)");
    EXPECT_EQ(language.FormatCount(LANG_LBL_LAYOUT_PLAYED, 1), u"Ein Spiel");
}

// The message box's buttons, the key names and the credits come from the file,
// with English where it has none; "btn_cancel", the handheld's own, has none
// of its own but one the caller gives.
TEST_F(LanguageManagerTest, BoxButtonsKeysAndCreditsFallBackToEnglish) {
    EXPECT_EQ(language.GetVariableText(LANG_BTN_YES), u"Yes");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_NO), u"No");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_OK), u"Ok");
    EXPECT_EQ(language.GetVariableText(LANG_KEY_ESCAPE), u"Esc");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_CANCEL), u"");
    // The caller's fallback is used while no file defines the text. After the load below, the same
    // call returns the file's word.
    EXPECT_EQ(language.GetVariableText(LANG_BTN_CANCEL, u"Cancel"), u"Cancel");
    // Looks for one word instead of the full credits, so their wording can change without breaking
    // the test.
    EXPECT_NE(language.GetVariableText(LANG_ABOUT_CREDITS).Find(u"MIT"), CString::npos);
    Load("btn_yes=Ja\nbtn_cancel=Abbrechen\nabout_credits=Zeile\\nZweite\n");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_YES), u"Ja");
    EXPECT_EQ(language.GetVariableText(LANG_BTN_CANCEL, u"Cancel"), u"Abbrechen");
    EXPECT_EQ(language.GetVariableText(LANG_ABOUT_CREDITS), u"Zeile\nZweite");
}

} // namespace
