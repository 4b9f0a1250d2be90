// Cost of one menu frame, headless, on the generated data: with a fade running (full
// background, 768 mosaic blits, flip) and with none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "display/Unit1.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/GameState.h"

namespace {

TForm1* ShowHeadlessGame() {
    static bool started = false;
    if (!started) {
        PlatformInit(PlatformOptions{true, false});
        if (chdir(BRICKFALL_GAME_DIR) != 0) std::perror("chdir");
        started = true;
    }
    Application = new TApplication();
    ResetGameState();
    Form1 = new TForm1();
    ColorDepth = 8;
    SoundOn = false;
    MusicOn = false;
    Application->MainForm = Form1;
    Form1->Show();
    Form1->RunFrame();   // start-up and the first menu frame
    return Form1;
}

void TearDownGame() {
    delete Form1;
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
}

void BM_MenuFrameWithFade(benchmark::State& state) {
    TForm1* form = ShowHeadlessGame();
    for (auto _ : state) {
        FadeInStep = 0;   // a reveal at its first, fullest step
        form->RunFrame();
    }
    TearDownGame();
}
BENCHMARK(BM_MenuFrameWithFade)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameQuiet(benchmark::State& state) {
    TForm1* form = ShowHeadlessGame();
    FadeInStep = 20;
    for (auto _ : state) form->RunFrame();
    TearDownGame();
}
BENCHMARK(BM_MenuFrameQuiet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
