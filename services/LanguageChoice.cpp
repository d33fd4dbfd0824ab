/*
 * Picks a language file by the desktop's wishes, and gathers the built-in layout's names by
 * loading each language file in turn. Both join programFolder directly to file names, so it must
 * end with "/".
 */
#include "services/LanguageChoice.h"

#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "services/CLanguageManager.h"

#include <algorithm>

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
        // Ends the search, not just this step: for fr, en, de without french.lng the result is the
        // English file, even if german.lng exists.
        if (code == "en")
            break;
        for (const LanguageFile& l : LANGUAGE_FILES) {
            if (code == l.code && FileExists(programFolder + l.file))
                return programFolder + l.file;
        }
    }
    return programFolder + ENGLISH_LANGUAGE_FILE;
}

std::vector<CString> BuiltInLayoutNames(const CString& programFolder, const CString& chosen) {
    // Goes first, so its name leads the result; if the folder lists it too, the second load adds
    // no duplicate.
    std::vector<CString> files{chosen};
    std::vector<DirEntry> entries;
    if (Succeeded(ListDirectory(programFolder, entries))) {
        for (const DirEntry& e : entries) {
            if (!e.isDirectory && e.name.GetLength() > 4 && e.name.Mid(e.name.GetLength() - 4) == u".lng")
                files.push_back(programFolder + e.name);
        }
    }
    std::vector<CString> names;
    for (const CString& file : files) {
        // A new manager for each file, so that no name carries over from the one before.
        CLanguageManager language;
        if (Failed(language.RegisterVariables()) || Failed(language.LoadLanguageFile(file)))
            continue;
        const CString name = language.GetDefaultLayoutName();
        if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}
