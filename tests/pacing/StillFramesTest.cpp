// Still frames slept through, in the real loop: the game at its menu and its table, in a window
// of SDL's offscreen video driver, on a pacing clock the test moves, with pointer moves, clicks and
// keys pushed as SDL events at moments of their own. Run once with every frame paced at its time
// and once sleeping through the frames the game says change nothing, the two runs must agree frame
// by frame (the state each frame leaves, the pictures sent and when), write the same journal,
// and end on the same state and picture; the second must wake far less often.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Journal.h"
#include "platform/core/RunOptions.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"
#include "shell/GameScreen.h"
#include "support/GameFixture.h"
#include "support/GameStateLines.h"

namespace {

constexpr uint64_t kMs = 1000000ull;
constexpr uint64_t kClockStart = 1000000 * kMs;

// The test's clock: time moves on only while the pacing sleeps or waits, and the scripted events
// arrive in SDL's queue at their moments, as the window's would.
struct ScriptedEvent {
    uint64_t at;   // ns after the clock's start
    SDL_Event event;
};
struct FakeClock {
    uint64_t now = kClockStart;
    uint64_t start = kClockStart;   // the run's start: the script counts from here
    std::vector<ScriptedEvent> script;
    size_t next = 0;
    // What each frame left, noted when its pacing begins (after its present).
    std::vector<std::string> frames;
    uint64_t lastFlip = 0;
};
FakeClock fake;

void Deliver(uint64_t upTo) {
    while (fake.next < fake.script.size() && fake.start + fake.script[fake.next].at <= upTo) {
        SDL_Event e = fake.script[fake.next++].event;
        e.common.timestamp = 0;
        SDL_PushEvent(&e);
    }
}

void NoteFrame() {
    TForm1* form = Form1;
    if (!form || !form->DirectDraw || form->DirectDraw->FlipCount() == fake.lastFlip) return;
    fake.lastFlip = form->DirectDraw->FlipCount();
    static uint64_t presents = 0;
    const bool presented = WindowPresents() != presents;
    presents = WindowPresents();
    // A frame that sent a picture says when: the pictures seen must come at the same moments.
    fake.frames.push_back("flip " + std::to_string(fake.lastFlip) + " screen " + std::to_string(ScreenMode) +
                          " pointer " + std::to_string(MouseX) + "," + std::to_string(MouseY) + " pulse " +
                          std::to_string(MenuPulse) + " anim " + std::to_string(MenuAnim.Tick) + "/" +
                          std::to_string(MenuAnim.FrameCol) + "/" + std::to_string(MenuAnim.FrameRow) +
                          (presented ? " sent at " + std::to_string((fake.now - fake.start) / 1000) + " us" : ""));
}

uint64_t FakeNow() {
    NoteFrame();
    return fake.now;
}
void FakeSleep(uint64_t when) {
    if (when > fake.now) fake.now = when;
    Deliver(fake.now);
}
bool FakeWait(uint64_t until) {
    if (fake.next < fake.script.size() && fake.start + fake.script[fake.next].at <= until) {
        fake.now = std::max(fake.now, fake.start + fake.script[fake.next].at);
        Deliver(fake.now);
        return true;
    }
    FakeSleep(until);
    return false;
}
constexpr PacingClock kFakeClock{FakeNow, FakeSleep, FakeWait};

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(MainWindow());
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(MainWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(MainWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PacedRun {
    std::vector<std::string> frames;
    std::string journal;
    std::vector<std::string> state;
    std::vector<uint8_t> picture;
    uint64_t wakeUps = 0;
};

class StillFrames : public GameFixture, public ::testing::WithParamInterface<InputOrder> {
protected:
    PlatformOptions ProgramPlatform() const override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformOptions options;
        options.Display = DisplayChoice::Window;
        return options;
    }
    void SetUp() override {
        GameFixture::SetUp();
        if (!MainWindow() || !MainRenderer()) GTEST_SKIP() << "no offscreen window here";
        PlatformOptions options = ActivePlatformOptions();
        options.Order = GetParam();
        SetActivePlatformOptions(options);
        UsePacingClock(&kFakeClock);
    }
    void TearDown() override {
        UsePacingClock(nullptr);
        SleepThroughStillFrames(true);
        PlatformOptions options = ActivePlatformOptions();
        options.Order = InputOrder::AfterFrame;
        SetActivePlatformOptions(options);
        GameFixture::TearDown();
    }

    // One run of the game from its start for `flips` frames, the script's events arriving on the
    // way, every turn journaled.
    PacedRun Play(bool sleepThroughStillFrames, const std::vector<ScriptedEvent>& script, uint64_t flips) {
        StartAnotherRun();
        WriteSmallData();
        SleepThroughStillFrames(sleepThroughStillFrames);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The clock goes on from the last run, as a real one would, a second later.
        const uint64_t start = fake.now + 1000 * kMs;
        fake = FakeClock{};
        fake.now = fake.start = start;
        fake.script = script;
        const std::string journal = folder + ".journal";
        EXPECT_TRUE(StartRecording(journal, "still frames"));
        TForm1* game = ShowGame();
        const uint64_t wokeBefore = PacingWakeUps();
        while (game->DirectDraw && game->DirectDraw->FlipCount() < flips && !Application->Terminated())
            Application->ProcessOne(false);
        EXPECT_FALSE(Application->Terminated());
        StopRecording();
        PacedRun run;
        run.wakeUps = PacingWakeUps() - wokeBefore;
        run.frames = fake.frames;
        run.journal = FileText(journal);
        run.state = GameStateLines();
        run.picture = ScreenPicture();
        std::remove(journal.c_str());
        return run;
    }

    void ExpectSameRuns(const PacedRun& paced, const PacedRun& slept) {
        ASSERT_GT(paced.frames.size(), 100u);
        EXPECT_EQ(slept.frames.size(), paced.frames.size());
        for (size_t i = 0; i < std::min(paced.frames.size(), slept.frames.size()); ++i)
            ASSERT_EQ(slept.frames[i], paced.frames[i]) << "frame " << i << " differs";
        EXPECT_EQ(slept.journal.size(), paced.journal.size());
        EXPECT_TRUE(slept.journal == paced.journal) << "the journals differ";
        EXPECT_EQ(slept.state, paced.state);
        EXPECT_EQ(DifferingBytes(slept.picture, paced.picture), 0u);
    }
};

// The menu with the pointer at rest, moved over an empty place, over an item (whose highlight
// slides every frame, so nothing is slept through), away again; a key the menu ignores, a click
// beside the items, and moves landing on and just off the frames' times.
TEST_P(StillFrames, AtTheMenuSleepingThroughChangesNothingButTheWakeUps) {
    const uint64_t period = 1000 * kMs / 60;
    const std::vector<ScriptedEvent> script = {
        {1234 * kMs + 567, Motion(100, 150)},
        {1500 * kMs, Motion(110, 150)},
        {2000 * kMs, Motion(288, 273)},        // "Новая игра": the highlight slides
        {2700 * kMs + 1, Motion(560, 120)},
        {3000 * kMs, Key(true, SDLK_x)},
        {3010 * kMs, Key(false, SDLK_x)},
        {3500 * kMs, Button(true, 600, 60)},
        {3550 * kMs, Button(false, 600, 60)},
        {4000 * kMs + 30 * period, Motion(500, 60)},   // on a frame's time exactly
        {4000 * kMs + 31 * period - 1, Motion(501, 60)},
        {4000 * kMs + 33 * period + 1, Motion(502, 60)},
    };
    const PacedRun paced = Play(false, script, 360);
    const PacedRun slept = Play(true, script, 360);
    ExpectSameRuns(paced, slept);
    EXPECT_GE(paced.wakeUps, 350u) << "every frame waits for its time";
    EXPECT_LT(slept.wakeUps, paced.wakeUps / 3) << "the still menu's frames were not slept through";
}

// The table from the menu: its cover and reveal run frame by frame, then it is still but for the
// pointer's moves until the player clicks its button, and the menu comes back.
TEST_P(StillFrames, AtTheTableSleepingThroughChangesNothingButTheWakeUps) {
    const std::vector<ScriptedEvent> script = {
        {1000 * kMs, Motion(300, 323)},   // the menu's table item
        {1010 * kMs, Button(true, 300, 323)},
        {1020 * kMs, Button(false, 300, 323)},
        {1900 * kMs, Motion(100, 200)},
        {2500 * kMs + 7, Motion(330, 350)},   // onto the table's button
        {4321 * kMs, Button(true, 330, 350)},
        {4330 * kMs, Button(false, 330, 350)},
    };
    const PacedRun paced = Play(false, script, 420);
    const PacedRun slept = Play(true, script, 420);
    ASSERT_GT(paced.frames.size(), 300u);
    EXPECT_NE(paced.frames[200].find(" screen 3 "), std::string::npos) << "the table was not shown";
    EXPECT_NE(paced.frames.back().find(" screen 0 "), std::string::npos) << "the menu did not come back";
    ExpectSameRuns(paced, slept);
    EXPECT_LT(slept.wakeUps, paced.wakeUps * 2 / 3) << "the settled table's frames were not slept through";
}

INSTANTIATE_TEST_SUITE_P(Orders, StillFrames, ::testing::Values(InputOrder::AfterFrame, InputOrder::BeforeFrame),
                         [](const auto& info) {
                             return std::string(info.param == InputOrder::BeforeFrame ? "BeforeFrame" : "AfterFrame");
                         });

}  // namespace
