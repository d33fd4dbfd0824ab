#pragma once

// The process's environment around one test: made when the test starts, it
// unsets the locale variables (so that texts are English); destroyed when the
// test ends, it gives back the per-user folders (the XDG variables) and the
// locale variables as it found them.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

class ProgramState {
public:
    static constexpr const char* USER_FOLDERS[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                                   "XDG_CACHE_HOME"};
    static constexpr const char* LOCALE[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

    ProgramState() {
        for (const char* name : USER_FOLDERS) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        for (const char* name : LOCALE) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~ProgramState() {
        for (const auto& [name, value] : m_environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // The per-user folders below home, one sub-folder per variable, so that
    // the user's own files stay out of the test.
    void UseUserFolders(const std::string& home) {
        for (const char* name : USER_FOLDERS)
            ::setenv(name, (home + name).c_str(), 1);
    }

    // The locale variables as a desktop sets them; nullptr unsets one.
    void SetLocale(const char* lcAll, const char* lcMessages, const char* lang,
                   const char* language = nullptr) {
        const char* values[] = {lcAll, lcMessages, lang, language};
        for (std::size_t i = 0; i < std::size(LOCALE); ++i) {
            if (values[i])
                ::setenv(LOCALE[i], values[i], 1);
            else
                ::unsetenv(LOCALE[i]);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
};

} // namespace support
