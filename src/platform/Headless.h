// Driving the headless platform from tests (headless/InputDriver.cpp): input goes into the application's queue as the
// window would deliver it. Pointer positions are game-display pixels (640 x 480) while the
// display is in exclusive mode, else form pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "Forms.h"
#include "InputMapping.h"
#include "widgets/WidgetPicture.h"

namespace headless {
void MouseMove(int x, int y);
void MouseDown(TMouseButton button);              // at the last pointer position
void MouseUp(TMouseButton button);                // left button: followed by a Click message
void Click();                                     // left press and release
void Wheel(int notches);                          // the wheel turned, up when positive, at the pointer
void KeyDown(uint16_t virtualKey);                // Backspace, Enter and Escape also type 8/13/27
void TypeChar(char windows1251Char);
void CloseWindow(bool ending = false);            // window manager close / Alt+F4; ending: SIGTERM, SIGINT

// A key of the keyboard as the window gives it: what the key and controller mapping makes of it,
// or, for a key the mapping does not take, its messages (as KeyDown above). Characters are typed
// separately (TypeChar).
void PressKey(uint16_t virtualKey);
void RepeatKey(uint16_t virtualKey);              // the keyboard's auto-repeat while held
void ReleaseKey(uint16_t virtualKey);
// A game controller (any id) plugged in, pulled out, its buttons and its left stick.
void PlugController(int pad);
void UnplugController(int pad);
void ControllerButton(int pad, PadButton button, bool down);
void ControllerStick(int pad, PadAxis axis, int value);
}  // namespace headless
