// The program's one SDL window and its renderer: opening it full screen or as a window, the
// switch between the two, the window's size kept for the settings, the pointer (window pixels to
// picture pixels and back, hidden over the picture, held inside during play), full screen left
// around a message box, and the desktop's colours.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/core/RunOptions.h"

class TApplication;

// Opens the window and its renderer by the run's options; false with the reason when it cannot.
bool OpenMainWindow(std::string* failure);
// Without a desktop SDL falls back on its window-less drivers; those count only when asked for
// by name (SDL_VIDEODRIVER, as the tests do). False with the reason when no desktop is there.
bool OnADesktop(std::string* failure);
void CloseMainWindow();
// The game's icon on the window, read through the data lookup; without a readable icon file the
// window just has none (one line on stderr names the file).
void SetWindowIcon();

SDL_Window* MainWindow();       // nullptr before it opens
SDL_Renderer* MainRenderer();

// Full screen or a window now; a switch at once (Alt+Enter, F11), remembered for the settings.
DisplayChoice CurrentDisplayChoice();
void SetDisplayChoice(DisplayChoice choice);
// True when the display was switched less than `ms` ago (a window manager moves the focus
// around a switch).
bool SwitchedWithinMs(uint64_t ms);
// The window's size as a plain window (not maximized, not full screen), noted after a change;
// a size larger than the desktop's usable area is noted as the largest that fits.
void NoteWindowSize();
// Full screen or a window, and the window's last size, for the settings; `known` false before
// the player has had a window in this run.
void WindowPlacement(DisplayChoice* display, int* width, int* height, bool* known);

// Leaves and retakes full screen around a message box (nothing when the player chose a window).
void LeaveFullScreen();
void EnterFullScreen();

// A form with widgets is painted again at most this often, and at once after a change of size,
// placement or display.
constexpr uint64_t kWidgetRepaintIntervalMs = 1000 / 60;
void RepaintWidgetsAtOnce();
// True when a repaint is due at `nowMs`; then the time is taken as the last repaint.
bool TakeWidgetRepaint(uint64_t nowMs);

// Window pixels -> pixels of the 640 x 480 picture, held to its edges; answers whether the point
// lies on the picture (not on the bars), and remembers that for the system pointer.
bool WindowToDisplay(int wx, int wy, int* dx, int* dy);
// The other way: the window point in the middle of a 640 x 480 picture pixel.
void DisplayToWindow(int dx, int dy, int* wx, int* wy);
// The system pointer to a picture pixel (a key or a stick moved it).
void WarpSystemPointer(int dx, int dy);
// The system pointer hidden over a form that draws its own, held inside the window in play.
void UpdatePointer(TApplication& app);

// NUMCOLORS of the desktop: -1 deeper than 8 bits; false when SDL cannot say.
bool DesktopColorCount(int* count);
