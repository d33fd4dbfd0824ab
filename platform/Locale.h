#pragma once

#include <string>
#include <vector>

// The languages of the user's messages, most wanted first, as lower-case
// language codes ("de" for "de_DE.UTF-8"). As GNU gettext reads them: the
// locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty; unless that locale is C or POSIX (or none is set), the entries of
// LANGUAGE, a list separated by colons, come first, then the locale's own
// language. Empty for the C and POSIX locales and when nothing is set.
std::vector<std::string> GetMessagesLanguages();
