// Palette arithmetic shared by the display, the bitmaps and the text: the default ramp, the
// nearest palette entry, 565 pixels and their 0x00RRGGBB values.
#include "platform/drawing/Colours.h"

#include <climits>
#include <cstddef>
#include <vector>

namespace {
std::array<PALETTEENTRY, 256> MakeRamp() {
    std::array<PALETTEENTRY, 256> ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp[size_t(i)].peRed = uint8_t((i >> 5) * 255 / 7);
        ramp[size_t(i)].peGreen = uint8_t(((i >> 2) & 7) * 255 / 7);
        ramp[size_t(i)].peBlue = uint8_t((i & 3) * 255 / 3);
    }
    return ramp;
}
}  // namespace

const std::array<PALETTEENTRY, 256>& DefaultPalette() {
    static const std::array<PALETTEENTRY, 256> ramp = MakeRamp();
    return ramp;
}

uint8_t NearestPaletteIndex(const std::array<PALETTEENTRY, 256>& palette, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette[size_t(i)];
        int dr = int(e.peRed) - r, dg = int(e.peGreen) - g, db = int(e.peBlue) - b;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return uint8_t(best);
}

uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// 565 -> 0x00RRGGBB, with the low bits filled so white stays white.
const uint32_t* Xrgb565Table() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(65536);
        for (uint32_t v = 0; v < 65536; ++v) {
            uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            t[v] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
        return t;
    }();
    return table.data();
}
