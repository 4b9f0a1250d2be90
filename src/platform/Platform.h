// Start and stop of the platform layer: window (or none, headless), text and audio libraries.
#pragma once
#include <string>

struct PlatformOptions {
    bool Headless = false;
    // Headless: every Flip advances the manual clock by one 1/60 s frame (soak and replay runs).
    bool FlipAdvancesClock = false;
};

void PlatformInit(const PlatformOptions& options);
void PlatformShutdown();
bool IsHeadless();

// The folder of the running executable.
std::string ExecutableFolder();

// The desktop's size in pixels (headless: 640 x 480 unless set by a test).
int ScreenWidth();
int ScreenHeight();
void SetHeadlessScreenSize(int width, int height);

// The number of colours of the desktop's device context (NUMCOLORS): -1 for a display deeper
// than 8 bits. Headless tests may set it.
int DisplayColorCount();
void SetHeadlessColorCount(int count);
