#include "platform/Folders.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>

// The installed data folder as seen from the installed program's folder; empty
// when the two are one folder.
#ifndef JW_DATA_FROM_PROGRAM
#define JW_DATA_FROM_PROGRAM ""
#endif

namespace {

std::mutex g_mutex;
CString g_appDirectory;

CString WithSlash(CString s) {
    // The emptiness test must come first, since the last character's index would be -1. An empty
    // text becomes "/".
    if (s.IsEmpty() || s[s.GetLength() - 1] != u'/')
        s += u'/';
    return s;
}

std::string HomeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
CString XdgFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && v[0] == '/')
        return WithSlash(CString::FromUtf8(v));
    return WithSlash(CString::FromUtf8(HomeFolder() + "/" + fallback));
}

} // namespace

CString ProgramDataFolder(const CString& executableFolder, const char* dataFromProgram) {
    const CString folder = WithSlash(executableFolder);
    // Built, or installed as one folder: the data lies beside the program.
    if (!dataFromProgram || !*dataFromProgram || FileExists(folder + u"english.lng"))
        return folder;
    const std::string data = folder.ToUtf8() + dataFromProgram;
    if (const std::unique_ptr<char, decltype(&std::free)> real(::realpath(data.c_str(), nullptr), &std::free);
        real)
        return WithSlash(CString::FromUtf8(real.get()));
    // Missing: the messages about the files name the folder where they belong.
    return WithSlash(CString::FromUtf8(std::filesystem::path(data).lexically_normal().string()));
}

CString GetAppDirectory() {
    std::lock_guard lock(g_mutex);
    if (g_appDirectory.IsEmpty()) {
        std::string exe(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
        if (n > 0) {
            exe.resize(static_cast<std::size_t>(n));
            const auto slash = exe.rfind('/');
            if (slash != std::string::npos)
                g_appDirectory =
                    ProgramDataFolder(CString::FromUtf8(exe.substr(0, slash + 1)), JW_DATA_FROM_PROGRAM);
        }
    }
    return g_appDirectory;
}

void SetAppDirectory(const CString& folder) {
    std::lock_guard lock(g_mutex);
    g_appDirectory = folder.IsEmpty() ? CString() : WithSlash(folder);
}

CString GetUserDataDirectory() {
    const CString folder = XdgFolder("XDG_DATA_HOME", ".local/share") + u"jadewick/";
    // A folder that cannot be made shows as the files that cannot be written there.
    (void)CreateFolders(folder);
    return folder;
}

CString GetUserConfigDirectory() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") + u"jadewick/";
}

CString GetUserCacheDirectory() {
    return XdgFolder("XDG_CACHE_HOME", ".cache") + u"jadewick/";
}

CString GetUserRuntimeDirectory() {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && v[0] == '/')
        return WithSlash(CString::FromUtf8(v));
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

CString GetPrivateRuntimeDirectory() {
    std::string temporary = "/tmp";
    if (const char* v = std::getenv("TMPDIR"); v && v[0] == '/')
        temporary = v;
    return WithSlash(CString::FromUtf8(temporary)) +
           CString::FromUtf8("jadewick-" + std::to_string(::getuid())) + u"/";
}
