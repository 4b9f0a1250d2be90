// Palette arithmetic: the default ramp, the nearest palette entry, 565 pixels.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Types.h"

// The 3-3-2 ramp a primary surface without a palette shows.
const std::array<PALETTEENTRY, 256>& DefaultPalette();
// The index of the palette entry nearest to (r, g, b); the lowest index among equals.
uint8_t NearestPaletteIndex(const std::array<PALETTEENTRY, 256>& palette, uint8_t r, uint8_t g, uint8_t b);
uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b);
// 565 pixel -> 0x00RRGGBB, with the low bits filled so white stays white (65536 entries).
const uint32_t* Xrgb565Table();
