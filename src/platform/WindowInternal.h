// Inside the platform layer only: the one window of the program and its renderer.
#pragma once
#include <SDL.h>

SDL_Window* MainWindow();       // nullptr when headless
SDL_Renderer* MainRenderer();   // nullptr when headless
