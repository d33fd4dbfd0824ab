#pragma once

#include "platform/CWindowScreen.h"

#include <cstdint>

// The desktop window through SDL, and SDL's start and end around it.
class CSdlScreen : public CWindowScreen {
public:
    // zoom 0 picks the largest that fits the desktop.
    explicit CSdlScreen(std::int32_t zoom = 0);

    // Starts SDL's video; false (with SDL's reason) when there is no display.
    static bool InitVideo(CString& reason);
    static void Shutdown();

    // The SDL box for start-up messages.
    static void ShowBox(const CString& text, const CString& caption, std::uint32_t flags);
};
