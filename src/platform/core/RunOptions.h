// The run's options as start-up was given them: which back end, and how the real window shows
// the game's one 640 x 480 picture. Every folder may read them; only start-up sets them.
#pragma once

enum class DisplayChoice { FullScreen, Window };
enum class ScaleMode { Sharp, Pixel, Smooth };
enum class VsyncMode { Auto, On, Off };
// What minimising the full screen, or losing its focus, does in play: end the program, or pause
// the game as a window does.
enum class FocusLossChoice { Quit, Pause };
// When a pointer move, a button or a key reaches the game: after the frame the loop runs for it
// (the game's own loop, so it shows a frame later), or before it (it shows in the next frame).
// Journals keep the order by its value.
enum class InputOrder { AfterFrame = 0, BeforeFrame = 1 };

// The bounds of the keyboard's paddle speed (percent) and of the sticks' dead zone.
constexpr int MinKeyboardPaddleSpeed = 25;
constexpr int MaxKeyboardPaddleSpeed = 400;
constexpr int MaxControllerDeadZone = 32767;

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
    FocusLossChoice FocusLoss = FocusLossChoice::Quit;
    InputOrder Order = InputOrder::AfterFrame;
};

// The options PlatformInit was given (the defaults before it ran).
const PlatformOptions& ActivePlatformOptions();
void SetActivePlatformOptions(const PlatformOptions& options);
