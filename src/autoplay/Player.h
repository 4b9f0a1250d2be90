// The computer player: each turn of the message loop it looks at the screen (the game's state,
// read only) and posts what a player's mouse would: a pointer move that puts the paddle where
// it wants it, and a click to launch, to let a held ball go or to fire the gun. It follows the
// balls, chooses where each meets the paddle so that it flies at the bricks that remain, breaks
// loops by choosing otherwise when the ball keeps coming back without a hit, catches the drops
// it judges good and keeps the paddle away from the bad ones.
#pragma once
#include <cstdint>
#include <random>

#include "autoplay/BallPath.h"

namespace autoplay {

class Player {
public:
    // `breakLoops`: after bounces without a brick hit the aim turns random (off only to show
    // what it does).
    explicit Player(uint32_t seed = 1, bool breakLoops = true);
    // Call once before every turn of the loop (TApplication::ProcessOne): may post input.
    void Act();
    int LoopBreaks() const { return loopBreaks_; }   // bounces aimed at random so far

private:
    int PaddleForFrame(const Field& field, int steps);
    double AimValue(const Field& field, const Ball& ball, int zone, int depth);
    bool WantsClick();
    void CountProgress();

    std::mt19937 random_;
    int moveSlot_ = 0;         // where in the queue the last move waits, 0 when it was taken
    int sinceShot_ = 0;        // turns since the gun last fired
    uint64_t progress_ = 0;    // what the bricks looked like at the last bounce off the paddle
    int fruitless_ = 0;        // bounces off the paddle since a brick last changed
    bool breakLoops_;
    int loopBreaks_ = 0;
};

}  // namespace autoplay
