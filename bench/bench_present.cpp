// What a frame costs the window, headless: finding, converting and scaling one changed ball-sized
// area, against converting and scaling the whole picture, into a 1920 x 1080 output in each mode
// (and the whole picture into 3840 x 2160).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchDisplay.h"
#include "platform/window/ChangedAreas.h"
#include "platform/window/PictureScaling.h"

namespace {
constexpr int kBallSide = 10;

// The display's primary surface with a picture, the window's copy of it and an output.
struct Frame {
    Scene scene;
    IDirectDrawSurface* front = scene.primary;
    ShownPicture shown;
    std::vector<uint32_t> picture = std::vector<uint32_t>(kLogicalWidth * kLogicalHeight);
    int outputWidth;
    std::vector<uint32_t> output;
    PictureScaling scaling;

    Frame(ScaleMode mode, int width, int height)
        : outputWidth(width), output(size_t(width) * size_t(height)), scaling(mode, PicturePlacement(mode, width, height)) {
        scene.ShowPicture();
        Show();
    }
    PictureView View() const { return PictureView{front->Bits(), front->Pitch(), front->Width(), front->Height(), 1}; }
    // What a present does with the front buffer: finds, converts and scales what changed.
    void Show() {
        const std::array<PALETTEENTRY, 256>& palette = scene.dd->PrimaryPalette();
        const PictureChanges changes = shown.Take(View(), palette);
        const std::vector<TRect> all{Rect(0, 0, kLogicalWidth, kLogicalHeight)};
        for (const TRect& area : changes.whole ? all : changes.areas) {
            ConvertAreaToXrgb(*front, palette, area, picture.data(), kLogicalWidth);
            scaling.Draw(picture.data(), kLogicalWidth, scaling.OutputOf(area), output.data(), outputWidth);
        }
    }
};

ScaleMode ModeOf(const benchmark::State& state) { return ScaleMode(state.range(0)); }

// A ball moves a pixel a frame: its old and new places change.
void BM_BallAreaFrame1080(benchmark::State& state) {
    Frame frame(ModeOf(state), 1920, 1080);
    int x = 100;
    for (auto _ : state) {
        for (int y = 200; y < 200 + kBallSide; ++y) {
            frame.front->SetPixel(x, y, uint32_t(x + y) & 255);
            frame.front->SetPixel(x + kBallSide, y, 7);
        }
        x = x < 500 ? x + 1 : 100;
        frame.Show();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BallAreaFrame1080)->Arg(int(ScaleMode::Sharp))->Arg(int(ScaleMode::Pixel))->Arg(int(ScaleMode::Smooth));

// Everything again, as a new palette asks.
void WholeFrames(benchmark::State& state, int width, int height) {
    Frame frame(ModeOf(state), width, height);
    for (auto _ : state) {
        frame.shown.Forget();
        frame.Show();
        benchmark::ClobberMemory();
    }
}
void BM_WholeFrame1080(benchmark::State& state) { WholeFrames(state, 1920, 1080); }
void BM_WholeFrame2160(benchmark::State& state) { WholeFrames(state, 3840, 2160); }
BENCHMARK(BM_WholeFrame1080)->Arg(int(ScaleMode::Sharp))->Arg(int(ScaleMode::Pixel))->Arg(int(ScaleMode::Smooth));
BENCHMARK(BM_WholeFrame2160)->Arg(int(ScaleMode::Sharp))->Arg(int(ScaleMode::Pixel))->Arg(int(ScaleMode::Smooth));
}  // namespace

BENCHMARK_MAIN();
