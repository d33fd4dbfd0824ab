/*
 * Turns the name=value lines of a language file into texts that are looked up by number, and picks
 * the plural form and digit grouping that suit the language. Names are first registered to ids;
 * loading then resolves each line's name through that table, so lines loaded before registration
 * are reported as undefined and dropped, apart from layout names, which have a map of their own.
 * Lookups read the loaded texts and fall back to built-in English for the ids that have it. The
 * plural and number rules hang on the text stored for the language code, so they change with the
 * file that was loaded last.
 */
#include "services/CLanguageManager.h"

#include "platform/FileSystem.h"
#include "platform/Trace.h"
#include "platform/Utf.h"

#include <string>

namespace {

// A language file is a few hundred lines; anything this large is not one.
constexpr std::uint64_t MAX_LANGUAGE_FILE_BYTES = 16ull * 1024 * 1024;

// Lines naming a layout: "layout.Rainbow Bridge=Regenbogenbrücke".
constexpr std::u16string_view LAYOUT_PREFIX = u"layout.";

// Ties a name as written in a language file to the id the program asks for. Registering a name
// again overwrites its id, so a name listed twice must carry the same id both times.
struct Variable {
    // Must be lower-case: DefineLine lower-cases the name of a line, and the lookup is an exact
    // match.
    const char16_t* name;
    // Never 0, which FindVariable returns for an unknown name.
    std::int32_t id;
};

// In the order of the variable table; "time" comes twice, both times as 8.
constexpr Variable VARIABLES[] = {
    {u"cap_menu", LANG_CAP_MENU},
    {u"version", LANG_VERSION},
    {u"time_played_days", LANG_TIME_PLAYED_DAYS},
    {u"time_played_hours", LANG_TIME_PLAYED_HOURS},
    {u"time_played_minutes", LANG_TIME_PLAYED_MINUTES},
    {u"time", LANG_TIME},
    {u"time_played", LANG_TIME_PLAYED},
    {u"tiles_left", LANG_TILES_LEFT},
    {u"tile_is_blocked", LANG_TILE_IS_BLOCKED},
    {u"no_matching_tiles", LANG_NO_MATCHING_TILES},
    {u"1_matching_tile", LANG_1_MATCHING_TILE},
    {u"n_matching_tiles", LANG_N_MATCHING_TILES},
    {u"help", LANG_HELP},
    {u"game_over", LANG_GAME_OVER},
    {u"time_days", LANG_TIME_DAYS},
    {u"time_hours", LANG_TIME_HOURS},
    {u"time", LANG_TIME},
    {u"default_layout_name", LANG_DEFAULT_LAYOUT_NAME},
    {u"default_player_name", LANG_DEFAULT_PLAYER_NAME},
    {u"top_scores", LANG_TOP_SCORES},
    {u"btn_continue", LANG_BTN_CONTINUE},
    {u"lbl_enter_name", LANG_LBL_ENTER_NAME},
    {u"btn_about", LANG_BTN_ABOUT},
    {u"btn_help", LANG_BTN_HELP},
    {u"btn_back_menu", LANG_BTN_BACK_MENU},
    {u"btn_new_game", LANG_BTN_NEW_GAME},
    {u"btn_continue_game", LANG_BTN_CONTINUE_GAME},
    {u"btn_options", LANG_BTN_OPTIONS},
    {u"btn_scores", LANG_BTN_SCORES},
    {u"btn_exit", LANG_BTN_EXIT},
    {u"msg_start_new_game", LANG_MSG_START_NEW_GAME},
    {u"msg_game_over", LANG_MSG_GAME_OVER},
    {u"btn_layout", LANG_BTN_LAYOUT},
    {u"btn_tileset", LANG_BTN_TILESET},
    {u"btn_game", LANG_BTN_GAME},
    {u"chk_sound", LANG_CHK_SOUND},
    {u"chk_status_on_top", LANG_CHK_STATUS_ON_TOP},
    {u"chk_hide_closed_tiles", LANG_CHK_HIDE_CLOSED_TILES},
    {u"chk_tile_shadows", LANG_CHK_TILE_SHADOWS},
    {u"lbl_screen_orientation", LANG_LBL_SCREEN_ORIENTATION},
    {u"lbl_layout_name", LANG_LBL_LAYOUT_NAME},
    {u"btn_cancel", LANG_BTN_CANCEL},
    {u"lbl_layout_played", LANG_LBL_LAYOUT_PLAYED},
    {u"lbl_layout_win", LANG_LBL_LAYOUT_WIN},
};

// Like Variable, with a built-in English text that GetVariableText returns while no loaded line
// has set the id.
struct ExtraText {
    const char16_t* name;
    // Searched for in GetVariableText's linear scan, where the first entry with the id wins.
    std::int32_t id;
    const char16_t* english;
};

// Texts beyond the handheld's table: a language file that lacks them shows
// them in English.
constexpr ExtraText EXTRA_TEXTS[] = {
    {u"msg_no_deal", LANG_MSG_NO_DEAL, u"No game can be dealt on this layout."},
    {u"name_settings", LANG_NAME_SETTINGS, u"The settings"},
    {u"name_saved_game", LANG_NAME_SAVED_GAME, u"The saved game"},
    {u"name_scores", LANG_NAME_SCORES, u"The score table"},
    {u"msg_file_not_read", LANG_MSG_FILE_NOT_READ, u"%s could not be read and was left as it is (%s)."},
    {u"msg_file_set_aside", LANG_MSG_FILE_SET_ASIDE, u"%s could not be used and was kept as %s."},
    {u"msg_file_not_saved", LANG_MSG_FILE_NOT_SAVED, u"%s could not be saved (%s)."},
    {u"chk_winnable_deals", LANG_CHK_WINNABLE_DEALS, u"Winnable deals only"},
    {u"msg_undo_to_win_1", LANG_MSG_UNDO_TO_WIN_1, u"Undo 1 move to reach a position that can still be won."},
    {u"msg_undo_to_win", LANG_MSG_UNDO_TO_WIN, u"Undo %d moves to reach a position that can still be won."},
    {u"status_solving", LANG_STATUS_SOLVING, u"Looking for a way..."},
    {u"status_can_win", LANG_STATUS_CAN_WIN, u"Can still be won"},
    {u"status_undo_to_win_1", LANG_STATUS_UNDO_TO_WIN_1, u"Undo 1 move to win"},
    {u"status_undo_to_win", LANG_STATUS_UNDO_TO_WIN, u"Undo %d moves to win"},
    {u"status_cannot_win", LANG_STATUS_CANNOT_WIN, u"This deal is lost"},
    {u"status_win_unknown", LANG_STATUS_WIN_UNKNOWN, u"No way found in time"},
    {u"status_dealing", LANG_STATUS_DEALING, u"Dealing a winner..."},
    {u"help_keys", LANG_HELP_KEYS,
     u"THE KEYBOARD\n"
     u"Arrow keys move a frame over the free tiles; Enter or Space takes the framed tile. Ctrl+Z undo, "
     u"Ctrl+Y or Ctrl+Shift+Z redo, H hint, W whether the game can still be won, N new game, P pause, R "
     u"start the deal again, Escape menu, F1 this page, F11 full screen. In a question, Enter is Yes, Escape "
     u"No.\n"
     u"\n"
     u"WATCHING A TOP SCORE\n"
     u"Tap a game in the top scores to watch it again. Space pauses and plays, the arrow keys step a pair "
     u"back or forward, Escape goes back."},
    {u"replay_status", LANG_REPLAY_STATUS, u"%s %d/%d %s"},
    {u"msg_layout_unreadable", LANG_MSG_LAYOUT_UNREADABLE, u"This layout cannot be read."},
    {u"msg_reading_tilesets", LANG_MSG_READING_TILESETS, u"Reading the tile sets..."},
    {u"msg_layout_not_dealable", LANG_MSG_LAYOUT_NOT_DEALABLE, u"This layout cannot be dealt."},
    {u"msg_tileset_not_loaded", LANG_MSG_TILESET_NOT_LOADED,
     u"The tile set %s could not be loaded; the one in use stays."},
    {u"paused", LANG_PAUSED, u"Paused"},
    {u"pause_go_on", LANG_PAUSE_GO_ON, u"Tap or press a key to play on."},
    {u"msg_restart_deal", LANG_MSG_RESTART_DEAL, u"Start this deal again? The clock keeps the time played."},
    {u"win_time", LANG_WIN_TIME, u"Cleared in %s"},
    {u"win_place1", LANG_WIN_PLACE_FIRST, u"%s, a new best on %s!"},
    {u"win_place2", LANG_WIN_PLACE_FIRST + 1, u"%s, 2nd best on %s"},
    {u"win_place3", LANG_WIN_PLACE_FIRST + 2, u"%s, 3rd best on %s"},
    {u"win_place4", LANG_WIN_PLACE_FIRST + 3, u"%s, 4th best on %s"},
    {u"win_place5", LANG_WIN_PLACE_FIRST + 4, u"%s, 5th best on %s"},
    {u"win_place6", LANG_WIN_PLACE_FIRST + 5, u"%s, 6th best on %s"},
    {u"win_place7", LANG_WIN_PLACE_FIRST + 6, u"%s, 7th best on %s"},
    {u"win_place8", LANG_WIN_PLACE_FIRST + 7, u"%s, 8th best on %s"},
    {u"win_place9", LANG_WIN_PLACE_FIRST + 8, u"%s, 9th best on %s"},
    {u"win_place10", LANG_WIN_PLACE_FIRST + 9, u"%s, 10th best on %s"},
    {u"btn_yes", LANG_BTN_YES, u"Yes"},
    {u"btn_no", LANG_BTN_NO, u"No"},
    {u"btn_ok", LANG_BTN_OK, u"Ok"},
    {u"key_enter", LANG_KEY_ENTER, u"Enter"},
    {u"key_escape", LANG_KEY_ESCAPE, u"Esc"},
    {u"about_credits", LANG_ABOUT_CREDITS,
     u"\u00A9 2026 The Jadewick CE developers\n"
     u"Released under the MIT License:\n"
     u"opensource.org/license/mit\n"
     u"Thanks to SDL, zlib, libjpeg, libpng,\n"
     u"expat, cairo, DejaVu and WenQuanYi"},
    {u"language_code", LANG_LANGUAGE_CODE, u"en"},
};

// An entry here gives a text its form names in RegisterVariables and has its leftover forms
// cleared when a translation is loaded. The name and id must match those under which the plain
// text is registered.
struct CountedText {
    const char16_t* name;
    std::int32_t id;
};

// The texts that take a count, which a file may give in the forms of its
// language's plural rule as name_one, name_few and name_many.
constexpr CountedText COUNTED_TEXTS[] = {
    {u"tiles_left", LANG_TILES_LEFT},
    {u"n_matching_tiles", LANG_N_MATCHING_TILES},
    {u"lbl_layout_played", LANG_LBL_LAYOUT_PLAYED},
    {u"lbl_layout_win", LANG_LBL_LAYOUT_WIN},
    {u"msg_undo_to_win", LANG_MSG_UNDO_TO_WIN},
    {u"status_undo_to_win", LANG_STATUS_UNDO_TO_WIN},
};

// OTHER has no entry because its text is the plain name without a suffix. Both registration and
// the clean-up in LoadLanguageText walk this table.
constexpr struct {
    PluralForm form;
    const char16_t* suffix;
} FORM_SUFFIXES[] = {{PluralForm::ONE, u"_one"}, {PluralForm::FEW, u"_few"}, {PluralForm::MANY, u"_many"}};

// How a language writes its numbers: the sign between groups of three
// digits, and the fewest digits that are grouped at all.
struct NumberStyle {
    // Lower-case, since FormatNumber lower-cases the language's code before comparing.
    const char16_t* code;
    char16_t separator; // 0: none
    // Counted in digits, without the sign: with 5, 1234 stays "1234" while 12345 becomes "12.345".
    int groupFrom;
};

// Keeps a grouped number from being broken across two lines.
constexpr char16_t NO_BREAK_SPACE = 0x00A0;
// The first entry doubles as the default for a code that has no entry, so English has to stay in
// front.
constexpr NumberStyle NUMBER_STYLES[] = {
    {u"en", u',', 4},           {u"de", u'.', 4},           {u"es", u'.', 5},
    {u"fr", NO_BREAK_SPACE, 4}, {u"ru", NO_BREAK_SPACE, 4},
};

// Joins prefix and number without padding, as in "tile7". Each char is widened on its own, which
// is right for ASCII prefixes only.
std::u16string Numbered(const char* prefix, int n) {
    const std::string name = prefix + std::to_string(n);
    return std::u16string(name.begin(), name.end());
}

// Backslash escapes of a value: \n, \r and \\; any other escape is dropped
// together with its backslash, as is a backslash at the end.
CString Unescape(std::u16string_view value) {
    CString out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out += value[i];
            continue;
        }
        // Steps onto the character after the backslash, so the pair is consumed together: two
        // backslashes followed by n give one backslash and the letter n, not a line break.
        if (++i == value.size())
            break;
        if (value[i] == u'n')
            out += u'\n';
        else if (value[i] == u'r')
            out += u'\r';
        else if (value[i] == u'\\')
            out += u'\\';
    }
    return out;
}

} // namespace

// Must run before a language file is loaded. Running it again just writes the same ids once more.
HRESULT CLanguageManager::RegisterVariables() {
    for (const Variable& v : VARIABLES)
        Register(v.name, v.id);
    for (const ExtraText& t : EXTRA_TEXTS)
        Register(t.name, t.id);
    // Kinds 1 to 42 get ids 55 to 96, which ends right before LANG_COOKIE_FIRST.
    for (int kind = 1; kind <= 42; ++kind)
        Register(Numbered("tile", kind), LANG_TILE_FIRST - 1 + kind);
    // Numbers 1 to 64 get ids 97 to 160. The next id, 161, is LANG_MSG_NO_DEAL, so a larger
    // COOKIE_COUNT would run into it.
    for (int n = 1; n <= COOKIE_COUNT; ++n)
        Register(Numbered("cookie", n), LANG_COOKIE_FIRST - 1 + n);
    // Gives each counted text three more names, such as "tiles_left_few" with the id 65536 + 13 *
    // 4 + 2 = 65590.
    for (const CountedText& t : COUNTED_TEXTS) {
        for (const auto& f : FORM_SUFFIXES)
            Register(std::u16string(t.name) + f.suffix, FormId(t.id, f.form));
    }
    return S_OK;
}

// The form's value, 1 to 3, fills the gap between two multiples of four, so forms of different
// texts never share an id.
std::int32_t CLanguageManager::FormId(std::int32_t id, PluralForm form) {
    // Far above the other ids, four to a counted text.
    return form == PluralForm::OTHER ? id : 0x10000 + id * 4 + static_cast<std::int32_t>(form);
}

// The fallback also replaces a text that was loaded as empty. For an id with built-in English,
// that English comes before the fallback; a null fallback leaves the result empty.
CString CLanguageManager::GetVariableText(std::int32_t id, const char16_t* fallback) const {
    CString text = GetVariableText(id);
    return text.IsEmpty() && fallback ? CString(fallback) : text;
}

PluralForm CLanguageManager::PluralFormOf(std::int64_t count) const {
    // The sign plays no part in the rule. Negating as unsigned also works for the lowest 64-bit
    // value, whose positive counterpart does not fit the signed type.
    const std::uint64_t n =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const CString code = CString(GetVariableText(LANG_LANGUAGE_CODE)).MakeLower();
    if (code == u"ru" || code == u"uk" || code == u"be") {
        // 1, 21 and 101 take this form, but 11 and 111 do not.
        if (n % 10 == 1 && n % 100 != 11)
            return PluralForm::ONE;
        // 2 to 4, 22 and 104 take this form; 12 to 14 and 112 to 114 are excepted.
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
            return PluralForm::FEW;
        // What remains, such as 0, 5, 11 and 20. These languages never yield OTHER here, so the
        // plain text serves them just where a form is absent or empty.
        return PluralForm::MANY;
    }
    // French counts 0 as singular, unlike the rule below, where 0 takes the plain text.
    if (code == u"fr")
        return n <= 1 ? PluralForm::ONE : PluralForm::OTHER;
    return n == 1 ? PluralForm::ONE : PluralForm::OTHER;
}

CString CLanguageManager::GetCountedText(std::int32_t id, std::int64_t count) const {
    const PluralForm form = PluralFormOf(count);
    if (form != PluralForm::OTHER) {
        // Looks straight into the loaded texts, because the forms have no built-in English. An
        // empty form counts as absent, so the plain text is shown instead of a blank.
        if (const auto it = m_texts.find(FormId(id, form)); it != m_texts.end() && !it->second.IsEmpty())
            return it->second;
    }
    return GetVariableText(id);
}

CString CLanguageManager::FormatNumber(std::int64_t number) const {
    const CString code = CString(GetVariableText(LANG_LANGUAGE_CODE)).MakeLower();
    // Stays in force when the code matches no entry.
    NumberStyle style = NUMBER_STYLES[0];
    for (const NumberStyle& s : NUMBER_STYLES) {
        if (code == s.code)
            style = s;
    }
    // The magnitude is taken as unsigned, so the lowest 64-bit value can be written too; the sign
    // goes in separately and does not count towards groupFrom.
    const std::string digits = std::to_string(number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                                         : static_cast<std::uint64_t>(number));
    CString out(number < 0 ? u"-" : u"");
    const bool grouped = style.separator != 0 && static_cast<int>(digits.size()) >= style.groupFrom;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes where the digits still to come are a multiple of three: for 12345 that
        // is at i = 2, with three left, giving "12,345". The test on i keeps 123456 from starting
        // with a separator.
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0)
            out += style.separator;
        out += static_cast<char16_t>(digits[i]);
    }
    return out;
}

// The text may hold no other conversion than the one for the count, since a single argument is
// passed on.
CString CLanguageManager::FormatCount(std::int32_t id, std::int64_t count) const {
    const CString text = GetCountedText(id, count);
    const std::u16string_view view = text.View();
    // The first "%d" takes the written number; "%%" is no conversion.
    for (std::size_t i = 0; i + 1 < view.size(); ++i) {
        if (view[i] != u'%')
            continue;
        if (view[i + 1] == u'd') {
            // The number is already text, so its conversion becomes "%s": in English, "Undo %d
            // moves to win" with 1234 gives "Undo 1,234 moves to win".
            const std::u16string format =
                std::u16string(view.substr(0, i)) + u"%s" + std::u16string(view.substr(i + 2));
            return CString::Formatted(format, FormatNumber(count));
        }
        // Skips the character after the percent sign, so the second sign of "%%d" is not taken for
        // the start of a "%d".
        ++i;
    }
    // Reached when no plain "%d" was found; the count is then passed as a number, without
    // grouping.
    return CString::Formatted(view, count);
}

std::int32_t CLanguageManager::FindVariable(const std::u16string& name) const {
    const auto it = m_variables.find(name);
    return it == m_variables.end() ? 0 : it->second;
}

// A loaded text wins even when it is empty, which a line loaded with REPLACE can leave behind; the
// built-in English stands in only for an id that has no entry.
CString CLanguageManager::GetVariableText(std::int32_t id) const {
    if (const auto it = m_texts.find(id); it != m_texts.end())
        return it->second;
    for (const ExtraText& t : EXTRA_TEXTS) {
        if (t.id == id)
            return t.english;
    }
    return CString();
}

// The key is trimmed and lower-cased to match how DefineLine stores it, so "Rainbow Bridge" is
// looked up as "rainbow bridge". Without an entry the name comes back exactly as it was passed.
CString CLanguageManager::GetLayoutName(const CString& name) const {
    CString key = name;
    key.Trim().MakeLower();
    const auto it = m_layoutNames.find(key.Str());
    return it != m_layoutNames.end() ? it->second : name;
}

// The result tells LoadLanguageText which ids this file supplied itself. Blank lines, comments,
// layout names, unknown names and skipped empty texts all yield 0.
std::int32_t CLanguageManager::DefineLine(const CString& rawLine, TextLayer layer) {
    CString line = rawLine;
    line.Trim();
    if (line.IsEmpty() || line[0] == u'#')
        return 0;
    // The first equals sign divides the line, so a value may contain further ones.
    const std::size_t equals = line.Find(u'=');
    if (equals == CString::npos || equals == 0)
        return 0;
    CString name = line.Left(equals);
    name.Trim().MakeLower();
    CString value = Unescape(line.View().substr(equals + 1));
    if (name.View().starts_with(LAYOUT_PREFIX) && name.GetLength() > LAYOUT_PREFIX.size()) {
        // An empty text leaves the layout its own name.
        if (!value.Trim().IsEmpty())
            m_layoutNames[name.Mid(LAYOUT_PREFIX.size()).Str()] = value;
        return 0;
    }
    const std::int32_t id = FindVariable(name.Str());
    if (id == 0) {
        Trace(u"Warning: Language Manager: Undefined variable '%s'\n", name);
        return 0;
    }
    value.Trim();
    // Returning 0 here matters beyond keeping the English text: the id is then not counted as
    // given by the translation when the plural forms are sorted out.
    if (value.IsEmpty() && layer == TextLayer::OVER_FALLBACK)
        return 0;
    m_texts[id] = value;
    return id;
}

// On failure the texts already loaded stay as they were, as nothing is parsed until the whole file
// has been read.
HRESULT CLanguageManager::LoadLanguageFile(const CString& path, TextLayer layer) {
    std::vector<std::uint8_t> bytes;
    if (Failed(ReadWholeFile(path, bytes, MAX_LANGUAGE_FILE_BYTES)))
        return E_FAIL;
    LoadLanguageText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), layer);
    return S_OK;
}

void CLanguageManager::LoadLanguageText(std::string_view bytes, TextLayer layer) {
    // A zero byte ends the text.
    const std::u16string text = Utf8ToUtf16(bytes.substr(0, bytes.find('\0')));
    // Ids set by this call alone, as opposed to m_texts, which also holds those of earlier loads.
    // The 0 of ignored lines gets in as well, but matches no counted text or form.
    std::set<std::int32_t> defined;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed runs to the end of the text and is still read.
        std::size_t lf = text.find(u'\n', start);
        if (lf == std::u16string::npos)
            lf = text.size();
        defined.insert(DefineLine(CString(std::u16string_view(text).substr(start, lf - start)), layer));
        start = lf + 1;
    }
    if (layer != TextLayer::OVER_FALLBACK)
        return;
    // The forms of a counted text come from the file that gives the text: the
    // English forms would otherwise show through a translation.
    for (const CountedText& t : COUNTED_TEXTS) {
        // True once the file gives the plain text or any one of its forms. If it gives none, the
        // earlier text and its forms stay together as a set.
        bool own = defined.count(t.id) != 0;
        for (const auto& f : FORM_SUFFIXES)
            own = own || defined.count(FormId(t.id, f.form)) != 0;
        // If a translation gives "n_matching_tiles" but no "n_matching_tiles_one", the English
        // "_one" text is erased, and a count of 1 then falls back to the translated plain text.
        for (const auto& f : FORM_SUFFIXES) {
            if (own && defined.count(FormId(t.id, f.form)) == 0)
                m_texts.erase(FormId(t.id, f.form));
        }
    }
}
