// The display's hot paths, headless: the full-screen background copy, a frame's worth of small
// keyed sprites, and the palette conversion of a windowed present.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"

namespace {
constexpr int kSprites = 768;
constexpr int kSpriteSide = 20;

// An 8-bit display with its chain, a full-screen picture and a sprite sheet with key 0.
struct Scene {
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* picture = nullptr;
    IDirectDrawSurface* sprites = nullptr;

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
};

void BM_FullScreenOpaqueBlit8(benchmark::State& state) {
    Scene scene;
    TRect all = Rect(0, 0, 640, 480);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.back->BltFast(0, 0, scene.picture, &all, DDBLTFAST_NOCOLORKEY));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullScreenOpaqueBlit8);

void BM_KeyedSpriteBlits8(benchmark::State& state) {
    Scene scene;
    std::vector<TRect> sources;
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < kSprites; ++i) {
        int sx = (i * 7 % 32) * kSpriteSide, sy = (i * 3 % 24) * kSpriteSide;
        sources.push_back(Rect(sx, sy, sx + kSpriteSide, sy + kSpriteSide));
        places.emplace_back(i * 37 % (640 - kSpriteSide), i * 53 % (480 - kSpriteSide));
    }
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i)
            scene.back->BltFast(places[size_t(i)].first, places[size_t(i)].second, scene.sprites, &sources[size_t(i)],
                                DDBLTFAST_SRCCOLORKEY);
        benchmark::ClobberMemory();
    }
    state.counters["blits"] = kSprites;
}
BENCHMARK(BM_KeyedSpriteBlits8);

void BM_PresentConversion8(benchmark::State& state) {
    Scene scene;
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) entries[size_t(i)] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    IDirectDrawPalette* palette = nullptr;
    scene.dd->CreatePalette(DDPCAPS_8BIT, entries.data(), &palette);
    scene.primary->SetPalette(palette);
    scene.primary->BltFast(0, 0, scene.picture, nullptr, DDBLTFAST_NOCOLORKEY);
    std::vector<uint32_t> window(640 * 480);
    for (auto _ : state) {
        ConvertToXrgb(*scene.primary, scene.dd->PrimaryPalette(), window.data(), 640);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConversion8);
}  // namespace

BENCHMARK_MAIN();
