#include "services/LanguageChoice.h"

#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace {

struct LanguageFile {
    const char* code; // ISO 639-1
    const char16_t* file;
};

constexpr LanguageFile LANGUAGE_FILES[] = {
    {"de", u"german.lng"},
    {"fr", u"french.lng"},
    {"es", u"spanish.lng"},
    {"ru", u"russian.lng"},
};

} // namespace

CString ChooseLanguageFile(const CString& programFolder) {
    // The first wanted language that the game has; English is always there.
    for (const std::string& code : GetMessagesLanguages()) {
        if (code == "en")
            break;
        for (const LanguageFile& l : LANGUAGE_FILES) {
            if (code == l.code && FileExists(programFolder + l.file))
                return programFolder + l.file;
        }
    }
    return programFolder + ENGLISH_LANGUAGE_FILE;
}
