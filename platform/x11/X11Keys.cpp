/*
 * Translates a key symbol by range for letters, digits and function keys, by a small table for the
 * rest, and adds the modifier bits last.
 */
#include "platform/x11/X11Keys.h"

#include "platform/Keys.h"

#include <X11/keysym.h>

#include <utility>

std::uint32_t X11KeyOf(unsigned long sym, bool shift, bool ctrl, bool alt) {
    std::uint32_t code = 0;
    // Letters take the code of their capital: XK_c is 'A' + 2, 'C'. The symbol of a capital
    // matches nothing here and gives 0, hence the unshifted symbol.
    if (sym >= XK_a && sym <= XK_z)
        code = static_cast<std::uint32_t>('A' + (sym - XK_a));
    else if (sym >= XK_0 && sym <= XK_9)
        code = static_cast<std::uint32_t>('0' + (sym - XK_0));
    else if (sym >= XK_F1 && sym <= XK_F12)
        code = VK_F1 + static_cast<std::uint32_t>(sym - XK_F1);
    else {
        static constexpr std::pair<unsigned long, std::uint32_t> NAMED[] = {
            {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},     {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN},
            {XK_Escape, VK_ESCAPE},  {XK_space, VK_SPACE}, {XK_Prior, VK_PRIOR},   {XK_Next, VK_NEXT},
            {XK_End, VK_END},        {XK_Home, VK_HOME},   {XK_Left, VK_LEFT},     {XK_Up, VK_UP},
            {XK_Right, VK_RIGHT},    {XK_Down, VK_DOWN},   {XK_Delete, VK_DELETE},
        };
        for (const auto& [from, to] : NAMED) {
            if (from == sym)
                code = to;
        }
    }
    // Tested before the modifiers go in: an unknown key with Ctrl held must be 0, not a bare
    // modifier bit.
    if (code == 0)
        return 0;
    return code | (shift ? KEYMOD_SHIFT : 0) | (ctrl ? KEYMOD_CTRL : 0) | (alt ? KEYMOD_ALT : 0);
}
