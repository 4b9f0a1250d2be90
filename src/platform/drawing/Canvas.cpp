#include "platform/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/Display.h"
#include "platform/Exceptions.h"
#include "platform/WindowInternal.h"

// ---- fonts ----

namespace {
constexpr int kScreenDpi = 96;
constexpr int kMaxPointSize = 512;

// Open for the life of the process (never destroyed, so still reachable at exit).
using FontKey = std::pair<std::string, int>;   // family, points
std::map<std::string, std::string>& fontFiles = *new std::map<std::string, std::string>();
std::map<FontKey, TTF_Font*>& openFonts = *new std::map<FontKey, TTF_Font*>();

// The file fontconfig picks for a family name ("Arial" gives its metric twin).
std::string FontFileFor(const std::string& family) {
    auto it = fontFiles.find(family);
    if (it != fontFiles.end()) return it->second;
    std::string file;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* path = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    fontFiles.emplace(family, file);
    return file;
}

TTF_Font* FontFor(const std::string& family, int pointSize) {
    pointSize = std::clamp(pointSize, 1, kMaxPointSize);
    auto key = std::make_pair(family, pointSize);
    auto it = openFonts.find(key);
    if (it != openFonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    std::string file = FontFileFor(family);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFontDPI(file.c_str(), pointSize, kScreenDpi, kScreenDpi);
    if (font) openFonts.emplace(key, font);
    return font;
}

uint32_t SurfaceColour(IDirectDrawSurface* surface, TColor color) {
    IDirectDraw* dd = surface->Owner();
    uint8_t r = ColorRed(color), g = ColorGreen(color), b = ColorBlue(color);
    if (dd) return dd->MapColor(r, g, b);
    return surface->BitsPerPixel() == 16 ? Rgb565(r, g, b) : NearestPaletteIndex(DefaultPalette(), r, g, b);
}

void FillClipped(IDirectDrawSurface* surface, TRect r, uint32_t value) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, surface->Width());
    r.Bottom = std::min(r.Bottom, surface->Height());
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) surface->SetPixel(x, y, value);
}
}  // namespace

// The font file a family name resolves to (empty when fontconfig finds none).
std::string ResolveFontFile(const std::string& family) { return FontFileFor(family); }

void CloseFonts() {
    for (auto& [key, font] : openFonts)
        if (TTF_WasInit()) TTF_CloseFont(font);
    openFonts.clear();
}

// ---- device context ----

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
    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    if (opaqueBackground) FillClipped(surface_, Rect(x, y, x + glyphs->w, y + glyphs->h), SurfaceColour(surface_, background));
    const uint32_t ink = SurfaceColour(surface_, color);
    if (SDL_LockSurface(glyphs) == 0) {
        for (int gy = 0; gy < glyphs->h; ++gy) {
            const auto* row = static_cast<const uint8_t*>(glyphs->pixels) + ptrdiff_t(gy) * glyphs->pitch;
            for (int gx = 0; gx < glyphs->w; ++gx)
                if (row[gx] != 0) surface_->SetPixel(x + gx, y + gy, ink);   // SetPixel clips
        }
        SDL_UnlockSurface(glyphs);
    }
    SDL_FreeSurface(glyphs);
}

int DeviceContext::TextWidth(const std::string& utf8, const std::string& fontName, int pointSize) {
    TTF_Font* font = FontFor(fontName, pointSize);
    int w = 0, h = 0;
    if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// ---- canvas ----

// Drawing needs a device context: ask for one once, then refuse as the form library does.
HDC TCanvas::RequireHandle() {
    if (!handle_) CreateHandle();
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
    return handle_;
}

void TCanvas::TextOut(int x, int y, const std::string& utf8) {
    HDC dc = RequireHandle();
    dc->TextOut(x, y, utf8, Font.Name, Font.Size, Font.Color, Brush.Style == TBrushStyle::bsSolid, Brush.Color);
}

void TCanvas::FillRect(const TRect& rect) { RequireHandle()->FillRect(rect, Brush.Color); }

int TCanvas::TextWidth(const std::string& utf8) { return RequireHandle()->TextWidth(utf8, Font.Name, Font.Size); }
