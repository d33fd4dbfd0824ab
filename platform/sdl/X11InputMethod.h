#pragma once

// Typed text with the locale's compose table (dead keys and compose sequences
// for typed names), without reading the table at every start: SDL opens its
// input method as its video starts, and libX11's local method parses the
// table, some 6000 lines, each time (a cache helps only users other than
// root, from their second start). With the local method, SDL's is opened
// with an empty table; the first dead key or compose key opens a second
// method that has the table, on the key's window, and SDL's lookups of typed
// text go to it from then on. A table the user named (XCOMPOSEFILE) and an
// input method server (XMODIFIERS) are left as they are.
namespace x11 {

// Before SDL's video starts: whether the table waits for the first dead key.
bool DeferComposeTable();
// Closes the method opened for the table, before the window goes.
void CloseInputMethod();

} // namespace x11
