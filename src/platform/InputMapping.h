// Play without a mouse: the keyboard's arrows and game controllers become the pointer moves,
// clicks and key codes the mouse and the keyboard post, so the game, the journal and the soak see
// only the input they know. Which screen shows (CurrentGameScreen) decides what a key does:
//
//   screen          arrows (and d-pad)                 Space, Enter / A      P
//   play, paused    Left/Right move the pointer x      Space: left click     Pause key
//                   (the paddle); Shift: faster
//   menu            Left/Right move it; Up/Down jump   left click            -
//                   between the items and the settings
//                   switch (slide along the volume bars
//                   when the pointer is on them)
//   table, intro    move the pointer                   left click            -
//   name entry      nothing: every key is typed        nothing (A clicks)    typed
//
// A name entry begun after a controller's input is the letter picker's: there the d-pad and the
// left stick (the direction it is pushed furthest, past the dead zone) post the d-pad's key
// codes (Bindings.h), at once and, held, again after kRepeatDelayFrames, then every
// kRepeatFrames game frames (mapping/ScreenRules.h); the stick moves no pointer there.
//
// Controllers everywhere: the left stick moves the pointer (its deflection sets the speed, past
// a dead zone), the d-pad works as the arrows, A is the left click, B Escape, Start the Pause key,
// Back Home. Pulling out the last controller in play posts the Pause key; a lost life rumbles.
//
// Held keys and sticks move the pointer once a game frame (a flip of the display; on a form the
// display does not own, every 1/60 s); a press moves it at once, so it shows on the next frame.
// A key held down speeds up from one pixel a frame to about the screen's width in a second. In a
// replay the journal alone gives the input: whatever comes in is not mapped.
#pragma once
#include <cstdint>

#include "platform/Bindings.h"

class TApplication;

// What keys and controllers need to know of the game form beyond its screen. The program
// installs the query (like the screen's); without one, or off the game form, the pointer simply
// moves within the form.
struct GameInputFacts {
    int PointerMaxX = 639;          // the game keeps its pointer within 0..PointerMaxX
    int PointerMaxY = 479;
    int PaddleReach = 639;          // play: the largest pointer x that still moves the paddle
    int Lives = 0;                  // one less than before is a lost life
    static constexpr int MaxStops = 5;
    struct Spot {
        int X = 0;
        int Y = 0;
    };
    int StopCount = 0;              // menu: where Up and Down stop, top to bottom
    Spot Stops[MaxStops];
    bool SlidersOpen = false;       // menu: the volume bars show, right of SliderLeft and below
    int SliderLeft = 0;             // SliderTop; there Up and Down slide the pointer
    int SliderTop = 0;
};
void SetGameInputQuery(GameInputFacts (*query)());

// A controller's stick as the mapping knows it (its buttons are in Bindings.h).
enum class PadAxis { LeftX, LeftY };

// The mapping's input: a key (virtual-key code) going down (repeat: the keyboard's auto-repeat)
// or up; controllers by an id of the caller's choice. The window feeds these from SDL's events,
// headless tests through Headless.h. MapKey answers true when the key is the mapping's on this
// screen (the arrows, Shift, Space, Enter off the play-field, P in play): then the key's own
// messages and character are not posted, so the paddle's moves are not held up behind them.
bool MapKey(TApplication& app, uint16_t virtualKey, bool down, bool repeat = false);
void MapPadConnected(TApplication& app, int pad);
void MapPadDisconnected(TApplication& app, int pad);
void MapPadButton(TApplication& app, int pad, PadButton button, bool down);
void MapPadAxis(TApplication& app, int pad, PadAxis axis, int value);   // -32768..32767
// Once a turn of the loop: held keys and sticks move the pointer when a frame has passed, and a
// lost life rumbles.
void StepHeldInput(TApplication& app);
// Whether StepHeldInput has anything to step: a direction held, or a controller in (its sticks and
// repeats are looked at every turn).
bool HeldInputToStep();

// Forgets every held key and controller (a new session, a test).
void ResetInputMapping();
// Rumbles asked for since the start (each lost life with a controller in).
int RumblesRequested();
