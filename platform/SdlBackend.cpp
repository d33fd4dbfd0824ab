#include "platform/SdlBackend.h"

#include "platform/Trace.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramFolder() {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0)
        return {};
    exe.resize(static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The desktop file's id: the compositor and the window manager find the
// launcher's icon and name by it.
#ifndef JW_APP_ID
#define JW_APP_ID "org.jadewick.jadewick"
#endif

} // namespace

// - with no session bus announced, libdbus would launch one (dbus-launch
//   --autolaunch) for the screensaver, input-method and thread-priority
//   calls, which the game does not need: those only matter where a desktop
//   runs a bus, and then the address is set;
// - the window's class and application id are the launcher's.
void PrepareSdlEnvironment() {
    for (const char* name : {"SDL_VIDEO_WAYLAND_WMCLASS", "SDL_VIDEO_X11_WMCLASS"}) {
        if (!IsSet(name))
            ::setenv(name, JW_APP_ID, 1);
    }
    if (!IsSet("DBUS_SESSION_BUS_ADDRESS"))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

const SdlBackendModule* LoadSdlBackend(CString* reason) {
    // Loaded once: the system's loader hands out the same module again.
    const std::string path = ProgramFolder() + SDL_BACKEND_FILE;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        if (reason)
            *reason = CString::FromUtf8(error ? error : path + ": cannot be loaded");
        return nullptr;
    }
    using Entry = const SdlBackendModule* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, SDL_BACKEND_ENTRY));
    if (!entry) {
        if (reason)
            *reason = CString::FromUtf8(path + ": no " + SDL_BACKEND_ENTRY);
        return nullptr;
    }
    return entry();
}

void ShowSdlMessageBox(const CString& text, const CString& caption, std::uint32_t flags) {
    if (const SdlBackendModule* sdl = LoadSdlBackend())
        sdl->showBox(text, caption, flags);
}

const WavePlayerOps* LoadSdlWavePlayer() {
    CString reason;
    const SdlBackendModule* sdl = LoadSdlBackend(&reason);
    if (!sdl) {
        Trace(u"Warning: No sound: %s\n", reason);
        return nullptr;
    }
    return sdl->wavePlayer;
}
