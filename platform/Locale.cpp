/*
 * Works out the user's message languages from the environment, cutting each locale name down to
 * its language and putting the LANGUAGE entries ahead of the locale's own.
 */
#include "platform/Locale.h"

#include <cstdlib>
#include <string_view>

namespace {

// language[_territory][.codeset][@modifier], lower-cased.
std::string LanguageCode(std::string_view value) {
    // Without a separator the whole value is kept. "pt_BR.UTF-8" gives "pt", and "C.UTF-8" gives
    // "c", which the check for the C locale then catches.
    std::string code(value.substr(0, value.find_first_of("_.@")));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

} // namespace

std::vector<std::string> GetMessagesLanguages() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = LanguageCode(value);
            break;
        }
    }
    // gettext leaves LANGUAGE alone in the C locale, and so does the game.
    if (locale.empty() || locale == "c" || locale == "posix")
        return {};
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            // Empty entries are skipped: "de::fr" gives "de" and "fr". Duplicates stay in the
            // list.
            const std::size_t colon = rest.find(':');
            const std::string code = LanguageCode(rest.substr(0, colon));
            if (!code.empty())
                languages.push_back(code);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    languages.push_back(locale);
    return languages;
}
