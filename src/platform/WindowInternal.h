// Inside the platform layer only: the one window of the program and its renderer.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/Platform.h"
#include "platform/Presentation.h"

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
// Window pixels -> pixels of the 640 x 480 picture, held to its edges; answers whether the point
// lies on the picture (not on the bars).
bool WindowToDisplay(int wx, int wy, int* dx, int* dy);
// The other way: the window point in the middle of a 640 x 480 picture pixel.
void DisplayToWindow(int dx, int dy, int* wx, int* wy);
// The options PlatformInit was given.
const PlatformOptions& ActivePlatformOptions();
// Leaves and retakes full screen around a message box (nothing when the player chose a window).
void LeaveFullScreen();
void EnterFullScreen();
// Full screen or a window at once (Alt+Enter, F11).
void SetDisplayChoice(DisplayChoice choice);

// Presentation (Presentation.cpp): the 640 x 480 picture into the window.
// Shows a 640 x 480 texture by the scaling mode between black bars and presents it. Rows
// first..end-1 changed since the same texture was last shown; `redraw` asks for all of it.
void PresentPicture(SDL_Texture* picture, int firstChangedRow, int endChangedRow, bool redraw);
// The render target a form with widgets paints its 640 x 480 picture into.
SDL_Texture* WidgetCanvas();
// Where the picture lies in the renderer's output now.
PictureRect CurrentPlacement();
// Render targets lost their pixels (the renderer says so); they are made again when next used.
void ForgetRenderTargets();
// Before the renderer is destroyed.
void ReleasePresentation();
// Vertical sync or the schedule, for the monitor the window is on now.
void ChoosePacingForWindow();
bool PresentsWithVsync();
// After a present: waits for the frame's time.
void PaceWindowFrame();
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
