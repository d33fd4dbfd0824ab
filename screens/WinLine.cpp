/*
 * Chooses between two kinds of text: the time alone, or the time with the layout's name when the
 * game's place is below WIN_PLACES.
 */
#include "screens/WinLine.h"

#include "game/CBoard.h"
#include "screens/CScoresModule.h"
#include "services/CLanguageManager.h"

CString WinLine(const CBoard& board, const CLanguageManager& language) {
    const CScoreEntry& game = board.CurrentGame();
    const CString time = CScoresModule::TimeText(game.time, language);
    // The place the continue button will give it in the table.
    const int place = game.empty ? -1 : board.Scores().PlaceOf(board.Layout().name, game.time);
    if (place < 0 || place >= WIN_PLACES)
        return CString::Formatted(language.GetVariableText(LANG_WIN_TIME).View(), time);
    // Places count from 0 and their texts have consecutive ids: place 2 takes LANG_WIN_PLACE_FIRST
    // + 2.
    return CString::Formatted(language.GetVariableText(LANG_WIN_PLACE_FIRST + place).View(), time,
                              board.Layout().name);
}
