// SDL's events into messages, and the window's turn of the message loop (installed as the
// loop's back end by window/WindowBackEnd.cpp).
#pragma once
#include <SDL.h>

#include <cstdint>

class TApplication;

// Held keys and sticks stepped, then every waiting SDL event into messages, then the pointer.
void PumpWindowEvents(TApplication& app);
// A form with widgets paints its 640 x 480 picture, which is then shown like the game's.
void RepaintWidgetForm(TApplication& app);
// Waits for an event or until the timer due at `nextDueMs` (TickCountMs scale).
void WaitForWindowInput(TApplication& app, uint64_t nextDueMs);
// A new window starts with nothing waiting.
void ForgetWindowEvents();
