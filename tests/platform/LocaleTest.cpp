#include "platform/Locale.h"

#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

std::string Joined(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes)
        out += (out.empty() ? "" : ",") + c;
    return out;
}

// As gettext reads them: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty is the locale, whatever its language; LANGUAGE's list comes
// before it, except in the C locale.
TEST(Locale, LanguageListThenTheFirstSetOfLcAllLcMessagesLang) {
    struct Case {
        const char *lcAll, *lcMessages, *lang, *language;
        const char* languages;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", nullptr, "ru"},
        {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", nullptr, "fr"},
        {"es_ES@euro", "fr_FR", "de_DE", nullptr, "es"},
        {"", "", "de_AT", "", "de"},
        {"C", nullptr, "de_DE.UTF-8", "fr", ""},
        {nullptr, nullptr, "C.UTF-8", nullptr, ""},
        {nullptr, nullptr, "POSIX", "de", ""},
        {nullptr, nullptr, nullptr, "de", ""},
        {nullptr, "pt_BR.UTF-8", "de_DE.UTF-8", nullptr, "pt"},
        {nullptr, nullptr, "DE_de", nullptr, "de"},
        {nullptr, nullptr, "en_GB.UTF-8", "pt_BR:fr::DE", "pt,fr,de,en"},
        {nullptr, nullptr, "ru_RU.UTF-8", "es", "es,ru"},
    };
    support::ProgramState state;
    for (const Case& c : cases) {
        state.SetLocale(c.lcAll, c.lcMessages, c.lang, c.language);
        EXPECT_EQ(Joined(GetMessagesLanguages()), c.languages)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}

} // namespace
