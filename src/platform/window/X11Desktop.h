// The window on an X server that has no window manager.
#pragma once
#include <SDL.h>

// Moves and sizes the window to `place` (desktop pixels) when no window manager runs on its X
// server, and answers true; with a window manager, or off X11, does nothing and answers false.
bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& place);
// Whether the window is on an X server where a window manager runs (and will frame it).
bool UnderX11WindowManager(SDL_Window* window);

// The window manager's close request for `window`, watched for from a thread of its own while
// the program's thread waits in a message box (which takes no events of the window meanwhile):
// `onClose` is called from that thread when the request comes. Off X11 it watches nothing.
class CloseRequestWatch {
public:
    CloseRequestWatch(SDL_Window* window, void (*onClose)());
    ~CloseRequestWatch();
    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

private:
    SDL_Thread* thread_ = nullptr;
    SDL_atomic_t stop_{};
};
