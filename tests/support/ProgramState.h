#pragma once

// The program's global state around one test: made when the test starts, it
// empties the message queue and puts the real clock in place; destroyed when
// the test ends, it gives back everything as it found it. That is the queue
// (emptied again), the clock, the device profile, the program folder, the
// per-user folders (the XDG variables), the locale variables (unset while the
// test runs, so that texts are English) and, for the tests that touch them, the
// toolkit's timer table and the shell's module factories. Those two live in
// folders above the platform: they are named by the test (CTimer,
// ReplaceModuleFactory), so that a test of a lower folder needs nothing of them.

#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Folders.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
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

    ProgramState() : m_profile(GetDeviceProfile()), m_appDirectory(GetAppDirectory()) {
        for (const char* name : USER_FOLDERS) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        for (const char* name : LOCALE) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        CMessageQueue::Instance().Reset();
        ::UseVirtualClock(false);
    }
    ~ProgramState() {
        for (auto it = m_atEnd.rbegin(); it != m_atEnd.rend(); ++it)
            (*it)();
        CMessageQueue::Instance().Reset();
        ::UseVirtualClock(false);
        SetDeviceProfile(m_profile);
        SetAppDirectory(m_appDirectory);
        for (const auto& [name, value] : m_environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // Time moves only when the test moves it.
    void UseVirtualClock() { ::UseVirtualClock(true); }
    void SetDevice(std::int32_t width, std::int32_t height, std::int32_t dpi) {
        DeviceProfile p;
        p.width = width;
        p.height = height;
        p.dpiX = p.dpiY = dpi;
        SetDeviceProfile(p);
    }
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

    // The timer table (Table is CTimer) is empty from now until the end.
    template <class Table> void EmptyTimerTable() {
        Table::ResetTable();
        AtEnd([] { Table::ResetTable(); });
    }
    // A factory in place of a module's until the end; replace is the shell's
    // ReplaceModuleFactory, which hands back the factory it replaced.
    template <class Replace, class Factory>
    void ReplaceModule(Replace replace, std::uint32_t id, Factory factory) {
        const auto previous = replace(id, factory);
        AtEnd([replace, id, previous] { replace(id, previous); });
    }

    // Runs when the test ends, before the rest is given back; the latest first.
    void AtEnd(std::function<void()> undo) { m_atEnd.push_back(std::move(undo)); }

private:
    DeviceProfile m_profile;
    CString m_appDirectory;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
    std::vector<std::function<void()>> m_atEnd;
};

} // namespace support
