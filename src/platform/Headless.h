// Driving the headless platform from tests: input goes into the application's queue as the
// window would deliver it. Pointer positions are game-display pixels (640 x 480) while the
// display is in exclusive mode, else form pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "Forms.h"

namespace headless {
void MouseMove(int x, int y);
void MouseDown(TMouseButton button);              // at the last pointer position
void MouseUp(TMouseButton button);                // left button: followed by a Click message
void Click();                                     // left press and release
void KeyDown(uint16_t virtualKey);                // Backspace, Enter and Escape also type 8/13/27
void TypeChar(char windows1251Char);
void CloseWindow();                               // window manager close / Alt+F4
// The form's controls as they would be drawn into a window of that size: 0xRRGGBB pixels, rows
// top to bottom (what a video shows in its panel is not drawn). Empty if SDL cannot draw.
std::vector<uint32_t> PaintWidgets(TForm& form, int width, int height);
}  // namespace headless
