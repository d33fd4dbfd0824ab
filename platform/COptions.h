#pragma once

#include "platform/DeviceProfile.h"
#include "platform/Status.h"

#include <cstdint>
#include <optional>
#include <string>

// The platform's command line. The game itself reads no options.
struct ProgramOptions {
    DeviceProfile device;
    std::int32_t zoom = 0; // 0: the largest that fits the desktop
    std::optional<std::uint32_t> seed;
    bool headless = false;
    std::string script; // "-" for standard input
    std::string trace;  // "-" for standard error
    std::string appDir;
    // The window system: "x11" (Xlib), "sdl", or empty for X11 where it is there, else SDL.
    std::string windowSystem;
    bool help = false;
    bool version = false;
};

// S_OK, or E_INVALIDARG with a one-line reason in error.
HRESULT ParseOptions(int argc, const char* const* argv, ProgramOptions& out, std::string& error);
std::string OptionsHelpText(const std::string& program);
