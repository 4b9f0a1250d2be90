// Text (SDL_ttf, solid glyphs) and filled rectangles on the surface behind a device context, in
// the surface's pixel values.
#include "platform/drawing/DeviceContext.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/Display.h"
#include "platform/drawing/Fonts.h"

namespace {
// Draws rectangles and text into a surface's memory and measures text. SurfaceColour turns a
// colour into a pixel value through the display object, or without one through 565 or the default
// ramp. FillRect and TextOut then write through PixelWriter, while TextWidth needs only a font and
// works without a surface.
uint32_t SurfaceColour(IDirectDrawSurface* surface, TColor color) {
    IDirectDraw* dd = surface->Owner();
    uint8_t r = ColorRed(color), g = ColorGreen(color), b = ColorBlue(color);
    if (dd) return dd->MapColor(r, g, b);
    return surface->BitsPerPixel() == 16 ? Rgb565(r, g, b) : NearestPaletteIndex(DefaultPalette(), r, g, b);
}

// The surface's pixels, taken once for a whole rectangle or line of text.
class PixelWriter {
public:
    // The address and sizes are read once, so a writer must not be kept across a flip, which swaps
    // the surface's storage, or past the surface's end.
    explicit PixelWriter(IDirectDrawSurface* surface)
        : bits_(surface->Bits()), pitch_(surface->Pitch()), width_(surface->Width()), height_(surface->Height()),
          bytes_(surface->BitsPerPixel() / 8) {}
    void Put(int x, int y, uint32_t value) {   // clipped
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        uint8_t* p = bits_ + ptrdiff_t(y) * pitch_ + ptrdiff_t(x) * bytes_;
        if (bytes_ == 1) {
            *p = uint8_t(value);
            return;
        }
        // memcpy writes the two bytes without treating the byte buffer as an array of uint16_t.
        const uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
    }

private:
    uint8_t* bits_;
    int pitch_, width_, height_, bytes_;
};

void FillClipped(IDirectDrawSurface* surface, TRect r, uint32_t value) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, surface->Width());
    r.Bottom = std::min(r.Bottom, surface->Height());
    // A rectangle wholly outside ends up reversed by the clamping and draws nothing: -20..-5
    // becomes 0..-5.
    if (r.Left >= r.Right || r.Top >= r.Bottom) return;
    PixelWriter pixels(surface);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) pixels.Put(x, y, value);
}
}  // namespace

void DeviceContext::FillRect(const TRect& rect, TColor color) {
    if (!surface_) return;
    FillClipped(surface_, rect, SurfaceColour(surface_, color));
}

// Solid (not antialiased) glyphs, so a colour key never meets a blended edge.
void DeviceContext::TextOut(int x, int y, const std::string& utf8, const std::string& fontName, int pointSize,
                            TColor color, bool opaqueBackground, TColor background) {
    if (!surface_ || utf8.empty()) return;
    TTF_Font* font = FontFor(fontName, pointSize);
    if (!font) return;
    // Solid rendering gives 8-bit pixels where 0 is background, so the white here never reaches
    // the surface; ink replaces every nonzero pixel.
    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    // The background must go first, or it would cover the glyphs.
    if (opaqueBackground) FillClipped(surface_, Rect(x, y, x + glyphs->w, y + glyphs->h), SurfaceColour(surface_, background));
    const uint32_t ink = SurfaceColour(surface_, color);
    if (SDL_LockSurface(glyphs) == 0) {
        PixelWriter pixels(surface_);
        for (int gy = 0; gy < glyphs->h; ++gy) {
            // Rows are stepped by pitch, as they may be padded beyond w.
            const auto* row = static_cast<const uint8_t*>(glyphs->pixels) + ptrdiff_t(gy) * glyphs->pitch;
            for (int gx = 0; gx < glyphs->w; ++gx)
                if (row[gx] != 0) pixels.Put(x + gx, y + gy, ink);
        }
        SDL_UnlockSurface(glyphs);
    }
    SDL_FreeSurface(glyphs);
}

int DeviceContext::TextWidth(const std::string& utf8, const std::string& fontName, int pointSize) {
    TTF_Font* font = FontFor(fontName, pointSize);
    int w = 0, h = 0;
    // No font, empty text or a failed measurement all give width 0.
    if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}
