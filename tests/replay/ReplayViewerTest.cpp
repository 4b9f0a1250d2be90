// A kept game watched in the replay's window (SDL's dummy video driver, its sound written by SDL's
// disk audio driver), driven by the keys the player presses there: at x8 and after pauses
// (Space, Space again a moment later) it ends with the same score, state and picture as watched
// at x1. At x1 the game's effects are heard; at x8 they are not.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Journal.h"
#include "platform/window/ReplayViewer.h"
#include "replay/ShortGame.h"
#include "support/GameStateLines.h"

namespace {
constexpr int kMaxReplayTurns = 5000;
constexpr uint32_t kPauseMs = 120;
constexpr int kFasterSteps = 3;            // x1 -> x2 -> x4 -> x8
constexpr uint64_t kFasterAt = 5;          // turns into the shown game
constexpr uint64_t kPausesAt[] = {30, 90};
// The loudest sample of the game's effects is far over this (full scale 1); silence is 0.
constexpr float kEffectPeak = 0.05f;

// The loudest sample SDL's disk audio driver wrote to `path` (32-bit float samples).
float Peak(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(std::fabs(v));
    return samples.empty() ? -1 : *std::max_element(samples.begin(), samples.end());
}

struct EndOfReplay {
    int score = 0;
    std::vector<std::string> state;
    std::vector<uint8_t> picture;
    double speed = 0;
};

void PressKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The second Space of a pause, pressed by the clock while the viewer waits in it.
std::atomic<int> pausesSeen{0};
Uint32 SDLCALL EndPause(Uint32, void*) {
    if (ReplayViewerPaused()) ++pausesSeen;
    PressKey(SDLK_SPACE);
    return 0;
}

class ReplayViewerTest : public ShortGameTest {
protected:
    void SetUp() override {
        ShortGameTest::SetUp();
        video_ = std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "dummy");
        audio_ = std::make_unique<ScopedEnvironment>("SDL_AUDIODRIVER", "disk");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        CloseReplayViewer();
        SetJournalTurnWatcher(nullptr);
        ShortGameTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
        heard_.reset();
        audio_.reset();
        video_.reset();
    }
    // A fresh run of the program, the kept file carried over into its folder.
    std::string InAnotherRun(const std::string& kept) {
        std::ifstream in(kept, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        StartAnotherRun();
        UseGeneratedData();
        const std::string copy = folder + "/kept.bfr";
        std::ofstream(copy, std::ios::binary) << bytes;
        return copy;
    }
    // The kept game in the viewer from its first turn of play, its sound (the effects only) written
    // to `heard`; with `keys`, the speed stepped up to x8 and paused twice on the way.
    EndOfReplay Watch(const std::string& kept, bool keys, const std::string& heard) {
        heard_.reset();   // the last run's name back first, then this run's
        heard_ = std::make_unique<ScopedEnvironment>("SDL_DISKAUDIOFILE", heard.c_str());
        ReplayFile file;
        std::string why;
        EXPECT_TRUE(ReadReplayFile(kept, &file, &why)) << why;
        std::string failure;
        EXPECT_TRUE(OpenReplayViewer(ReplayViewerOptions{file.startTurn, "Replay", false, {true, false}}, &failure)) << failure;
        EXPECT_TRUE(StartReplay(kept, false));
        WatchReplayedGame();
        MakeForms();
        pausesSeen = 0;
        bool faster = false;
        size_t pauses = 0;
        for (int i = 0; i < kMaxReplayTurns && !ReplayFinished(); ++i) {
            const uint64_t shown = JournalTurn() > file.startTurn ? JournalTurn() - file.startTurn : 0;
            if (keys && !faster && shown >= kFasterAt) {
                for (int step = 0; step < kFasterSteps; ++step) PressKey(SDLK_RIGHT);
                faster = true;
            }
            if (keys && pauses < std::size(kPausesAt) && shown >= kPausesAt[pauses]) {
                PressKey(SDLK_SPACE);
                SDL_AddTimer(kPauseMs, EndPause, nullptr);
                ++pauses;
            }
            Application->ProcessOne();
        }
        EXPECT_TRUE(ReplayFinished());
        EXPECT_EQ(ReplayMismatch(), "");
        EndOfReplay end{WatchedGame().score, GameStateLines(), ScreenPicture(), ReplayViewerSpeed()};
        EXPECT_FALSE(ReplayViewerPaused());
        StopReplay();
        CloseReplayViewer();
        return end;
    }
    std::unique_ptr<ScopedEnvironment> video_, audio_, heard_;
};

TEST_F(ReplayViewerTest, AtX8AndAfterPausesAReplayEndsAsAtX1) {
    const std::string kept = KeepAShortGame();
    ASSERT_FALSE(kept.empty());
    const EndOfReplay normal = Watch(kept, false, folder + "/x1.raw");
    EXPECT_EQ(normal.speed, 1);
    EXPECT_GT(Peak(folder + "/x1.raw"), kEffectPeak) << "the launch is heard at x1";
    const std::string keptAgain = InAnotherRun(kept);
    const EndOfReplay fast = Watch(keptAgain, true, folder + "/x8.raw");
    EXPECT_GE(Peak(folder + "/x8.raw"), 0) << "the window had its sound output";
    EXPECT_LT(Peak(folder + "/x8.raw"), kEffectPeak) << "nothing is heard at x8";
    EXPECT_EQ(fast.speed, 8);
    EXPECT_EQ(pausesSeen.load(), int(std::size(kPausesAt))) << "each pause held until its second Space";
    EXPECT_EQ(fast.score, normal.score);
    EXPECT_EQ(fast.state, normal.state);
    EXPECT_EQ(DifferingBytes(fast.picture, normal.picture), 0u);
    EXPECT_FALSE(normal.picture.empty());
}
}  // namespace
