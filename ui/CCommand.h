#pragma once

#include <cstdint>

// A request to the application, posted by a screen or the loading thread and
// executed on the UI thread after the poster's handler has returned.
struct CCommand {
    static constexpr std::uint32_t KIND = 256;

    std::uint32_t reserved = 0;
    std::uint32_t kind = KIND;
    std::uint32_t code = 0;
};

// Command codes.
enum CommandCode : std::uint32_t {
    CMD_LOAD_FAILED = 101,
    CMD_MAIN_MENU = 102,
    CMD_CONTINUE_GAME = 103,
    CMD_NEW_GAME = 104,
    CMD_OPTIONS = 105,
    CMD_TOP_SCORES = 106,
    CMD_EXIT = 107,
    CMD_HELP = 108,
    CMD_ORIENTATION_0 = 109,
    CMD_ORIENTATION_90 = 110,
    CMD_ORIENTATION_270 = 111,
    CMD_START_LOADING = 113,
    // Beyond the handheld's codes: watch the top score named in the screens'
    // handover; the game screen's solver has an answer; the menu's new game
    // has been dealt.
    CMD_REPLAY = 114,
    CMD_SOLVER_ANSWER = 130,
    CMD_DEAL_DONE = 131,
    // The options screen's tile-set list has rows to show, or has been read through.
    CMD_TILESETS_READ = 132,
};

// Module ids.
enum ModuleId : std::uint32_t {
    MODULE_INTRO = 1,
    MODULE_MENU = 3,
    MODULE_GAME = 4,
    MODULE_OPTIONS = 5,
    MODULE_SCORES = 6,
    MODULE_HELP = 7,
    MODULE_REPLAY = 8,
};
