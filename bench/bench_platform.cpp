// The display's hot paths, headless: the full-screen background copy, a frame's worth of small
// keyed sprites, and the palette conversion of a windowed present.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchDisplay.h"

namespace {
constexpr int kSprites = 768;

// Into the front buffer: the back buffer holds a blit over all of it until the flip, and makes
// none when the frame is drawn as the picture it holds.
void BM_FullScreenOpaqueBlit8(benchmark::State& state) {
    Scene scene;
    TRect all = Rect(0, 0, 640, 480);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.primary->BltFast(0, 0, scene.picture, &all, DDBLTFAST_NOCOLORKEY));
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
    scene.ShowPicture();
    std::vector<uint32_t> window(640 * 480);
    for (auto _ : state) {
        ConvertToXrgb(*scene.primary, scene.dd->PrimaryPalette(), window.data(), 640);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConversion8);
}  // namespace

BENCHMARK_MAIN();
