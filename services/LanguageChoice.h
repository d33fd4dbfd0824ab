#pragma once

#include "platform/CString.h"

#include <vector>

// The language file every other one falls back to.
constexpr char16_t ENGLISH_LANGUAGE_FILE[] = u"english.lng";

// The language file of the first of the desktop's languages
// (GetMessagesLanguages) that the program folder holds, English included;
// else the English one.
CString ChooseLanguageFile(const CString& programFolder);

// The names the built-in layout has in the language files of the program
// folder and in `chosen` (each once, empty ones left out), so that its score
// record is one whatever the language.
std::vector<CString> BuiltInLayoutNames(const CString& programFolder, const CString& chosen);
