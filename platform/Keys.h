#pragma once

#include <cstdint>
#include <string_view>

// The keys of a desktop keyboard as WM_KEYDOWN carries them: the key's number
// in the low 16 bits, the handheld platform's virtual-key numbers (letters and
// digits are their capital ASCII codes), and the modifiers held in the bits
// above.
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_RETURN = 0x0D;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;
constexpr std::uint32_t VK_NEXT = 0x22;
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_DELETE = 0x2E;
constexpr std::uint32_t VK_F1 = 0x70; // F1 to F12 follow in order
constexpr std::uint32_t VK_F12 = 0x7B;

constexpr std::uint32_t KEY_CODE_MASK = 0xFFFF;
constexpr std::uint32_t KEYMOD_SHIFT = 1u << 16;
constexpr std::uint32_t KEYMOD_CTRL = 1u << 17;
constexpr std::uint32_t KEYMOD_ALT = 1u << 18;

constexpr std::uint32_t KeyCode(std::uint32_t key) {
    return key & KEY_CODE_MASK;
}
constexpr std::uint32_t KeyModifiers(std::uint32_t key) {
    return key & ~KEY_CODE_MASK;
}

// A key as scripts name it: "left", "return", "f1", "z", "ctrl+z",
// "ctrl+shift+z" (modifiers ctrl, shift and alt before the key, any case).
// False for a name that is not one.
bool ParseKeyName(std::string_view name, std::uint32_t& key);

// The character the window sends after the key, as the desktop's text input
// (a US layout) types it: 13 for Return and 8 for Backspace whatever is held,
// a letter, digit or space while neither Ctrl nor Alt is held; 0 for none.
char16_t KeyCharacter(std::uint32_t key);
