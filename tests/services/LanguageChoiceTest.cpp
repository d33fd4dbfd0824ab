#include "services/LanguageChoice.h"

#include "support/ProgramState.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The first wanted language that the folder holds: LANGUAGE's entries in
// order, then the locale's; English, asked for or not, ends the search.
TEST(LanguageChoice, FirstWantedLanguageThatTheFolderHolds) {
    const std::string folder = support::ScratchName("program/");
    std::filesystem::create_directories(folder);
    for (const char* file : {"english.lng", "german.lng", "french.lng"})
        std::ofstream(folder + file) << "btn_exit=x\n";
    struct Case {
        const char *lang, *language;
        const char* file;
    } cases[] = {
        {"de_DE.UTF-8", nullptr, "german.lng"},
        {"de_DE.UTF-8", "pt_BR:fr:de", "french.lng"},
        {"fr_FR.UTF-8", "en_GB:fr", "english.lng"},
        {"de_DE.UTF-8", "es:it", "german.lng"}, // no Spanish file here
        {"it_IT.UTF-8", "pt", "english.lng"},
        {"C", "fr", "english.lng"},
    };
    support::ProgramState state;
    for (const Case& c : cases) {
        state.SetLocale(nullptr, nullptr, c.lang, c.language);
        EXPECT_EQ(ChooseLanguageFile(CString::FromUtf8(folder)).ToUtf8(), folder + c.file)
            << c.lang << " " << (c.language ? c.language : "-");
    }
}

} // namespace
