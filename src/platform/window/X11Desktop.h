// The window on an X server that has no window manager.
#pragma once
#include <SDL.h>

// Moves and sizes the window to `place` (desktop pixels) when no window manager runs on its X
// server, and answers true; with a window manager, or off X11, does nothing and answers false.
bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& place);
// Whether the window is on an X server where a window manager runs (and will frame it).
bool UnderX11WindowManager(SDL_Window* window);
