// What keys and a controller's buttons mean on each screen, and how fast held ones move the
// pointer: the rules of the key and controller mapping (mapping/InputMapping.cpp), with no state.
#pragma once
#include <cstdint>

#include "platform/core/ScreenQuery.h"

namespace inputrules {
// Motion is counted in 1/256 pixel, so slow speeds still add up to whole pixels.
constexpr int kSubpixels = 256;
constexpr int kFineStep = kSubpixels;            // the first step of a key: one pixel
constexpr int kKeyTopSpeed = 14 * kSubpixels;    // per frame at 100 %: ~640 pixels in the first second
constexpr int kRampFrames = 24;                  // frames from the fine step to the top speed
constexpr int kShiftFactor = 2;
constexpr int kStickTopSpeed = 14 * kSubpixels;  // per frame, the stick pushed all the way
constexpr int kAxisMax = 32767;
// On the letter picker a held d-pad direction or stick repeats its move: the first at once, the
// next after a delay, then at a steady rate (frames of the game's clock).
constexpr int kRepeatDelayFrames = 20;
constexpr int kRepeatFrames = 5;

enum Direction { Left, Right, Up, Down, DirectionCount };

// The game form shows a screen of its own; the intro is a form with widgets.
bool OnGameForm(GameScreen s);
bool InPlay(GameScreen s);
// Keys the mapping takes on this screen (none while a name is typed, or on the options screen).
bool KeysMapped(GameScreen s);
// Screens that take a controller's buttons as key codes of their own (the rows, the letter
// picker of a name entry begun by controller).
bool ButtonsAsKeys(GameScreen s, bool nameByController);
// The letter picker: its d-pad and its stick post the d-pad's key codes, repeated while held.
bool OnLetterPicker(GameScreen s, bool nameByController);
bool IsDpadButton(int button);
// The d-pad key code the stick stands for on the letter picker: the direction of its larger
// deflection past the dead zone, NoKey inside it.
uint16_t StickDpadKey(int x, int y);
// The arrow keys' directions (DirectionCount for any other key).
Direction DirectionOfKey(uint16_t key);
int DirectionSign(Direction d);

// The key curve: from the fine step, growing with the square of the frames held, to the top
// speed, which the player's setting scales and Shift doubles (subpixels a frame).
int KeySpeed(int steps, bool shift);
// The stick past its dead zone: at least a pixel a frame, up to the top speed with the square of
// the deflection, so small pushes place the paddle finely.
int StickSpeed(int value);

// What a button's press does on a screen: moves like a direction, clicks, or posts a key code.
struct ButtonRole {
    enum Kind { Nothing, Direction, Click, Key } kind = Nothing;
    inputrules::Direction direction = Left;
    uint16_t key = 0;
};
ButtonRole RoleOf(GameScreen s, bool nameByController, int button);
}  // namespace inputrules
