// One play frame, headless, on the generated game data: 100 bricks, 10 balls in flight and the
// cover fade drawing its squares. Every iteration starts from the same scene.
#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include <exception>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "world/GameState.h"

namespace {

constexpr int SceneBricks = 100;
constexpr int SceneBalls = 10;
constexpr int CoverStep = 5;     // a step that draws visible squares

struct Scene {
    TSpriteRec bricks[SceneBricks + 1];
    TBallRec balls[SceneBalls + 1];
};

// The game shown and a first game started on the real level 1; its first brick's picture is
// laid out as a 10 x 10 wall, with the balls below it on their way up.
Scene StartScene() {
    ShowBenchGame();
    Form1->StartGame();
    while (ScreenMode != ScreenPlay) Form1->RunFrame();

    Scene scene{};
    const TSpriteRec brick = Bricks[1];
    for (int k = 1; k <= SceneBricks; ++k) {
        TSpriteRec& b = scene.bricks[k];
        b = brick;
        b.X = 40 + 52 * ((k - 1) % 10);
        b.Y = 40 + 24 * ((k - 1) / 10);
    }
    for (int k = 1; k <= SceneBalls; ++k)
        scene.balls[k] = TBallRec{30 + 58 * k, 330, k % 2 ? 3 : -2, -2, 1.5, 0};
    LaunchPending = 0;
    return scene;
}

void RestoreScene(const Scene& scene) {
    for (int k = 1; k <= SceneBricks; ++k) Bricks[k] = scene.bricks[k];
    BrickCount = BricksLeft = SceneBricks;
    for (int k = 1; k <= SceneBalls; ++k) Balls[k] = scene.balls[k];
    BallCount = SceneBalls;
    LaunchPending = 0;
    ScreenMode = ScreenPlay;
    NextScreen = NextBall;
    FadeOutOn = 1;
    FadeOutStep = CoverStep;
}

void BM_PlayFrame(benchmark::State& state) {
    Scene scene;
    try {
        scene = StartScene();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        RestoreScene(scene);
        Form1->RunFrame();
    }
    // The frame must have stayed a play frame under a running cover to measure one.
    if (ScreenMode != ScreenPlay || FadeOutOn != 1 || BallCount == 0) state.SkipWithError("the scene fell apart");
    benchmark::DoNotOptimize(Balls[1].X);
    delete Form1;
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
    PlatformShutdown();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
