// 256-colour palettes shared by several pictures, and the mapping of pictures onto them.
// Index 0 is black and means "transparent" to the game; visible pixels never take it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Art.h"

namespace mk {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Palette {
    std::array<Rgb, 256> c{};
    int count = 1;   // entries in use; the rest stay black
};

struct PaletteSource {
    const Picture* picture;
    double weight;   // how much its colours count against the others
};

// Colours that keep dark visible pixels away from index 0 under any of the game's palettes.
extern const std::vector<Rgb> kDarkGuards;

// Index 0 black, then `fixed` exactly, then up to 255 - fixed colours chosen by libimagequant
// from one histogram of every opaque pixel of the sources.
Palette BuildPalette(const std::vector<PaletteSource>& sources, const std::vector<Rgb>& fixed);

// Each opaque pixel takes the nearest colour among 1..count-1 (error diffusion by `dither`,
// 0 none, 1 full); transparent pixels take 0.
std::vector<uint8_t> Remap(const Picture& p, const Palette& pal, double dither);

// Raises every visible pixel to a floor so that no sprite colour reads as the colour key.
void LiftDarkPixels(Picture& p, int floor);

}  // namespace mk
