#pragma once

#include "platform/CString.h"

// The language file every other one falls back to.
constexpr char16_t ENGLISH_LANGUAGE_FILE[] = u"english.lng";

// The language file of the first of the desktop's languages
// (GetMessagesLanguages) that the program folder holds, English included;
// else the English one.
CString ChooseLanguageFile(const CString& programFolder);
