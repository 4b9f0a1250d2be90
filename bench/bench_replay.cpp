// Keeping games as replays, and making videos of them, on one core.
//
// BM_RecordingShare: the computer player's minute of the game's own level 1 (always the same
// seed) in the program's own forms, played with the game kept as a replay (the session's journal
// and its gzip copy written as the game goes, as the program keeps every game) and without;
// frames a second of each by the processor time of the play, the share the replay adds to a
// frame's work (target: under 2 %), from the median of pairs played one after the other, and the
// replay's size a minute of play.
//
// BM_VideoRendering: that minute's replay rendered by the real program to a 640 x 480 video with
// its sound and music (--replay --video), the program held to the core this benchmark runs on:
// seconds of rendering a minute of play (target: under 30).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/PlayLevel.h"
#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/Widgets.h"
#include "shell/ProgramForms.h"
#include "shell/Replays.h"
#include "shell/Unit2.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace {

constexpr double TargetSharePercent = 2;
constexpr double TargetVideoSeconds = 30;
constexpr int PlaySeconds = 60;
constexpr int Pairs = 11;
constexpr double FramesPerMinute = 60.0 * autoplay::FramesPerSecond;

using Clock = std::chrono::steady_clock;

struct Play {
    double seconds = 1e30;   // of processor time
    int frames = 0;
};

// The benchmark's own folder for the kept replays and the video, gone when it ends.
struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "brickfall-bench-replay-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

// The process's processor time, which the other work on the machine leaves alone.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The game's data found from its folder, as the program finds it (a replay's note names it).
void EnterTheGameFolder() {
    SetDataFolders({BRICKFALL_GAME_DIR});
    if (chdir(BRICKFALL_GAME_DIR) != 0) throw std::runtime_error("cannot enter " BRICKFALL_GAME_DIR);
}

// The program's forms as main makes them on a fresh game state, the intro passed with its button.
void StartTheProgram() {
    ResetGameState();
    Application = new TApplication();
    MakeProgramForms();
    Form2->Show();
    const TRect b = Form2->Button1.BoundsRect();
    headless::MouseMove((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2 + TMainMenu::BarHeight);
    headless::Click();
    Application->ProcessMessages();
    if (!Form1 || !Form1->Visible()) throw std::runtime_error("the intro did not give way to the game");
}

void EndTheProgram() {
    if (IsRecording()) StopRecording();
    DestroyProgramForms();
    delete Application;
    Application = nullptr;
}

// A minute of level 1 by the computer player, in the program's forms from the start; `kept`: as
// the program plays every game, its replay written as it goes.
void PlayAMinute(bool kept, Play& best) {
    EnterTheGameFolder();
    if (kept) StartKeepingGames();
    StartTheProgram();
    const double start = CpuSeconds();
    const autoplay::LevelResult r = autoplay::PlayLevel(1, {PlaySeconds, 1, ""});
    const double seconds = CpuSeconds() - start;
    EndTheProgram();
    if (seconds < best.seconds) best = Play{seconds, r.frames};
}

fs::path NewestReplay() {
    fs::path newest;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(ReplayFolder(), error))
        if (newest.empty() || e.path().filename() > newest.filename()) newest = e.path();
    return newest;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_RecordingShare(benchmark::State& state) {
    Scratch scratch;
    PlatformInit(PlatformOptions{true, false});
    UseManualClock(true);
    Play plain, kept;
    std::vector<double> ratios;   // a pair's time a frame kept over plain
    double replayBytes = 0, replayFrames = 0;
    for (auto _ : state) {
        try {
            for (int pair = 0; pair < Pairs; ++pair) {
                Play a, b;
                const bool keptFirst = pair % 2 == 1;   // in turns, so a drift of the machine weighs on both
                if (keptFirst) PlayAMinute(true, b);
                PlayAMinute(false, a);
                if (!keptFirst) PlayAMinute(true, b);
                ratios.push_back((b.seconds / b.frames) / (a.seconds / a.frames));
                if (a.seconds < plain.seconds) plain = a;
                if (b.seconds < kept.seconds) kept = b;
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        ReplayFile file;
        std::string why;
        const fs::path replay = NewestReplay();
        if (replay.empty() || !ReadReplayFile(replay.string(), &file, &why)) {
            state.SkipWithError(("no replay kept: " + why).c_str());
            break;
        }
        replayBytes = double(fs::file_size(replay));
        replayFrames = double(file.turns - file.startTurn);
    }
    const double plainFps = plain.frames / plain.seconds, keptFps = kept.frames / kept.seconds;
    const double share = (Median(ratios) - 1) * 100;
    state.counters["fps_without"] = plainFps;
    state.counters["fps_with_replay"] = keptFps;
    state.counters["share_pct"] = share;
    state.counters["target_pct"] = TargetSharePercent;
    state.counters["replay_bytes_per_min"] = replayFrames > 0 ? replayBytes * FramesPerMinute / replayFrames : 0;
    std::printf("recording a replay: %.0f frames/s without, %.0f with (the fastest of each); it adds %+.2f %% to a "
                "frame's work (the median pair; target: under %.0f %%); the replay: %.0f bytes a minute of play\n",
                plainFps, keptFps, share, TargetSharePercent, state.counters["replay_bytes_per_min"].value);
    PlatformShutdown();
}
BENCHMARK(BM_RecordingShare)->Unit(benchmark::kSecond)->Iterations(1);

// The program and what it starts from here on run on this one core.
void HoldToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

void BM_VideoRendering(benchmark::State& state) {
    Scratch scratch;
    PlatformInit(PlatformOptions{true, false});
    UseManualClock(true);
    ReplayFile file;
    std::string why;
    Play played;
    try {
        PlayAMinute(true, played);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const fs::path replay = NewestReplay();
    if (replay.empty() || !ReadReplayFile(replay.string(), &file, &why)) {
        state.SkipWithError(("no replay kept: " + why).c_str());
        return;
    }
    HoldToOneCore();
    const std::string video = (scratch.root / "minute.webm").string();
    const std::string command = std::string(BRICKFALL_GAME_DIR) + "/brickfall --replay=" + replay.string() +
                                " --video=" + video + " > " + (scratch.root / "video.txt").string() + " 2>&1";
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::error_code error;
        if (std::system(command.c_str()) != 0 || fs::file_size(video, error) == 0 || error) {
            std::system(("cat " + (scratch.root / "video.txt").string() + " >&2").c_str());
            state.SkipWithError(("the video was not made: " + command).c_str());
            break;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double minutes = double(file.turns - file.startTurn) / FramesPerMinute;
    state.counters["s_per_min"] = minutes > 0 ? seconds / minutes : 0;
    state.counters["target_s_per_min"] = TargetVideoSeconds;
    std::printf("rendering a replay to a 640 x 480 video with sound on one core: %.1f s a minute of play "
                "(target: under %.0f s)\n",
                state.counters["s_per_min"].value, TargetVideoSeconds);
    PlatformShutdown();
}
BENCHMARK(BM_VideoRendering)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
