// Inside the platform layer only: the one window of the program and its renderer.
#pragma once
#include <SDL.h>

#include <cstdint>

class TApplication;
class TForm;

SDL_Window* MainWindow();       // nullptr when headless
SDL_Renderer* MainRenderer();   // nullptr when headless

// The application loop's side of the window (all do nothing when headless, except where said).
void PumpWindowEvents(TApplication& app);        // SDL events -> messages
void RepaintWidgetForm(TApplication& app);       // a form with widgets, at most 60 times a second
// Waits for an event or until the timer due at `nextDueMs` (TickCountMs scale). Headless with the
// manual clock, it moves the clock on to that timer instead.
void WaitForInput(TApplication& app, uint64_t nextDueMs);
// True while `form` is the visible form that owns the exclusive display.
bool FormOwnsDisplay(const TForm* form);
// Window pixels -> 640 x 480 display pixels (through the letterbox of the last present).
void WindowToDisplay(int wx, int wy, int* dx, int* dy);
// Where a 640 x 480 picture goes in the window: scaled by the largest factor that fits with
// square pixels, centred between letterbox bars.
SDL_Rect LetterboxRect(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);
// The options PlatformInit was given.
struct PlatformOptions;
const PlatformOptions& ActivePlatformOptions();
// Leaves and retakes full screen around a message box.
void LeaveFullScreen();
void EnterFullScreen();
// Closes every cached font (before TTF_Quit).
void CloseFonts();
// The key's virtual-key code (0 for keys the game has no code for).
uint16_t VirtualKey(SDL_Keycode key);
// Keys and game controllers (InputMapping.cpp): the controller subsystem, and every SDL event of
// the window passed on to the mapping, which posts what it stands for; true when the event is
// the mapping's alone (a key it takes, and the character that key types).
void StartControllers();
void StopControllers();
bool MapWindowInput(TApplication& app, const SDL_Event& e);
// One timestamped line in the file named by BRICKFALL_TRACE, when that is set.
void TraceMoment(const char* what);
