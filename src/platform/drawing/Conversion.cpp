// The front buffer's pixels as the window shows them: palette indices through the palette, or
// 565 pixels widened, into 0x00RRGGBB.
#include <cstddef>

#include "platform/Display.h"
#include "platform/drawing/Colours.h"

namespace {
// Turns a rectangle of surface pixels into window pixels by table lookup. ConvertAreaToXrgb picks
// the pixel type and table by the surface's depth, and ConvertThrough runs the loop; ConvertToXrgb
// passes the whole surface. Nothing is clipped, so the area must lie inside both the surface and
// the output.
template <typename Pixel>
void ConvertThrough(const IDirectDrawSurface& surface, const uint32_t* lut, const TRect& area, uint32_t* out,
                    int outPitch) {
    for (int y = area.Top; y < area.Bottom; ++y) {
        const auto* s = reinterpret_cast<const Pixel*>(surface.Bits() + ptrdiff_t(y) * surface.Pitch());
        // outPitch counts 32-bit pixels, while the surface's pitch counts bytes. The area keeps
        // its coordinates in the output.
        uint32_t* d = out + ptrdiff_t(y) * outPitch;
        for (int x = area.Left; x < area.Right; ++x) d[x] = lut[s[x]];
    }
}
}  // namespace

void ConvertAreaToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette,
                       const TRect& area, uint32_t* out, int outPitch) {
    if (surface.BitsPerPixel() != 8) {
        ConvertThrough<uint16_t>(surface, Xrgb565Table(), area, out, outPitch);
        return;
    }
    // Built anew on each call, so a changed palette takes effect.
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette[size_t(i)];
        lut[i] = (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
    }
    ConvertThrough<uint8_t>(surface, lut, area, out, outPitch);
}

void ConvertToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette,
                   uint32_t* out, int outPitch) {
    ConvertAreaToXrgb(surface, palette, Rect(0, 0, surface.Width(), surface.Height()), out, outPitch);
}
