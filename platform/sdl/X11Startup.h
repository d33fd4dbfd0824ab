#pragma once

struct SDL_Window;

// The desktop's startup notification on X11: a launcher that starts the game
// with DESKTOP_STARTUP_ID shows it as starting (a spinning pointer, a busy
// entry) until the game says that its window is up.
namespace x11 {

// Takes the launch's id out of the environment, so that nothing started from
// here inherits it, and names it on the window before the window is mapped,
// so that the window manager ties the window to the launch.
void AdoptStartupId(SDL_Window* window);

// The window shows: ends the launch. Nothing without an id, or once it ended.
void CompleteStartup(SDL_Window* window);

// At the end of the program: a launch that no window ended (this start gave
// way to a running one, or could not open its window) ends now, on a
// connection of its own.
void EndStartup();

} // namespace x11
