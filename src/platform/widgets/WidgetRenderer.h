// The renderer the widgets and the intro's film draw with. The window installs its own at
// start-up (headless there is none); a picture of the widgets taken headless lends an
// off-screen one for a moment.
#pragma once

struct SDL_Renderer;

void InstallWindowRenderer(SDL_Renderer* renderer);
// The window's renderer, or nullptr headless.
SDL_Renderer* WindowRenderer();
// Where the widgets draw now: the off-screen renderer while one is lent, else the window's.
SDL_Renderer* WidgetRenderer();
void LendOffscreenWidgetRenderer(SDL_Renderer* renderer);   // nullptr gives it back
