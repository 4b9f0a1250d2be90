// One level played by the computer player through the real message loop on the manual clock:
// a game is started from the menu with a click, the End key skips to the level, and the player
// plays it until it is cleared, the lives are gone or the time is up. Every frame is 1/60 s of
// game time, as the display paces the game.
#pragma once
#include <cstdint>
#include <string>

namespace autoplay {

constexpr int FramesPerSecond = 60;
constexpr int DefaultSeconds = 600;

struct RunOptions {
    int seconds = DefaultSeconds;   // the limit of game time
    uint32_t seed = 1;              // the time of day the game's random numbers start from
    std::string journal;            // where the run's input and clock readings are recorded, if set
    bool breakLoops = true;         // the player aims at random after bounces without a brick hit
};

struct LevelResult {
    bool cleared = false;
    int frames = 0;           // game time spent on the level
    int livesLost = 0;
    int ballsLost = 0;        // balls that fell, the last ball of each lost life included
    int bricks = 0;           // bricks a hit can change, at the start
    int bricksDestroyed = 0;
    int score = 0;
    int loopBreaks = 0;       // bounces off the paddle the player aimed at random to leave a loop
};

// The turns of the loop that run one frame each: the clock moves on by one frame's time and the
// application takes one message or idles once.
void RunTurn();

// Asked from a signal handler (SIGTERM, SIGINT): the run in play ends at its next frame as if
// its time were up, and no other starts.
void AskToStop();
bool StopAsked();

// Plays level `level` (from 1) of the levels the game finds. The game form must be shown (on the
// start-up screen or the menu) with the application's loop not yet running; it is left on
// whatever screen the play ended on.
LevelResult PlayLevel(int level, const RunOptions& options);

}  // namespace autoplay
