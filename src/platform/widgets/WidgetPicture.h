// A form's widgets drawn without a window (the tests look at them headless).
#pragma once
#include <cstdint>
#include <vector>

class TForm;

namespace headless {
// The form's controls as they would be drawn into a window of that size: 0xRRGGBB pixels, rows
// top to bottom (what a video shows in its panel is not drawn). Empty if SDL cannot draw.
std::vector<uint32_t> PaintWidgets(TForm& form, int width, int height);
}  // namespace headless
