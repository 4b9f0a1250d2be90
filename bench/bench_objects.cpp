// Cost of one busy play frame, headless, on the generated data: 200 bricks, 20 balls, 50 drops,
// 50 explosions and 30 shots, with the reveal at its fullest step. The scene is put back before
// every frame (a copy of a few kilobytes), so each frame does the same work.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "world/GameState.h"

namespace {

struct Scene {
    TSpriteRec bricks[BrickCapacity + 1];
    TBallRec balls[BallCapacity + 1];
    TSpriteRec drops[DropCapacity + 1];
    TSpriteRec explosions[ExplosionCapacity + 1];
    TBallRec shots[ShotCapacity + 1];
    int brickCount, ballCount, dropCount, explosionCount, shotCount;
};

void Save(Scene& s) {
    std::copy(std::begin(Bricks), std::end(Bricks), s.bricks);
    std::copy(std::begin(Balls), std::end(Balls), s.balls);
    std::copy(std::begin(Drops), std::end(Drops), s.drops);
    std::copy(std::begin(Explosions), std::end(Explosions), s.explosions);
    std::copy(std::begin(Shots), std::end(Shots), s.shots);
    s.brickCount = BrickCount;
    s.ballCount = BallCount;
    s.dropCount = DropCount;
    s.explosionCount = ExplosionCount;
    s.shotCount = ShotCount;
}

void Restore(const Scene& s) {
    std::copy(std::begin(s.bricks), std::end(s.bricks), Bricks);
    std::copy(std::begin(s.balls), std::end(s.balls), Balls);
    std::copy(std::begin(s.drops), std::end(s.drops), Drops);
    std::copy(std::begin(s.explosions), std::end(s.explosions), Explosions);
    std::copy(std::begin(s.shots), std::end(s.shots), Shots);
    BrickCount = s.brickCount;
    BallCount = s.ballCount;
    DropCount = s.dropCount;
    ExplosionCount = s.explosionCount;
    ShotCount = s.shotCount;
}

TSpriteRec Sprite(int x, int y, int w, int h, int srcX, int srcY) {
    TSpriteRec r{};
    r.X = x;
    r.Y = y;
    r.W = w;
    r.H = h;
    r.Sheet = 1;
    r.SrcX = srcX;
    r.SrcY = srcY;
    r.FrameCols = 1;
    r.FrameRows = 1;
    return r;
}

// Bricks in 10 rows of 20 at the top, balls, drops, explosions and shots below them, out of
// each other's way, so the frame draws and moves everything without ending anything.
void BuildScene() {
    BrickCount = BallCount = DropCount = ExplosionCount = ShotCount = 0;
    for (int j = 0; j < 200; ++j) {
        TSpriteRec* b = AppendEntry(Bricks, BrickCount);
        *b = Sprite(10 + (j % 20) * 30, 40 + (j / 20) * 15, 30, 15, 106, 364);
        b->Kind = j % 2 ? 0 : 5;
        b->FrameCols = 2;
        b->AnimDelay = j % 3;
    }
    for (int i = 0; i < 20; ++i) *AppendEntry(Balls, BallCount) = TBallRec{20 + i * 30, 260 + (i % 4) * 10, 1, -2, 0.7, 0};
    for (int k = 0; k < 50; ++k) {
        TSpriteRec* d = AppendEntry(Drops, DropCount);
        *d = Sprite(10 + (k % 25) * 24, 200 + (k / 25) * 60, 25, 20, 42, 75);
        d->Bonus = 2;
        d->Speed = 1 + k % 3;
    }
    for (int k = 0; k < 50; ++k) {
        TSpriteRec* x = AppendEntry(Explosions, ExplosionCount);
        *x = Sprite(10 + (k % 10) * 55, 250 + (k / 10) * 30, 40, 40, 0, 383);
        x->FrameCols = 10;
        x->FrameRows = 3;
        x->FrameCol = k % 10;
        x->AnimDelay = 1;
    }
    for (int k = 0; k < 30; ++k) *AppendEntry(Shots, ShotCount) = TBallRec{15 + k * 20, 330 + (k % 5) * 8, 0, 0, 0.0, 0};
}

TForm1* ShowPlayingGame() {
    ShowBenchGame();
    ScreenMode = ScreenPlay;
    LaunchPending = 0;
    PaddleX = 300;
    BarrierTime = 20;
    GhostBallTime = 0;   // balls test every brick side
    Lives = 5;
    Score = 123456;
    CatchCount = 4;
    FadeInOn = 1;
    return Form1;
}

void BM_PlayFrameBusy(benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(BRICKFALL_GAME_DIR) / "super.bmp")) {
        state.SkipWithError("no generated data: build the gamedata target first");
        return;
    }
    TForm1* form = ShowPlayingGame();
    BuildScene();
    static Scene scene;
    Save(scene);
    form->RunFrame();   // a trial frame: the scene must come through it whole
    if (BrickCount != 200 || BallCount != 20 || DropCount != 50 || ExplosionCount != 50 || ShotCount != 30 ||
        ScreenMode != ScreenPlay) {
        state.SkipWithError("the scene lost objects in a frame");
    }
    for (auto _ : state) {
        Restore(scene);
        FadeInStep = 0;   // the reveal at its fullest: 768 squares
        form->RunFrame();
    }
    delete Form1;
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
}
BENCHMARK(BM_PlayFrameBusy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
