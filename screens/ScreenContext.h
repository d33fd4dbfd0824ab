#pragma once

#include "platform/Status.h"

#include <cstdint>

class CBoard;
class CDisplay;
class CGraphics;
class CLanguageManager;
class CLayoutCatalogue;
class CMessageQueue;
class CSettings;
class CTileSetCatalogue;
class ISoundSink;
struct ScreenHandover;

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
    const CLayoutCatalogue& layouts;
    const CTileSetCatalogue& tileSets;
    // Null without a window; the options screen reads the screen's rotation from it.
    const CDisplay* display;
    ScreenHandover& handover;
    // Where the screens' workers count as work in flight (null: nowhere).
    CMessageQueue* queue = nullptr;
};
