#pragma once

#include "platform/CString.h"
#include "platform/IScreen.h"
#include "platform/MessageBox.h"
#include "platform/WavePlayer.h"

#include <functional>
#include <memory>
#include <string>

// What the program needs of a desktop window backend; the headless screen
// needs none of this.
struct WindowBackend {
    // Starts the backend ("x11", "sdl", or empty for the desktop's own);
    // false with a reason when there is no display.
    std::function<bool(const std::string& choice, CString& reason)> init;
    std::function<std::unique_ptr<IScreen>(std::int32_t zoom)> createScreen;
    MessageBoxHandler messageBox = nullptr;
    const WavePlayerOps* wavePlayer = nullptr;
};

// Exit statuses of the program.
constexpr int EXIT_OK = 0;
constexpr int EXIT_ANOTHER_INSTANCE = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_START_FAILED = 3;

// The whole program: options, then the entry sequence. Returns the exit status.
int RunProgram(int argc, const char* const* argv, const WindowBackend& backend);
