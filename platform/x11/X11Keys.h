#pragma once

#include <cstdint>

// The key of an X key symbol (the key's own, unshifted) as WM_KEYDOWN carries
// it, with the modifiers held; 0 for a key the program has no number for.
// Apart from Xlib's headers, whose KeyCode type would hide the program's.
std::uint32_t X11KeyOf(unsigned long sym, bool shift, bool ctrl, bool alt);
