// Compiling a full level set of thirteen levels, as the game does when a game starts on a
// player's set: parse, check, and encode the list and level files. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "levels/LevelSet.h"

namespace {

constexpr double TargetMilliseconds = 5;

void BM_CompileThirteenLevels(benchmark::State& state) {
    std::ifstream in(std::string(BRICKFALL_GAME_DIR) + "/brickfall.levels", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (text.empty()) {
        state.SkipWithError("no generated data: build the gamedata target first");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const lv::LevelSet set = lv::CompileLevelSet(text, "brickfall.levels");
        bytes = lv::EncodeLevelList(set.levels).size();
        for (const lv::Level& level : set.levels) bytes += lv::EncodeLevelFile(level).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["target_ms"] = TargetMilliseconds;
}
BENCHMARK(BM_CompileThirteenLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
