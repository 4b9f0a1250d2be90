// Start and stop of the platform layer: the one place that chooses the back end (the SDL window,
// or headless for tests and replays), and what the forms ask of the screen they are shown on.
#pragma once
#include <string>

#include "core/RunOptions.h"
#include "core/ScreenQuery.h"

// False when the window cannot be opened (no display, a display that refuses, no renderer for
// it); WindowFailure() then says why. Headless never fails.
bool PlatformInit(const PlatformOptions& options);
const std::string& WindowFailure();
void PlatformShutdown();
bool IsHeadless();

// Full screen or a window now, and the window's last size (as a plain, not maximized window),
// for the settings to keep. Before the player has had a window, the size is the one the options
// asked for (0 x 0: the platform's choice).
void CurrentWindowPlacement(DisplayChoice* display, int* width, int* height);

// The player changed options during the run (the options screen): full screen or a window, the
// scaling and the vsync apply at once; the paddle speed, the dead zone, what leaving the full
// screen does and the input order, from the next input on (the order not while a journal runs:
// it keeps the order it was started with). The window's size and the back end stay as they are.
void ApplyPlayerOptions(const PlatformOptions& changed);

// The window takes the game's icon from the data files; called once the game's folders are
// entered (the window opens before). Headless, nothing.
void ShowGameIcon();

// The folder of the running executable.
std::string ExecutableFolder();

// The screen the forms see: in the real window the one logical 640 x 480 screen, whatever the
// desktop's size (headless: 640 x 480 unless set by a test).
int ScreenWidth();
int ScreenHeight();
void SetHeadlessScreenSize(int width, int height);

// The number of colours of the desktop's device context (NUMCOLORS): -1 for a display deeper
// than 8 bits. Headless tests may set it.
int DisplayColorCount();
void SetHeadlessColorCount(int count);
