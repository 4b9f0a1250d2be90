// Keys and game controllers from SDL's events into the mapping (mapping/InputMapping.cpp).
#pragma once
#include <SDL.h>

class TApplication;

// The controller subsystem, and every open controller closed.
void StartControllers();
void StopControllers();
// Every SDL event of the window passed on to the mapping, which posts what it stands for; true
// when the event is the mapping's alone (a key it takes, and the character that key types).
bool MapWindowInput(TApplication& app, const SDL_Event& e);
// Every open controller rumbles (a lost life).
void RumbleControllers();
