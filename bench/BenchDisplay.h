// An 8-bit display headless for the benchmarks: its flipping chain, a full-screen picture and a
// sprite sheet with key 0, and a palette for the primary surface on request.
#pragma once
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"

constexpr int kSpriteSide = 20;

struct Scene {
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* picture = nullptr;
    IDirectDrawSurface* sprites = nullptr;
    IDirectDrawPalette* palette = nullptr;

    Scene() {
        PlatformInit(PlatformOptions{true, false});
        DirectDrawCreate(&dd);
        dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        dd->SetDisplayMode(640, 480, 8);
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        dd->CreateSurface(desc, &primary);
        primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back);
        picture = Plain(640, 480);
        sprites = Plain(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                picture->SetPixel(x, y, uint32_t(x + y) & 255);
                // Sprites with transparent corners, as balls and drops have.
                bool corner = (x % kSpriteSide < 4 || x % kSpriteSide > 15) && (y % kSpriteSide < 4 || y % kSpriteSide > 15);
                sprites->SetPixel(x, y, corner ? 0 : uint32_t(1 + (x ^ y) % 255));
            }
        DDCOLORKEY key;
        sprites->SetColorKey(DDCKEY_SRCBLT, &key);
    }
    ~Scene() {
        if (palette) palette->Release();
        dd->Release();
        PlatformShutdown();
    }
    IDirectDrawSurface* Plain(int w, int h) {
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = uint32_t(w);
        desc.dwHeight = uint32_t(h);
        IDirectDrawSurface* s = nullptr;
        dd->CreateSurface(desc, &s);
        return s;
    }
    // The primary surface shows through a palette of ramps, with the picture on it.
    void ShowPicture() {
        std::vector<PALETTEENTRY> entries(256);
        for (int i = 0; i < 256; ++i) entries[size_t(i)] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
        dd->CreatePalette(DDPCAPS_8BIT, entries.data(), &palette);
        primary->SetPalette(palette);
        primary->BltFast(0, 0, picture, nullptr, DDBLTFAST_NOCOLORKEY);
    }
};
