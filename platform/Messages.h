#pragma once

#include <cstdint>

// Window messages of the program's own message queue. The numbers are those of
// the handheld platform, so that code above the platform reads as it did there.

// One main window exists; 0 names no window (thread messages, timers without a window).
using WindowId = std::uint32_t;
constexpr WindowId NO_WINDOW = 0;
constexpr WindowId MAIN_WINDOW = 1;

constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_SETTINGCHANGE = 0x001A;
constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
// A desktop key went down: wParam is the key with its modifiers (platform/Keys.h).
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_TIMER = 0x0113;
// The system's own timer (the caret's blink); the loop treats it like WM_PAINT.
constexpr std::uint32_t WM_SYSTIMER = 0x0118;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
// The desktop's mouse wheel turned: wParam is the signed number of notches
// (MakeWheelParam; positive away from the player: up), lParam the pointer's
// physical point as the stylus messages carry it.
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_USER = 0x0400;

// The application's private messages.
constexpr std::uint32_t WM_PRESENT_FRAME = WM_USER + 1; // 1025
constexpr std::uint32_t WM_RENDER_FRAME = WM_USER + 2;  // 1026
constexpr std::uint32_t WM_POST_COMMAND = WM_USER + 4;  // 1028
// Another start of the program asked this one to bring its window forward.
constexpr std::uint32_t WM_RAISE_WINDOW = WM_USER + 16;

// wParam of WM_ACTIVATE.
constexpr std::uintptr_t WA_INACTIVE = 0;
constexpr std::uintptr_t WA_ACTIVE = 1;
constexpr std::uintptr_t WA_CLICKACTIVE = 2;

// Called for the ticks of a timer that was given one, with the context it was
// set with, the timer's id and the tick's time.
using TimerProc = void (*)(void* context, WindowId window, std::uint32_t message, std::uintptr_t id,
                           std::uint32_t time);

struct Message {
    WindowId window = NO_WINDOW;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;
    TimerProc timerProc = nullptr; // WM_TIMER of a timer with a procedure
    void* timerContext = nullptr;
};

// Packs client coordinates the way stylus messages carry them: x in the low 16 bits, y in the high.
constexpr std::intptr_t MakePointParam(std::int32_t x, std::int32_t y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(x) & 0xFFFFu) |
                                      ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr std::int32_t PointParamX(std::intptr_t lParam) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam) & 0xFFFFu);
}
constexpr std::int32_t PointParamY(std::intptr_t lParam) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFFu);
}

// The notches of WM_MOUSEWHEEL, carried in wParam with their sign.
constexpr std::uintptr_t MakeWheelParam(std::int32_t notches) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(notches));
}
constexpr std::int32_t WheelParamNotches(std::uintptr_t wParam) {
    return static_cast<std::int32_t>(static_cast<std::intptr_t>(wParam));
}
