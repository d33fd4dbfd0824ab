/*
 * Takes the language code from the first locale variable with a value, without looking at later
 * ones.
 */
#include "platform/Locale.h"

#include <cstdlib>

std::string GetMessagesLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // language[_territory][.codeset][@modifier]
        std::string code(value);
        // With none of these marks the whole text is kept. "C.UTF-8" becomes "c", which counts as
        // no language.
        code = code.substr(0, code.find_first_of("_.@"));
        for (char& c : code) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return code == "c" || code == "posix" ? std::string() : code;
    }
    return {};
}
