#pragma once

#include "game/IGameTexts.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

// Ids of the language variables. Texts marked "format" are format strings
// whose arguments are listed beside them.
enum LanguageVariable : std::int32_t {
    LANG_CAP_MENU = 1,
    LANG_VERSION = 2,
    LANG_TIME_PLAYED = 3,
    LANG_HELP = 4,
    LANG_GAME_OVER = 5,
    LANG_TIME_DAYS = 6,  // format: days, hours, minutes, seconds
    LANG_TIME_HOURS = 7, // format: hours, minutes, seconds
    LANG_TIME = 8,       // format: minutes, seconds
    LANG_TOP_SCORES = 9,
    LANG_TIME_PLAYED_DAYS = 10,    // format: days, hours, minutes, seconds
    LANG_TIME_PLAYED_HOURS = 11,   // format: hours, minutes, seconds
    LANG_TIME_PLAYED_MINUTES = 12, // format: minutes, seconds
    LANG_TILES_LEFT = 13,          // format: tiles left, hint count
    LANG_TILE_IS_BLOCKED = 14,
    LANG_NO_MATCHING_TILES = 15,
    LANG_1_MATCHING_TILE = 16,
    LANG_N_MATCHING_TILES = 17, // format: number of matching tiles
    LANG_DEFAULT_LAYOUT_NAME = 18,
    LANG_DEFAULT_PLAYER_NAME = 19,
    LANG_BTN_CONTINUE = 20,
    LANG_LBL_ENTER_NAME = 21,
    LANG_BTN_ABOUT = 22,
    LANG_BTN_HELP = 23,
    LANG_BTN_NEW_GAME = 24,
    LANG_BTN_CONTINUE_GAME = 25,
    LANG_BTN_OPTIONS = 26,
    LANG_BTN_SCORES = 27,
    LANG_BTN_EXIT = 28,
    LANG_BTN_BACK_MENU = 29,
    LANG_MSG_START_NEW_GAME = 30,
    LANG_MSG_GAME_OVER = 31,
    LANG_BTN_LAYOUT = 34,
    LANG_BTN_TILESET = 35,
    LANG_BTN_GAME = 36,
    LANG_CHK_SOUND = 37,
    LANG_CHK_STATUS_ON_TOP = 38,
    LANG_CHK_HIDE_CLOSED_TILES = 39,
    LANG_CHK_TILE_SHADOWS = 40,
    LANG_LBL_SCREEN_ORIENTATION = 41,
    LANG_LBL_LAYOUT_NAME = 42,   // format: the layout's name (a string)
    LANG_LBL_LAYOUT_PLAYED = 47, // format: games played
    LANG_LBL_LAYOUT_WIN = 48,    // format: games won
    LANG_BTN_CANCEL = 54,
    LANG_TILE_FIRST = 55,   // "tile1" .. "tile42": 54 + kind
    LANG_COOKIE_FIRST = 97, // "cookie1" .. "cookie64": 96 + n
    // Beyond the handheld's table; English when the file has no text.
    LANG_MSG_NO_DEAL = 161,
    LANG_NAME_SETTINGS = 170,
    LANG_NAME_SAVED_GAME = 171,
    LANG_NAME_SCORES = 172,
    LANG_MSG_FILE_NOT_READ = 173,  // format: the file's name (above), the reason
    LANG_MSG_FILE_SET_ASIDE = 174, // format: the file's name (above), where it was kept
    LANG_MSG_FILE_NOT_SAVED = 175, // format: the file's name (above), the reason
    // The solver: the options switch, the no-moves dialog's sentence and the
    // status line's answers to "can this game still be won?".
    LANG_CHK_WINNABLE_DEALS = 180,
    LANG_MSG_UNDO_TO_WIN_1 = 181,
    LANG_MSG_UNDO_TO_WIN = 182, // format: moves to undo
    LANG_STATUS_SOLVING = 183,
    LANG_STATUS_CAN_WIN = 184,
    LANG_STATUS_UNDO_TO_WIN_1 = 185,
    LANG_STATUS_UNDO_TO_WIN = 186, // format: moves to undo
    LANG_STATUS_CANNOT_WIN = 187,
    LANG_STATUS_WIN_UNKNOWN = 188,
    LANG_STATUS_DEALING = 189,
    // The keys of the desktop keyboard, after the help; watching a top score.
    LANG_HELP_KEYS = 190,
    LANG_REPLAY_STATUS = 191, // format: the player, pairs off, all pairs, the time
    // The options screen's layout page, on a layout file that cannot be read.
    LANG_MSG_LAYOUT_UNREADABLE = 192,
    // The tile-set page while its packages are read; the layout page on a
    // layout no game can be dealt on; the options closing on a tile set that
    // cannot be loaded.
    LANG_MSG_READING_TILESETS = 193,
    LANG_MSG_LAYOUT_NOT_DEALABLE = 194,
    LANG_MSG_TILESET_NOT_LOADED = 195, // format: the set's name (or its file's)
    // The message box's buttons (with "btn_cancel" above), the keys that answer
    // them, the About page's credits, and the language's code, which decides
    // its plural forms and how its numbers are grouped.
    LANG_BTN_YES = 200,
    LANG_BTN_NO = 201,
    LANG_BTN_OK = 202,
    LANG_KEY_ENTER = 203,
    LANG_KEY_ESCAPE = 204,
    LANG_ABOUT_CREDITS = 205,
    LANG_LANGUAGE_CODE = 206,
    // The game screen's pause, the question of R, and the line of a win
    // above its fortune: its time alone, or its time, place and layout.
    LANG_PAUSED = 210,
    LANG_PAUSE_GO_ON = 211,
    LANG_MSG_RESTART_DEAL = 212,
    LANG_WIN_TIME = 213, // format: the time (a string)
    LANG_WIN_PLACE_FIRST =
        214, // "win_place1" .. "win_place10": 213 + place; format: the time, the layout (strings)
};

constexpr int WIN_PLACES = 10;

// The forms a counted text may take, as the language's plural rule chooses
// them: "X" is the text of every count (the other form), "X_one", "X_few" and
// "X_many" those of the counts their form covers, where the file gives them.
enum class PluralForm : std::int32_t { OTHER = 0, ONE = 1, FEW = 2, MANY = 3 };

constexpr int COOKIE_COUNT = 64;

// How a file's texts meet those already defined: REPLACE as every line does;
// OVER_FALLBACK for a translation loaded over the English file, where a line
// with an empty text keeps the English one, so that no label goes blank.
enum class TextLayer { REPLACE, OVER_FALLBACK };

// The texts of the screens, read from a language file of name=value lines.
class CLanguageManager : public IGameTexts {
public:
    // Fills the table of variable names; lines of other names are ignored.
    HRESULT RegisterVariables();
    // S_OK when the file was read, whatever its lines held; E_FAIL when it
    // could not be read. Names are case-insensitive; a later line wins.
    HRESULT LoadLanguageFile(const CString& path, TextLayer layer = TextLayer::REPLACE);
    // The lines of a language file's bytes.
    void LoadLanguageText(std::string_view bytes, TextLayer layer = TextLayer::REPLACE);

    // The variable's text, or the empty string when it has none (the English
    // text for the ids beyond the handheld's table).
    CString GetVariableText(std::int32_t id) const;
    // The text, or `fallback` when the file gives none (for the Part's texts
    // that a screen now shows in every language).
    CString GetVariableText(std::int32_t id, const char16_t* fallback) const;
    // The form of a counted text for `count` (tiles_left: for its hint count),
    // as the language's plural rule (its "language_code") chooses; the text
    // itself where the file has no text of that form.
    CString GetCountedText(std::int32_t id, std::int64_t count) const;
    PluralForm PluralFormOf(std::int64_t count) const;
    // A count in the language's digits: "12,345", "12.345", "12 345" (with a
    // no-break space).
    CString FormatNumber(std::int64_t number) const;
    // The counted text for `count`, its "%d" given the number as FormatNumber
    // writes it.
    CString FormatCount(std::int32_t id, std::int64_t count) const;
    CString GetTileName(std::uint32_t kind) const {
        return GetVariableText(LANG_TILE_FIRST - 1 + static_cast<std::int32_t>(kind));
    }
    CString GetCookieText(int index) const { return GetVariableText(LANG_COOKIE_FIRST + index); }

    // IGameTexts
    CString GetDefaultLayoutName() const override { return GetVariableText(LANG_DEFAULT_LAYOUT_NAME); }
    CString GetDefaultPlayerName() const override { return GetVariableText(LANG_DEFAULT_PLAYER_NAME); }

    // The id of a variable name, or 0 when the name is not in the table.
    std::int32_t FindVariable(const std::u16string& name) const;

    // A layout's name in this language: the text of the line "layout.NAME",
    // NAME as the layout's file gives it (in any case), or the name itself
    // when the file has no such line. The score table keeps the file's name,
    // so a game's records do not depend on the language.
    CString GetLayoutName(const CString& name) const;
    // The id of a counted text's form; OTHER is the text's own id.
    static std::int32_t FormId(std::int32_t id, PluralForm form);

private:
    void Register(const std::u16string& name, std::int32_t id) { m_variables[name] = id; }
    // The id the line defined, or 0.
    std::int32_t DefineLine(const CString& line, TextLayer layer);

    std::unordered_map<std::u16string, std::int32_t> m_variables;
    std::map<std::int32_t, CString> m_texts;
    // Lower-case layout name -> its name in this language.
    std::unordered_map<std::u16string, CString> m_layoutNames;
};
