// A DirectDraw-like display: an exclusive 640 x 480 mode at 8 or 16 bits per pixel, a flipping
// chain of a primary surface and one back buffer, off-screen surfaces in memory, palettes, a
// source colour key, BltFast that neither clips nor stretches, lost surfaces with Restore, and
// a device context for text.
//
// A back buffer's blits from one over all of it on wait for the flip and land only where they
// make another picture than the one in its memory; the flip tells the window where the new front
// buffer can differ from the one before (BlitRecipe.h).
//
// In 8-bit mode surfaces hold palette indices, coloured by the primary surface's palette when a
// frame is presented; in 16-bit mode they hold 565 pixels. Presentation scales 640 x 480 to the
// window with letterbox bars. Flip paces the game at 60 frames a second; headless it never waits.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Types.h"
#include "drawing/BlitRecipe.h"
#include "drawing/Colours.h"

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
    // Pixels to write: what is written through the pointer is drawing outside the blits, so the
    // pointer is not kept past the next call on the surface.
    uint8_t* Bits() {
        DrawnOutsideBlits();
        return pixels_.data();
    }
    const uint8_t* Bits() const;
    // Renewed by every change of the pixels: two moments with the same version hold one picture.
    uint64_t Version() const { return version_; }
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
    // A blit as it is made, or held to be made later.
    struct HeldBlit {
        const IDirectDrawSurface* source;
        TRect from;
        int x, y;
        bool keyed;
        uint32_t key, keyHigh;
    };
    void Settle() const;               // every held blit of the display lands
    void DrawnOutsideBlits();
    void NoteBlit(const IDirectDrawSurface* source, const TRect& sourceRect, int x, int y, bool keyed);
    void Copy(const HeldBlit& blit, const TRect& from, int x, int y);
    void StartHolding();
    void LandHeldBlits();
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
    uint64_t version_ = NewPictureVersion();
    BlitRecipe recipe_;                // of the picture with the held blits made
    BlitRecipe heldRecipe_;            // of the pixels in memory, while blits are held
    std::vector<HeldBlit> held_;
};

// What a flip knows of where its front buffer differs from the front buffer before it, by the
// blits the two were drawn with.
struct FlipChanges {
    uint64_t flip = 0;                 // the flip's number (IDirectDraw::FlipCount)
    uint64_t frontVersion = 0;         // the front buffer's version after the flip
    bool known = false;                // false: anywhere
    std::vector<TRect> areas;          // otherwise only here (nowhere when empty)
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
    const FlipChanges& LastFlipChanges() const { return lastFlip_; }
    // The game's word, good for the next flip only: unless a message comes first, the `frames`
    // frames after that flip draw the very picture it shows (a still menu between the steps of its
    // animation). The window may then sleep through them and run them together, unseen, just
    // before the frame that shows something new; headless it changes nothing.
    void ExpectUnchangedFrames(int frames) { unchangedAhead_ = frames; }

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
    void Settle();
    IDirectDrawSurface* deferring_ = nullptr;   // the back buffer whose blits are held
    FlipChanges lastFlip_;
    uint64_t shownFrontVersion_ = 0;   // the front buffer's version after the last flip
    int unchangedAhead_ = 0;           // ExpectUnchangedFrames, for the next flip
};

HRESULT DirectDrawCreate(IDirectDraw** out);

// The display object alive now, or nullptr (the window presents its primary surface).
IDirectDraw* CurrentDirectDraw();

// The conversion of a present: 8-bit indices through `palette`, or 565 pixels, into 0x00RRGGBB
// pixels; `outPitch` counts pixels.
void ConvertToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette,
                   uint32_t* out, int outPitch);
// The same for the pixels of `area` only: `out` holds the whole picture, and only the area's
// pixels of it are written.
void ConvertAreaToXrgb(const IDirectDrawSurface& surface, const std::array<PALETTEENTRY, 256>& palette,
                       const TRect& area, uint32_t* out, int outPitch);
