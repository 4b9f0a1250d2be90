#include "autoplay/PlayLevel.h"

#include <algorithm>
#include <csignal>

#include "autoplay/Player.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Forms.h"
#include "world/GameState.h"

namespace autoplay {
namespace {

constexpr int MenuNewGameX = 288, MenuNewGameY = 273;   // inside the menu's first item
constexpr int StartTurns = 600;                          // enough for the menu and its covers
constexpr uint32_t DayMs = 86400000u;
constexpr uint32_t SeedSpread = 2654435761u;             // spreads seeds over the day

uint64_t turnsRun = 0;
volatile std::sig_atomic_t stopAsked = 0;

bool TurnsUntil(bool (*done)(), int turns) {
    for (int i = 0; i < turns && !done(); ++i) RunTurn();
    return done();
}

bool InPlay() { return ScreenMode == ScreenPlay && FadeOutOn == 0; }
bool GameOver() { return ScreenMode == ScreenTable || (FadeOutOn == 1 && NextScreen == NextTable); }

int Breakable() {
    return int(std::count_if(Bricks + 1, Bricks + 1 + BrickCount,
                             [](const TSpriteRec& k) { return k.Kind != IndestructibleKind; }));
}

void StartTheDay(uint32_t seed) {
    const uint32_t ms = (seed * SeedSpread) % DayMs;
    SetManualTimeOfDay({int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000)});
}

// From the menu (or the start-up screen) into a new game with a click, then on to `level` with
// the End key; false when the game does not get there.
bool ReachLevel(int level) {
    headless::MouseMove(MenuNewGameX, MenuNewGameY);
    headless::Click();
    if (!TurnsUntil(InPlay, StartTurns)) return false;
    for (int n = 2; n <= level; ++n) {
        headless::KeyDown(VK::End);
        const int before = LevelNo;
        for (int i = 0; i < StartTurns && LevelNo == before; ++i) RunTurn();
        if (LevelNo == before) return false;
    }
    return true;
}

// The level is won once the next one is loaded: its number, or in a set of one level the new
// ball waiting when the level-won cover ends.
bool NextLevelCame(int level, bool wasCovered) {
    if (LevelNo != level) return true;
    return wasCovered && FadeOutOn == 0 && NextScreen == NextLevel && LaunchPending == 1;
}

}  // namespace

void AskToStop() { stopAsked = 1; }
bool StopAsked() { return stopAsked != 0; }

void RunTurn() {
    ++turnsRun;
    AdvanceClock(turnsRun * 1000 / FramesPerSecond - (turnsRun - 1) * 1000 / FramesPerSecond);
    Application->ProcessOne(false);
}

LevelResult PlayLevel(int level, const RunOptions& options) {
    LevelResult result;
    StartTheDay(options.seed);
    if (!ReachLevel(level)) return result;
    result.bricks = Breakable();
    const int bricksAtStart = BrickCount;
    const int scoreAtStart = Score;
    Player player(options.seed, options.breakLoops);
    const int limit = options.seconds * FramesPerSecond;
    int lives = Lives, balls = BallCount;
    while (result.frames < limit && !GameOver() && !result.cleared && !StopAsked()) {
        player.Act();
        const bool covered = FadeOutOn == 1;
        RunTurn();
        ++result.frames;
        result.cleared = NextLevelCame(level, covered);
        if (Lives < lives) ++result.livesLost, ++result.ballsLost;
        else if (BallCount < balls) result.ballsLost += balls - BallCount;
        lives = Lives;
        balls = BallCount;
        if (!result.cleared) result.bricksDestroyed = bricksAtStart - BrickCount;
    }
    if (result.cleared) result.bricksDestroyed = result.bricks;
    result.score = Score - scoreAtStart;
    result.loopBreaks = player.LoopBreaks();
    return result;
}

}  // namespace autoplay
