#pragma once

#include "platform/CString.h"

class CBoard;
class CLanguageManager;

// The line above the fortune of a won game: its time as the top scores show
// it, and, when it enters the table, its place and the layout ("4:12, 3rd
// best on Turtle"). Made from the game waiting to be offered to the table.
CString WinLine(const CBoard& board, const CLanguageManager& language);
