// The computer player's pace on one core: game time played per second of machine time, on the
// game's own level 1 (a whole run a iteration, always the same seed). The target is at least
// 100 times real time, ten minutes of a level in under six seconds.
#include <benchmark/benchmark.h>

#include <exception>

#include "autoplay/Playtest.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {

constexpr double TargetPace = 100;

void BM_AutoplayPace(benchmark::State& state) {
    PlatformInit(PlatformOptions{true, false});
    UseManualClock(true);
    autoplay::PlaySet set;
    std::string error;
    if (!autoplay::FindSet(autoplay::OwnSetName, BRICKFALL_GAME_DIR, set, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        try {
            const autoplay::LevelResult r = autoplay::PlayOnce(set, 1, BRICKFALL_GAME_DIR, {});
            gameSeconds += double(r.frames) / autoplay::FramesPerSecond;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    // Game seconds per machine second: a rate counter divides by the time the loop took.
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["target"] = TargetPace;
    PlatformShutdown();
}
BENCHMARK(BM_AutoplayPace)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
