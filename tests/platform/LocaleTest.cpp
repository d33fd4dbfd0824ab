#include "platform/Locale.h"

#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

// POSIX order: the first variable that is set and not empty decides, even when
// its language is one the program does not know.
TEST(Locale, FirstSetVariableOfLcAllLcMessagesLangDecides) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"}, {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "fr"},
        {"es_ES@euro", "fr_FR", "de_DE", "es"},  {"", "", "de_AT", "de"},
        {"C", nullptr, "de_DE.UTF-8", ""},       {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},         {nullptr, "pt_BR.UTF-8", "de_DE.UTF-8", "pt"},
        {nullptr, nullptr, "DE_de", "de"},       {nullptr, nullptr, nullptr, ""},
    };
    support::ProgramState state;
    for (const Case& c : cases) {
        state.SetLocale(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(GetMessagesLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
