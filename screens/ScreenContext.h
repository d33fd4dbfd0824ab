#pragma once

#include "platform/Status.h"

#include <cstdint>

class CBoard;
class CGameApp;
class CGraphics;
class CLanguageManager;
class CSettings;
class ISoundSink;

// Where the screens send the commands of their buttons.
class ICommandSink {
public:
    virtual ~ICommandSink() = default;
    virtual HRESULT PostCommand(std::uint32_t code) = 0;
};

// The services a screen works with, handed to it when it is made, so that each
// screen can also be built on its own with stand-ins.
struct ScreenContext {
    CGraphics& graphics;
    const CLanguageManager& language;
    ISoundSink& sound;
    CBoard& board;
    ICommandSink& commands;
    CSettings& settings;

    // The application's own services; commands go through its message queue.
    static ScreenContext FromApp(CGameApp& app);
};
