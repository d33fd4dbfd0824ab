/*
 * Translates key names into key numbers and key numbers into typed characters, using constant
 * tables and no shared state. A name is put in lower case and loses its modifiers from the front
 * before the rest is looked up, so the tables must stay in lower case.
 */
#include "platform/Keys.h"

#include <cctype>
#include <string>

namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t code;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"backspace", VK_BACK}, {"tab", VK_TAB},     {"return", VK_RETURN}, {"enter", VK_RETURN},
    {"escape", VK_ESCAPE},  {"esc", VK_ESCAPE},  {"space", VK_SPACE},   {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},  {"end", VK_END},     {"home", VK_HOME},     {"left", VK_LEFT},
    {"up", VK_UP},          {"right", VK_RIGHT}, {"down", VK_DOWN},     {"delete", VK_DELETE},
};

struct Modifier {
    std::string_view name;
    std::uint32_t bit;
};

constexpr Modifier MODIFIERS[] = {{"ctrl", KEYMOD_CTRL}, {"shift", KEYMOD_SHIFT}, {"alt", KEYMOD_ALT}};

bool ParseKey(const std::string& name, std::uint32_t& code) {
    // Comes before the function keys, so a lone "f" is the letter. The code is the capital letter
    // or the digit itself.
    if (name.size() == 1 && (std::isalpha(static_cast<unsigned char>(name[0])) ||
                             std::isdigit(static_cast<unsigned char>(name[0])))) {
        code = static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    for (const NamedKey& k : NAMED_KEYS) {
        if (k.name == name) {
            code = k.code;
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'f') {
        const std::string digits = name.substr(1);
        // At most two digits keep stoi in range, and a leading zero is refused. "f12" gives 0x70 +
        // 11 = 0x7B, while "f0", "f01" and "f13" are no keys.
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2 &&
            digits[0] != '0') {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 12) {
                code = VK_F1 + static_cast<std::uint32_t>(n - 1);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool ParseKeyName(std::string_view name, std::uint32_t& key) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::uint32_t modifiers = 0;
    for (;;) {
        const auto plus = lower.find('+');
        // A lone "+" or one at the end names no key.
        if (plus == std::string::npos)
            break;
        const std::string part = lower.substr(0, plus);
        bool known = false;
        for (const Modifier& m : MODIFIERS) {
            // A modifier given twice does not match again, so "ctrl+ctrl+z" fails as a whole.
            if (m.name == part && !(modifiers & m.bit)) {
                modifiers |= m.bit;
                known = true;
            }
        }
        if (!known)
            return false;
        lower.erase(0, plus + 1);
    }
    std::uint32_t code = 0;
    if (!ParseKey(lower, code))
        return false;
    // Written only on success, so a bad name leaves the caller's key untouched. "ctrl+shift+z"
    // gives 0x5A | 0x20000 | 0x10000 = 0x3005A.
    key = code | modifiers;
    return true;
}

char16_t KeyCharacter(std::uint32_t key) {
    const std::uint32_t code = KeyCode(key);
    // Tested before the modifiers, because these two keys give their character even with Ctrl or
    // Alt held.
    if (code == VK_RETURN || code == VK_BACK)
        return static_cast<char16_t>(code);
    if (KeyModifiers(key) & (KEYMOD_CTRL | KEYMOD_ALT))
        return 0;
    const bool shift = (KeyModifiers(key) & KEYMOD_SHIFT) != 0;
    if (code >= 'A' && code <= 'Z')
        return static_cast<char16_t>(shift ? code : code - 'A' + 'a');
    if (code >= '0' && code <= '9') {
        static constexpr std::string_view SHIFTED = ")!@#$%^&*(";
        // The table is indexed by digit, so Shift with 1 takes the entry at 1, "!".
        return static_cast<char16_t>(shift ? SHIFTED[code - '0'] : code);
    }
    if (code == VK_SPACE)
        return u' ';
    return 0;
}
