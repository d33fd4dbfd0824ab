#pragma once

#include <string>

// The language of the user's messages, as POSIX sets it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides. Returns its language
// code in lower case ("de" for "de_DE.UTF-8"), or an empty text for the C and
// POSIX locales and when none of them is set.
std::string GetMessagesLanguage();
