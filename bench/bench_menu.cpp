// Cost of one menu frame, headless, on the generated data: with a fade running (full
// background, 768 mosaic blits, flip) and with none.
#include <benchmark/benchmark.h>

#include "BenchGame.h"

namespace {

void BM_MenuFrameWithFade(benchmark::State& state) {
    TForm1* form = ShowBenchGame();
    for (auto _ : state) {
        FadeInStep = 0;   // a reveal at its first, fullest step
        form->RunFrame();
    }
    CloseBenchGame();
}
BENCHMARK(BM_MenuFrameWithFade)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameQuiet(benchmark::State& state) {
    TForm1* form = ShowBenchGame();
    FadeInStep = 20;
    for (auto _ : state) form->RunFrame();
    CloseBenchGame();
}
BENCHMARK(BM_MenuFrameQuiet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
