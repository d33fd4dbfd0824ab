#pragma once

struct SDL_Window;
union SDL_Event;

// The X server connection under the SDL window. Xlib ends the process at once
// when the connection breaks (server gone, xkill) or on any protocol error, so
// that nothing is saved; later calls on the dead connection hang. Watched,
// each of these calls onGone instead, and from then on the screen touches
// neither SDL's video nor Xlib again.
namespace x11 {

// Installs the handlers for the window's display; onGone is called with the
// context. False when the window does not live on X11 (or the build has no
// Xlib); nothing is watched then.
bool WatchConnection(SDL_Window* window, void (*onGone)(void* context), void* context);

// The connection broke: the display must not be used any more.
bool IsConnectionLost();

// The window was destroyed under us (by another client) or the connection broke.
bool IsWindowGone();

// The watched window's size as the X server has it: SDL reports full screen
// as done even when no window manager carried it out. False when nothing is
// watched.
bool WindowSize(int& width, int& height);

// The watched connection's descriptor, for a wait of one's own; -1 when none.
int ConnectionFd();
// Sends what Xlib holds back, before such a wait.
void Flush();
// Waits for the server to have handled every request, so that the errors
// they cause come to the handler here: SDL_Quit puts Xlib's own back, which
// ends the process on a late error (destroying a window another client destroyed).
void Sync();

// Looks at a window-system event (SDL_SYSWMEVENT): another client destroying
// the watched window counts as the window going away.
void OnSystemEvent(const SDL_Event& event);

} // namespace x11
