// Drawing the 640 x 480 picture into the window: scaled by the mode between black bars,
// presented, and paced by vertical sync or the 60 Hz schedule.
#pragma once
#include <SDL.h>

#include "platform/Presentation.h"

class GamePicture;
struct PictureChanges;

// The window and renderer the picture goes to, once they are open (nullptr, nullptr when they
// close).
void AttachPresentation(SDL_Window* window, SDL_Renderer* renderer);
// Shows a 640 x 480 texture by the scaling mode between black bars and presents it. Rows
// first..end-1 changed since the same texture was last shown; `redraw` asks for all of it.
void PresentPicture(SDL_Texture* picture, int firstChangedRow, int endChangedRow, bool redraw);
// Shows the game's picture, whose `changes` since the last frame GamePicture::Take answered; where
// the renderer draws in memory only what they cover is drawn and sent.
void PresentGamePicture(GamePicture& picture, const PictureChanges& changes, bool redraw);
// Whatever the window showed was spoilt (exposed, restored, resized): the next frame is drawn whole.
void ForgetWindowPicture();
// The render target a form with widgets paints its 640 x 480 picture into.
SDL_Texture* WidgetCanvas();
// The usable area of the window's desktop, which bounds the sharp enlargement of a window larger
// than it (empty: unknown).
void SetUsableDesktop(const DesktopRect& usable);
// Where the picture lies in the renderer's output now.
PictureRect CurrentPlacement();
// Render targets lost their pixels (the renderer says so); they are made again when next used.
void ForgetRenderTargets();
// Before the renderer is destroyed.
void ReleasePresentation();
// Vertical sync or the schedule, for the monitor the window is on now.
void ChoosePacingForWindow();
bool PresentsWithVsync();
// Pictures sent to the window so far (presents and surface updates; on X each is sent to the
// server): a frame that changed nothing adds none.
uint64_t WindowPresents();
// After a present: waits for the frame's time. When the game said the frames after this one show
// the same picture, it waits for the window's first event instead, up to the time the picture
// changes (half a second at most, never past a timer's time): the frames that wait went past are
// owed and run next, back to back, without taking input, so each message still reaches the frame
// it would have reached and only the pictures nobody could tell apart go unpaced.
void PaceWindowFrame(int unchangedFramesAhead);
// Whether owed frames are being run now: the window's events wait for the frame after them.
bool CatchingUpStillFrames();
// Sleeping through still frames is on unless turned off (tests compare the two).
void SleepThroughStillFrames(bool allowed);
// Times the pacing slept or waited so far: each one a wake-up of the program.
uint64_t PacingWakeUps();

// The clock frames are paced by: the time in nanoseconds, an absolute sleep, and a wait until a
// time that ends early, answering true, when the window has an event. Tests give their own;
// nullptr gives back the real one.
struct PacingClock {
    uint64_t (*now)();
    void (*sleepUntil)(uint64_t when);
    bool (*waitForEvent)(uint64_t until);
};
void UsePacingClock(const PacingClock* clock);
