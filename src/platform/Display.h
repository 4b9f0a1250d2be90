// A DirectDraw-like display: an exclusive 640 x 480 mode at 8 or 16 bits per pixel, a flipping
// chain of a primary surface and one back buffer, off-screen surfaces in memory, palettes, a
// source colour key, BltFast that neither clips nor stretches, lost surfaces with Restore, and
// a device context for text.
//
// In 8-bit mode surfaces hold palette indices, coloured by the primary surface's palette when a
// frame is presented; in 16-bit mode they hold 565 pixels. Presentation scales 640 x 480 to the
// window with letterbox bars. Flip paces the game at 60 frames a second; headless it never waits.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Types.h"

class TForm;
class DeviceContext;
using HDC = DeviceContext*;

// Result codes.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = 0x80004005;
constexpr HRESULT DDERR_INVALIDPARAMS = 0x80070057;
constexpr HRESULT DDERR_OUTOFMEMORY = 0x8007000E;
constexpr HRESULT DDERR_INVALIDMODE = 0x8876005A;
constexpr HRESULT DDERR_INVALIDOBJECT = 0x88760082;
constexpr HRESULT DDERR_INVALIDRECT = 0x88760096;
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = 0x887600E1;
constexpr HRESULT DDERR_SURFACEBUSY = 0x887601AE;
constexpr HRESULT DDERR_SURFACELOST = 0x887601C2;
constexpr HRESULT DDERR_WASSTILLDRAWING = 0x8876021C;
constexpr HRESULT DDERR_NOTFLIPPABLE = 0x88760246;
constexpr HRESULT DDERR_CANTCREATEDC = 0x8876024B;
constexpr HRESULT DDERR_NOTFOUND = 0x887600FF;
constexpr HRESULT DDERR_DCALREADYCREATED = 0x8876026C;
constexpr HRESULT DDERR_NODC = 0x8876024E;

// Flags.
constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_FLIP = 0x10;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t DDCKEY_SRCBLT = 0x8;
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x0;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr uint32_t DDFLIP_WAIT = 0x1;
constexpr uint32_t DDPCAPS_8BIT = 0x4;

struct DDSURFACEDESC {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    uint32_t dwBackBufferCount = 0;
    uint32_t ddsCaps = 0;
};

struct DDCOLORKEY {
    uint32_t dwColorSpaceLowValue = 0;
    uint32_t dwColorSpaceHighValue = 0;
};

class IDirectDraw;

class IDirectDrawPalette {
public:
    const std::array<PALETTEENTRY, 256>& Entries() const { return entries_; }
    HRESULT SetEntries(int start, int count, const PALETTEENTRY* entries);
    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();            // a surface holding the palette keeps it alive

private:
    friend class IDirectDraw;
    explicit IDirectDrawPalette(IDirectDraw* owner) : owner_(owner) {}
    IDirectDraw* owner_;
    std::array<PALETTEENTRY, 256> entries_{};
    uint32_t refs_ = 1;
};

class IDirectDrawSurface {
public:
    HRESULT BltFast(int x, int y, IDirectDrawSurface* source, const TRect* sourceRect, uint32_t flags);
    HRESULT Flip(IDirectDrawSurface* target, uint32_t flags);
    HRESULT GetAttachedSurface(uint32_t caps, IDirectDrawSurface** out);
    HRESULT SetColorKey(uint32_t flags, const DDCOLORKEY* key);
    HRESULT SetPalette(IDirectDrawPalette* palette);
    HRESULT Restore();
    HRESULT IsLost() const;
    HRESULT GetDC(HDC* dc);
    HRESULT ReleaseDC(HDC dc);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) const;
    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();            // the primary surface takes its back buffer with it

    // Our own: size, pixels and test hooks.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bpp_; }
    int Pitch() const { return width_ * (bpp_ / 8); }
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }
    uint32_t PixelAt(int x, int y) const;          // palette index (8-bit) or 565 value (16-bit)
    void SetPixel(int x, int y, uint32_t value);
    IDirectDrawPalette* Palette() const { return palette_; }
    bool IsPrimary() const { return primary_; }
    bool HasColorKey() const { return hasKey_; }
    void MarkLost();                               // what a renderer reset does to every surface
    bool DCOut() const { return dcOut_; }
    IDirectDraw* Owner() const { return owner_; }

private:
    friend class IDirectDraw;
    IDirectDrawSurface(IDirectDraw* owner, int width, int height, int bpp);
    ~IDirectDrawSurface();
    HRESULT CheckBlitSource(const IDirectDrawSurface* source) const;
    IDirectDraw* owner_;
    int width_;
    int height_;
    int bpp_;
    std::vector<uint8_t> pixels_;
    bool lost_ = false;
    bool dcOut_ = false;
    bool hasKey_ = false;
    uint32_t key_ = 0;
    uint32_t keyHigh_ = 0;                         // keys are ranges key_..keyHigh_
    uint32_t refs_ = 1;
    uint32_t caps_ = 0;
    bool primary_ = false;
    IDirectDrawSurface* back_ = nullptr;           // primary only
    IDirectDrawPalette* palette_ = nullptr;
    DeviceContext* dc_ = nullptr;
};

class IDirectDraw {
public:
    ~IDirectDraw();
    HRESULT SetCooperativeLevel(TForm* form, uint32_t flags);
    HRESULT SetDisplayMode(int width, int height, int bpp);
    HRESULT CreateSurface(const DDSURFACEDESC& desc, IDirectDrawSurface** out);
    HRESULT CreatePalette(uint32_t flags, const PALETTEENTRY* entries, IDirectDrawPalette** out);
    HRESULT FlipToGDISurface();
    uint32_t Release();

    int BitsPerPixel() const { return bpp_; }
    int ModeWidth() const { return modeWidth_; }
    int ModeHeight() const { return modeHeight_; }
    IDirectDrawSurface* Primary() const { return primary_; }
    const std::array<PALETTEENTRY, 256>& PrimaryPalette() const;  // the default ramp when none
    TForm* ExclusiveForm() const { return form_; }
    bool Exclusive() const { return exclusive_; }
    void LoseAllSurfaces();        // every surface answers "surface lost" until restored
    // Converts an RGB colour to this mode's pixel value: nearest primary palette index in 8-bit
    // mode, a 565 value in 16-bit mode.
    uint32_t MapColor(uint8_t r, uint8_t g, uint8_t b) const;
    uint64_t FlipCount() const { return flips_; }

    // Test hooks: the next call of the named kind fails with `code`.
    enum class Call { SetCooperativeLevel, SetDisplayMode, CreateSurface, GetAttachedSurface,
                      SetColorKey, CreatePalette, GetDC, BltFast, Flip, Restore, SetPalette };
    // After `skip` calls of that kind succeed, the next `repeat` calls answer `code`.
    static void FailNext(Call call, HRESULT code, int skip = 0, int repeat = 1);
    static void ClearFailures();
    HRESULT InjectedFailure(Call call);

private:
    friend HRESULT DirectDrawCreate(IDirectDraw** out);
    friend class IDirectDrawSurface;
    friend class IDirectDrawPalette;
    IDirectDraw() = default;
    void Forget(IDirectDrawSurface* surface);
    void Forget(IDirectDrawPalette* palette);
    std::vector<IDirectDrawSurface*> surfaces_;
    std::vector<IDirectDrawPalette*> palettes_;
    IDirectDrawSurface* primary_ = nullptr;
    TForm* form_ = nullptr;
    bool exclusive_ = false;
    int bpp_ = 0;
    int modeWidth_ = 0;
    int modeHeight_ = 0;
    uint64_t flips_ = 0;
};

HRESULT DirectDrawCreate(IDirectDraw** out);

// The display object alive now, or nullptr (the window presents its primary surface).
IDirectDraw* CurrentDirectDraw();

// The 3-3-2 ramp a primary surface without a palette shows.
const std::array<PALETTEENTRY, 256>& DefaultPalette();
// The index of the palette entry nearest to (r, g, b); the lowest index among equals.
uint8_t NearestPaletteIndex(const std::array<PALETTEENTRY, 256>& palette, uint8_t r, uint8_t g, uint8_t b);
uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b);
// The conversion of a present: 8-bit indices through `palette`, or 565 pixels, into 0x00RRGGBB
// pixels; `outPitch` counts pixels.
void ConvertToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette,
                   uint32_t* out, int outPitch);
// The same for rows first..first+count-1 only; `out` points at the first of them.
void ConvertRowsToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette, int first,
                       int count, uint32_t* out, int outPitch);
