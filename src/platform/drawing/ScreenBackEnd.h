// What the display object needs from the back end that shows it (the SDL window; headless
// nothing is shown), as a table of functions the back end installs at start-up. The surfaces,
// palettes and blits know no window: a flip calls through here, and a table not installed does
// nothing.
#pragma once

class IDirectDraw;

struct ScreenBackEnd {
    // A flip: the primary surface's front buffer is to be shown.
    void (*present)(IDirectDraw& dd) = nullptr;
    // After the present: the flip returns at the frame's time (the window waits for it; headless
    // the manual clock may move a frame on). The game said that many frames after this one show
    // the same picture (IDirectDraw::ExpectUnchangedFrames).
    void (*paceFrame)(int unchangedFramesAhead) = nullptr;
    // FlipToGDISurface: the desktop is to be seen (a message box follows); the next present
    // takes the display back.
    void (*showDesktop)(IDirectDraw& dd) = nullptr;
    // Every surface of `dd` was lost, or `dd` goes: what the back end keeps for it goes too.
    void (*surfacesLost)(IDirectDraw& dd) = nullptr;
    void (*displayGone)(IDirectDraw& dd) = nullptr;
};
void InstallScreenBackEnd(const ScreenBackEnd& backEnd);
const ScreenBackEnd& CurrentScreenBackEnd();
