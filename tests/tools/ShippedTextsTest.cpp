// "english.lng" and its translations as the game reads them: every variable of
// the table defined, no line with a name the game does not know, and every
// format string taking exactly the arguments the screens pass.
#include "platform/Trace.h"
#include "services/CLanguageManager.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The conversions of a format string in order: 'd' for an integer, 's' for a
// string; "%%" takes nothing.
std::string Conversions(const std::u16string& text) {
    // At each '%' the scan skips to the conversion letter and notes its kind. For "%02d:%s %%" it
    // passes over '0' and '2', adds 'd', then adds 's', and adds nothing for "%%", so the result
    // is "ds".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            continue;
        }
        // Flags, width, precision and size letters are passed over, so "%-5d", "%02d" and "%I64d"
        // all count as one 'd'.
        size_t j = i + 1;
        while (j < text.size() &&
               std::u16string_view(u"-+ 0#.0123456789*hlI6").find(text[j]) != std::u16string::npos) {
            ++j;
        }
        // A '%' at the very end leaves j at the size and adds nothing. A letter outside the known
        // ones gives '?', which no row of the table contains, so such a text fails its comparison.
        if (j < text.size() && text[j] != u'%') {
            out += text[j] == u's'
                       ? 's'
                       : (std::u16string_view(u"diuxXc").find(text[j]) != std::u16string::npos ? 'd' : '?');
        }
        // Going on from j steps over the second '%' of "%%"; otherwise that one would be taken for
        // the start of a new conversion.
        i = j;
    }
    return out;
}

// The args are written in the letters Conversions returns; an empty string means that the text
// must take no argument at all.
struct Row {
    std::int32_t id;
    const char* args;
};

// Every row of the variable table with the arguments the screens pass.
const Row ROWS[] = {
    {LANG_CAP_MENU, ""},
    {LANG_VERSION, ""},
    {LANG_TIME_PLAYED, ""},
    {LANG_HELP, ""},
    {LANG_GAME_OVER, ""},
    {LANG_TIME_DAYS, "dddd"},
    {LANG_TIME_HOURS, "ddd"},
    {LANG_TIME, "dd"},
    {LANG_TOP_SCORES, ""},
    {LANG_TIME_PLAYED_DAYS, "dddd"},
    {LANG_TIME_PLAYED_HOURS, "ddd"},
    {LANG_TIME_PLAYED_MINUTES, "dd"},
    {LANG_TILES_LEFT, "dd"},
    {LANG_TILE_IS_BLOCKED, ""},
    {LANG_NO_MATCHING_TILES, ""},
    {LANG_1_MATCHING_TILE, ""},
    {LANG_N_MATCHING_TILES, "d"},
    {LANG_DEFAULT_LAYOUT_NAME, ""},
    {LANG_DEFAULT_PLAYER_NAME, ""},
    {LANG_BTN_CONTINUE, ""},
    {LANG_LBL_ENTER_NAME, ""},
    {LANG_BTN_ABOUT, ""},
    {LANG_BTN_HELP, ""},
    {LANG_BTN_NEW_GAME, ""},
    {LANG_BTN_CONTINUE_GAME, ""},
    {LANG_BTN_OPTIONS, ""},
    {LANG_BTN_SCORES, ""},
    {LANG_BTN_EXIT, ""},
    {LANG_BTN_BACK_MENU, ""},
    {LANG_MSG_START_NEW_GAME, ""},
    {LANG_MSG_GAME_OVER, ""},
    {LANG_BTN_LAYOUT, ""},
    {LANG_BTN_TILESET, ""},
    {LANG_BTN_GAME, ""},
    {LANG_CHK_SOUND, ""},
    {LANG_CHK_STATUS_ON_TOP, ""},
    {LANG_CHK_HIDE_CLOSED_TILES, ""},
    {LANG_CHK_TILE_SHADOWS, ""},
    {LANG_LBL_SCREEN_ORIENTATION, ""},
    {LANG_LBL_LAYOUT_NAME, "s"},
    {LANG_LBL_LAYOUT_PLAYED, "d"},
    {LANG_LBL_LAYOUT_WIN, "d"},
    {LANG_BTN_CANCEL, ""},
    {LANG_NAME_SETTINGS, ""},
    {LANG_NAME_SAVED_GAME, ""},
    {LANG_NAME_SCORES, ""},
    {LANG_MSG_FILE_NOT_READ, "ss"},
    {LANG_MSG_FILE_SET_ASIDE, "ss"},
    {LANG_MSG_FILE_NOT_SAVED, "ss"},
    {LANG_CHK_WINNABLE_DEALS, ""},
    {LANG_MSG_UNDO_TO_WIN_1, ""},
    {LANG_MSG_UNDO_TO_WIN, "d"},
    {LANG_STATUS_SOLVING, ""},
    {LANG_STATUS_CAN_WIN, ""},
    {LANG_STATUS_UNDO_TO_WIN_1, ""},
    {LANG_STATUS_UNDO_TO_WIN, "d"},
    {LANG_STATUS_CANNOT_WIN, ""},
    {LANG_STATUS_WIN_UNKNOWN, ""},
    {LANG_STATUS_DEALING, ""},
    {LANG_BTN_YES, ""},
    {LANG_BTN_NO, ""},
    {LANG_BTN_OK, ""},
    {LANG_KEY_ENTER, ""},
    {LANG_KEY_ESCAPE, ""},
    {LANG_ABOUT_CREDITS, ""},
    {LANG_LANGUAGE_CODE, ""},
    {LANG_PAUSED, ""},
    {LANG_PAUSE_GO_ON, ""},
    {LANG_MSG_RESTART_DEAL, ""},
    {LANG_WIN_TIME, "s"},
    {LANG_WIN_PLACE_FIRST, "ss"},
    {LANG_WIN_PLACE_FIRST + 1, "ss"},
    {LANG_WIN_PLACE_FIRST + 2, "ss"},
    {LANG_WIN_PLACE_FIRST + 3, "ss"},
    {LANG_WIN_PLACE_FIRST + 4, "ss"},
    {LANG_WIN_PLACE_FIRST + 5, "ss"},
    {LANG_WIN_PLACE_FIRST + 6, "ss"},
    {LANG_WIN_PLACE_FIRST + 7, "ss"},
    {LANG_WIN_PLACE_FIRST + 8, "ss"},
    {LANG_WIN_PLACE_FIRST + 9, "ss"},
};

// Each shipped file on its own, without the English texts beneath: a
// translation is complete.
class ShippedTexts : public testing::TestWithParam<const char*> {
protected:
    // Capture is switched on after the registration and off before the result is checked. The
    // ASSERT on hr comes last because it leaves SetUp at once, and a failed load would otherwise
    // keep capture on for the tests that follow.
    void SetUp() override {
        ASSERT_TRUE(Succeeded(m_language.RegisterVariables()));
        trace::EnableCapture();
        // The directory and the file name are joined as they are, so JW_PROGRAM_DIR has to end
        // with its own separator.
        const HRESULT hr =
            m_language.LoadLanguageFile(CString::FromUtf8(std::string(JW_PROGRAM_DIR) + GetParam()));
        m_warnings = CString(trace::TakeCaptured()).ToUtf8();
        trace::Disable();
        ASSERT_EQ(hr, S_OK);
    }
    // GoogleTest builds a new fixture object for each test, so each one loads its file into its
    // own manager.
    CLanguageManager m_language;
    std::string m_warnings;
};

TEST_P(ShippedTexts, NameNoUnknownVariable) {
    EXPECT_EQ(m_warnings.find("Undefined variable"), std::string::npos) << m_warnings;
}

// Only variables listed in ROWS are checked, so a new variable needs a row there as well.
TEST_P(ShippedTexts, DefineEveryVariableWithTheArgumentsOfItsRow) {
    for (const Row& row : ROWS) {
        const std::u16string text(m_language.GetVariableText(row.id).View());
        // An empty text has no conversions and would pass the next check for each row with empty
        // args, so it is looked for separately.
        EXPECT_FALSE(text.empty()) << "variable " << row.id;
        EXPECT_EQ(Conversions(text), row.args) << "variable " << row.id << ": " << CString(text).ToUtf8();
    }
}

TEST_P(ShippedTexts, NameEveryTileAndHoldSixtyFourDifferentCookies) {
    // Tile kinds count from 1, while cookies count from 0 and get one added in the messages.
    for (std::uint32_t kind = 1; kind <= 42; ++kind) {
        const std::u16string name(m_language.GetTileName(kind).View());
        EXPECT_FALSE(name.empty()) << "tile " << kind;
        EXPECT_EQ(Conversions(name), "") << "tile " << kind;
    }
    std::set<std::u16string> cookies;
    for (int i = 0; i < COOKIE_COUNT; ++i) {
        const std::u16string cookie(m_language.GetCookieText(i).View());
        EXPECT_FALSE(cookie.empty()) << "cookie " << i + 1;
        // A bare percent sign is caught here too: in "100% sure" the space is skipped as a flag
        // and the 's' is taken as a conversion.
        EXPECT_EQ(Conversions(cookie), "") << "cookie " << i + 1;
        cookies.insert(cookie);
    }
    // The set drops duplicates, so two equal cookies leave it one short of COOKIE_COUNT.
    EXPECT_EQ(cookies.size(), static_cast<size_t>(COOKIE_COUNT));
}

TEST_P(ShippedTexts, HelpKeepsItsLineBreaks) {
    const std::u16string help(m_language.GetVariableText(LANG_HELP).View());
    // The breaks must be real newline characters, at least eleven of them; one left as a backslash
    // and a letter would fail the check below.
    EXPECT_GT(std::count(help.begin(), help.end(), u'\n'), 10);
    EXPECT_EQ(help.find(u'\\'), std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ShippedTexts,
                         testing::Values("english.lng", "german.lng", "french.lng", "spanish.lng",
                                         "russian.lng"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so a file name with a dot cannot be used as it stands.
                             return support::CaseName(param.param);
                         });

} // namespace
