#pragma once

#include "platform/CString.h"

// The language file every other one falls back to.
constexpr char16_t ENGLISH_LANGUAGE_FILE[] = u"english.lng";

// The language file of the desktop's language (GetMessagesLanguage) in the
// program folder, when the program ships one; else the English one.
CString ChooseLanguageFile(const CString& programFolder);
