// The soak: the real game with its real data, driven through the message loop by random pointer
// moves, clicks, button presses, keys, typed characters, keys and controllers through their
// mapping, and clock jumps from a fixed seed, checked after every frame. The run is journaled; a
// failing run keeps its journal and names it, and BRICKFALL_SOAK_REPLAY=<journal> replays it with
// the same checks.
//
//   BRICKFALL_SOAK_FRAMES   frames to run (default: a bounded run, shorter under the sanitizers)
//   BRICKFALL_SOAK_SEED     seed of the input (default kSeed)
//   BRICKFALL_SOAK_REPLAY   a journal to replay instead of random input, with the same checks
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/MediaPlayer.h"
#include "platform/WaveMix.h"
#include "shell/GameScreen.h"
#include "support/GameFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRICKFALL_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICKFALL_SOAK_SANITIZED 1
#endif
#endif
#ifdef BRICKFALL_SOAK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr uint64_t kSeed = 19980227;
#ifdef BRICKFALL_SOAK_SANITIZED
constexpr uint64_t kDefaultFrames = 12000;  // under a minute in the sanitizer build
#else
constexpr uint64_t kDefaultFrames = 150000;  // about half a minute
#endif
constexpr uint64_t kFramesToGoEverywhere = 10000;
constexpr int kFramesPerSecond = 60;
constexpr int kMaxSaneLives = 1000;  // three, and one more per extra-life drop caught
constexpr int kMaxMouseX = 590;
constexpr int kMaxMouseY = 410;
constexpr int kDisplayWidth = 640;
constexpr int kDisplayHeight = 480;
constexpr uint64_t kHousekeepingTurns = 1024;  // the recorded sound logs are emptied this often
constexpr uint64_t kProgressTurns = 100000;

uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    char* end = nullptr;
    unsigned long long n = std::strtoull(value, &end, 10);
    return (end && *end == '\0') ? uint64_t(n) : fallback;
}

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A small generator of our own, so a seed gives the same run with every standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 1) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    int Below(int n) { return n <= 1 ? 0 : int(Next() % uint64_t(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }  // lo..hi
    bool OneIn(int n) { return Below(n) == 0; }

private:
    uint64_t state_;
};

// A rectangle of the screen the input aims at: lo..hi on both axes.
struct Zone {
    int Left, Top, Right, Bottom;
};

// The menu's hot zones (inside the strict bounds) and the table's "ok".
constexpr Zone kNewGame{232, 251, 344, 296};
constexpr Zone kTableItem{118, 301, 493, 346};
constexpr Zone kQuit{219, 354, 361, 406};
constexpr Zone kSettings{551, 0, 639, 99};
constexpr Zone kMusicSlider{571, 101, 639, 479};
constexpr Zone kSoundSlider{551, 101, 569, 479};
constexpr Zone kOk{271, 301, 399, 399};
constexpr Zone kAnywhere{0, 0, kDisplayWidth - 1, kDisplayHeight - 1};

// What the soak asks of the game after every frame; empty when all holds.
std::string Insanity() {
    struct Count {
        const char* name;
        int value, capacity;
    };
    const Count counts[] = {{"BallCount", BallCount, BallCapacity},
                            {"BrickCount", BrickCount, BrickCapacity},
                            {"ExplosionCount", ExplosionCount, ExplosionCapacity},
                            {"DropCount", DropCount, DropCapacity},
                            {"ShotCount", ShotCount, ShotCapacity}};
    for (const Count& c : counts)
        if (c.value < 0 || c.value > c.capacity)
            return std::string(c.name) + " is " + std::to_string(c.value) + ", outside 0.." +
                   std::to_string(c.capacity);
    if (ScreenMode < ScreenStartup || ScreenMode > ScreenTable) return "ScreenMode is " + std::to_string(ScreenMode);
    if (Lives < 0 || Lives > kMaxSaneLives) return "Lives is " + std::to_string(Lives);
    if (Score < 0) return "Score is " + std::to_string(Score);
    if (MouseX < 0 || MouseX > kMaxMouseX || MouseY < 0 || MouseY > kMaxMouseY)
        return "the pointer is at " + std::to_string(MouseX) + "," + std::to_string(MouseY);
    if (!Form1 || !Form1->FrameHooksOn) return "the frame hooks are off: no frame runs any more";
    return "";
}

#ifdef BRICKFALL_SOAK_SANITIZED
char deathNote[512];  // what the sanitizer's death callback prints

// A sanitizer report ends the process: the journal is closed whole first.
void PrintDeathNote() {
    StopRecording();
    std::fputs(deathNote, stderr);
}
#endif

class Soak : public GameFixture {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        startFolder_ = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
        GameFixture::SetUp();
        ResetInputMapping();
        SetGameScreenQuery(QueryGameScreen);
        SetGameInputQuery(QueryGameInput);
    }
    void TearDown() override {
        EndJournalAndInputMapping();
        GameFixture::TearDown();
    }

    // The game as the intro leaves it, every other run in 16-bit colour.
    void StartGame() {
        UseGeneratedData();
        ShowGame(programRuns_ % 2 ? 16 : 8, true);
        ++programRuns_;
    }
    // The third menu item ended the program: a new run starts, with the records it left.
    void RestartGame() {
        delete Form1;
        Form1 = nullptr;
        delete Application;
        Application = new TApplication();
        ResetGameState();
        ResetInputMapping();
        StartGame();
    }

    void MoveInto(const Zone& z) { headless::MouseMove(rng_.Between(z.Left, z.Right), rng_.Between(z.Top, z.Bottom)); }
    // A player of sorts: the paddle goes under a ball, or now and then under a falling drop.
    void FollowBall() {
        int x;
        if (DropCount > 0 && rng_.OneIn(3))
            x = Drops[rng_.Between(1, std::min(DropCount, DropCapacity))].X;
        else if (BallCount > 0)
            x = Balls[rng_.Between(1, std::min(BallCount, BallCapacity))].X;
        else
            return MoveInto(kAnywhere);
        x = std::clamp(x - PaddleW / 2 + rng_.Between(-25, 25), 0, kDisplayWidth - 1);
        headless::MouseMove(x, rng_.Between(0, kDisplayHeight - 1));
    }
    void PressSomeButton() {
        const TMouseButton buttons[] = {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle};
        TMouseButton b = buttons[rng_.Below(3)];
        switch (rng_.Below(3)) {
            case 0: headless::MouseDown(b); break;
            case 1: headless::MouseUp(b); break;
            default: headless::MouseDown(b); headless::MouseUp(b);
        }
    }
    void PressSomeKey() {
        const uint16_t keys[] = {VK::Escape, VK::Home, VK::End, VK::Pause, VK::Back, VK::Return};
        if (rng_.OneIn(8))
            headless::KeyDown(uint16_t(rng_.Between(1, 254)));
        else
            headless::KeyDown(keys[rng_.Below(6)]);
    }
    void TypeSomething() {
        if (rng_.OneIn(4))
            headless::TypeChar(rng_.OneIn(2) ? '\b' : '\r');
        else
            headless::TypeChar(char(rng_.Between(1, 255)));
    }

    // Keys and controllers through their mapping: keys held and let go, auto-repeat, controllers
    // plugged in and out, their buttons and stick. Drawn from a stream of its own, so the rest of
    // the input keeps its course.
    void OneMappedInput() {
        const uint16_t keys[] = {37, 38, 39, 40, 16, 32, VK::Return, 'P'};
        const PadButton buttons[] = {PadButton::A,  PadButton::B,    PadButton::Back, PadButton::Start,
                                     PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right};
        const int pad = mappedRng_.Between(1, 2);
        switch (mappedRng_.Below(7)) {
            case 0: return headless::PressKey(keys[mappedRng_.Below(8)]);
            case 1:
            case 2: return headless::ReleaseKey(keys[mappedRng_.Below(8)]);
            case 3: return headless::RepeatKey(keys[mappedRng_.Below(8)]);
            case 4: return mappedRng_.OneIn(3) ? headless::UnplugController(pad) : headless::PlugController(pad);
            case 5: return headless::ControllerButton(pad, buttons[mappedRng_.Below(8)], mappedRng_.OneIn(2));
            default:
                return headless::ControllerStick(pad, mappedRng_.OneIn(2) ? PadAxis::LeftX : PadAxis::LeftY,
                                                 mappedRng_.Between(-32768, 32767));
        }
    }

    // One random input, more likely the kind that moves the game on from the screen it shows.
    void OneInput() {
        int roll = rng_.Below(100);
        switch (ScreenMode) {
            case ScreenMenu:
                if (roll < 30) return MoveInto(kNewGame);
                if (roll < 36) return MoveInto(kTableItem);
                if (roll < 37) return MoveInto(kQuit);
                if (roll < 40) return MoveInto(kSettings);
                if (roll < 44) return MoveInto(rng_.OneIn(2) ? kMusicSlider : kSoundSlider);
                if (roll < 48) return MoveInto(kAnywhere);
                if (roll < 90) return headless::Click();
                break;
            case ScreenPlay:
                if (roll < 70) return FollowBall();
                if (roll < 75) return MoveInto(kAnywhere);
                if (roll < 88) return headless::Click();
                if (roll < 91) return PressSomeButton();
                // A game lasts: Escape and End are rare.
                if (roll < 97) return rng_.OneIn(12) ? PressSomeKey() : headless::KeyDown(VK::Pause);
                break;
            case ScreenPause:
                if (roll < 60) return headless::KeyDown(VK::Pause);
                break;
            case ScreenTable:
                if (roll < 40) return TypeSomething();
                if (roll < 55) return MoveInto(kOk);
                if (roll < 65) return headless::Click();
                break;
            default: break;
        }
        switch (rng_.Below(5)) {
            case 0: return MoveInto(kAnywhere);
            case 1: return headless::Click();
            case 2: return PressSomeButton();
            case 3: return PressSomeKey();
            default: return TypeSomething();
        }
    }

    // The input of one turn: mostly nothing or one event, now and then a burst; the clock moves
    // a sixtieth of a second, and now and then stalls for up to a few seconds.
    void RandomTurn() {
        frameMs_ += 1000;
        AdvanceClock(frameMs_ / kFramesPerSecond);
        frameMs_ %= kFramesPerSecond;
        if (rng_.OneIn(500)) AdvanceClock(uint64_t(rng_.Between(0, 3000)));
        int events = rng_.OneIn(60) ? rng_.Between(2, 12) : (rng_.OneIn(3) ? 1 : 0);
        for (int i = 0; i < events; ++i) OneInput();
        if (ScreenMode == ScreenPlay && rng_.OneIn(2)) FollowBall();
        if (mappedRng_.OneIn(20)) OneMappedInput();
    }

    // Runs `frames` turns (random, or replayed when `replaying`), checking after each; returns the
    // first failure, empty when none.
    std::string Run(uint64_t frames, bool replaying) {
        StartGame();
        for (uint64_t turn = 0; turn < frames; ++turn) {
            if (!replaying) RandomTurn();
            Application->ProcessOne();
            std::string problem = Insanity();
            std::vector<std::string> shown = Messages();
            if (problem.empty() && !shown.empty()) problem = "a message was shown: " + shown.front();
            if (!problem.empty())
                return "frame " + std::to_string(turn) + " (program run " + std::to_string(programRuns_) + ", screen " +
                       std::to_string(ScreenMode) + "): " + problem;
            ++framesOnScreen_[ScreenMode - ScreenStartup];
            highestLevel_ = std::max(highestLevel_, LevelNo);
            mostBalls_ = std::max(mostBalls_, BallCount);
            mostDrops_ = std::max(mostDrops_, DropCount);
            mostShots_ = std::max(mostShots_, ShotCount);
            bestScore_ = std::max(bestScore_, Score);
            if (Application->Terminated()) RestartGame();
            if (turn % kHousekeepingTurns == 0) {
                TakePlayedWaves();
                TakePlayedMedia();
            }
            if (turn % kProgressTurns == 0 && turn > 0)
                std::fprintf(stderr, "soak: %llu frames, %d program runs\n", (unsigned long long)turn, programRuns_);
        }
        return "";
    }

    std::string startFolder_;
    Rng rng_{kSeed};
    Rng mappedRng_{kSeed * 3 + 1};
    uint64_t frameMs_ = 0;
    int programRuns_ = 0;
    uint64_t framesOnScreen_[ScreenTable - ScreenStartup + 1] = {};
    int highestLevel_ = 0, mostBalls_ = 0, mostDrops_ = 0, mostShots_ = 0, bestScore_ = 0;

    // How far the run reached, for the log.
    void PrintReach() const {
        std::fprintf(stderr,
                     "soak: %d program runs; frames on menu %llu, play %llu, pause %llu, table %llu; "
                     "level %d reached; best score %d; at most %d balls, %d drops, %d shots\n",
                     programRuns_, (unsigned long long)framesOnScreen_[1], (unsigned long long)framesOnScreen_[2],
                     (unsigned long long)framesOnScreen_[3], (unsigned long long)framesOnScreen_[4], highestLevel_,
                     bestScore_, mostBalls_, mostDrops_, mostShots_);
    }

    // Replays a journal the soak kept, with the same checks after every frame.
    void ReplayJournal(const std::string& journal) {
        ASSERT_TRUE(StartReplay(journal)) << journal << " is no journal";
        std::string failure = Run(ReplayTurns(), true);
        PrintReach();
        EXPECT_EQ(ReplayMismatch(), "") << "the replay went another way than the run";
        EXPECT_EQ(failure, "");
    }
};

TEST_F(Soak, RandomInputKeepsEveryFrameSane) {
    const std::string replayed = EnvironmentText("BRICKFALL_SOAK_REPLAY");
    if (!replayed.empty()) return ReplayJournal(replayed);
    const uint64_t seed = EnvironmentNumber("BRICKFALL_SOAK_SEED", kSeed);
    const uint64_t frames = EnvironmentNumber("BRICKFALL_SOAK_FRAMES", kDefaultFrames);
    rng_ = Rng(seed);
    mappedRng_ = Rng(seed * 3 + 1);
    const std::string journal = startFolder_ + "/soak-" + std::to_string(seed) + ".journal";
    ASSERT_TRUE(StartRecording(journal, "soak seed " + std::to_string(seed))) << journal;
#ifdef BRICKFALL_SOAK_SANITIZED
    std::snprintf(deathNote, sizeof deathNote, "soak: the journal of this run is %s\n", journal.c_str());
    __sanitizer_set_death_callback(PrintDeathNote);
#endif

    std::string failure = Run(frames, false);
    StopRecording();
    PrintReach();
    if (!failure.empty()) {
        FAIL() << failure << "\nThe journal of this run is kept in " << journal
               << "; replay it with\n  BRICKFALL_SOAK_REPLAY=" << journal << " test_soak";
    }
    std::remove(journal.c_str());
#ifdef BRICKFALL_SOAK_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    // A run of some length goes everywhere: every screen, and out of the program and back.
    if (frames < kFramesToGoEverywhere) return;
    for (int mode = ScreenMenu; mode <= ScreenTable; ++mode)
        EXPECT_GT(framesOnScreen_[mode - ScreenStartup], 0u) << mode;
    EXPECT_GT(programRuns_, 1) << "the third menu item was never chosen";
}

}  // namespace
