#pragma once

namespace x11 {

// Xlib keeps a parsed copy of the locale's compose table (a text file of some
// 6000 lines) in XCOMPOSECACHE: ours, below the user's cache folder, unless
// the user named one (Xlib uses no cache for root). Before any thread runs:
// it sets the environment.
void UseComposeCache();

} // namespace x11
