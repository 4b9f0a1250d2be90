// Start and stop of the platform layer: window (or none, headless), text and audio libraries.
#pragma once
#include <string>

#include "platform/Bindings.h"

// How the real window shows the game's one 640 x 480 picture.
enum class DisplayChoice { FullScreen, Window };
enum class ScaleMode { Sharp, Pixel, Smooth };
enum class VsyncMode { Auto, On, Off };
// What losing the focus or being minimised in full screen does: end the program, or pause the
// game as the window does.
enum class FocusLossChoice { Quit, Pause };

struct PlatformOptions {
    bool Headless = false;
    // Headless: every Flip advances the manual clock by one 1/60 s frame (soak and replay runs).
    bool FlipAdvancesClock = false;

    // The real window. A window size of 0 x 0 lets the platform choose (the largest whole
    // multiple of 640 x 480 that fits the desktop).
    DisplayChoice Display = DisplayChoice::FullScreen;
    int WindowWidth = 0;
    int WindowHeight = 0;
    ScaleMode Scale = ScaleMode::Sharp;
    VsyncMode Vsync = VsyncMode::Auto;

    // Keyboard and controller play: paddle speed of the arrow keys (percent of the normal
    // speed-up) and the controller sticks' dead zone (0 to 32767).
    int KeyboardPaddleSpeed = 100;
    int ControllerDeadZone = 8000;
    InputBindings Bindings = DefaultBindings();
    FocusLossChoice FocusLoss = FocusLossChoice::Quit;
};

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

// What the game is showing, for the platform's own input and window handling (pointer capture,
// pause on lost focus, keys and controllers). The program installs the query; the platform never
// reads the game's state itself. Without a query the answer is GameScreen::Other.
enum class GameScreen { Intro, Menu, Play, Paused, Table, NameEntry, Other };
void SetGameScreenQuery(GameScreen (*query)());
GameScreen CurrentGameScreen();
