// SDL's key codes into virtual-key codes.
#pragma once
#include <SDL.h>

#include <cstdint>

// The key's virtual-key code (0 for keys the game has no code for).
uint16_t VirtualKey(SDL_Keycode key);
