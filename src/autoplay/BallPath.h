// The computer player's own picture of how a ball flies: the play-field as the player sees it
// (bricks, walls, the floor barrier, the paddle line) and the ball's motion frame by frame,
// worked out from what is on the screen. It changes nothing in the game; the player uses it to
// foresee where a ball comes down and which brick a bounce off the paddle would reach.
#pragma once
#include <vector>

namespace autoplay {

struct Block {
    int x, y, w, h;
    bool breakable;   // any brick but the indestructible ones
};

// What the player sees of the play-field in one frame.
struct Field {
    std::vector<Block> blocks;
    int ballW = 8, ballH = 8;
    double speedStep = 0.005;
    bool ghost = false;     // balls pass bricks untouched
    bool fire = false;      // balls fly through all but the indestructible bricks
    bool barrier = false;   // the floor barrier is up
    int paddleY = 450;

    static Field FromGame();   // read from the running game
    int Line() const;          // the row where balls meet the paddle
};

struct Ball {
    int x = 0, y = 0, dx = 0, dy = 0;
    double speed = 0;
};

// What one frame did to a ball.
enum class Step {
    Flying,     // in the air, above the paddle line
    Broke,      // touched a brick that a hit changes
    AtLine,     // the paddle line runs through it: the paddle meets it now or never
    Lost        // fell past the line
};

// One frame of a flying ball: its move, the bricks, the walls, the ceiling and the barrier.
Step StepBall(const Field& field, Ball& ball);

// Where a flight ends: the frames it took and the ball at that moment.
struct Landing {
    Step end = Step::Flying;   // Flying when the flight was longer than the frames allowed
    int frames = 0;
    Ball ball;
};
Landing Fly(const Field& field, Ball ball, int maxFrames);

// The five ways the paddle sends a ball off, by where along it the ball's left edge lies.
constexpr int PaddleZones = 5;
int ZoneWidth(int paddleW);
// The zone 0..4 of a ball at `ballX` on a paddle at `paddleX`, -1 when the paddle misses it.
int ZoneOf(int ballX, int paddleX, int paddleW);
// The ball as the paddle sends it off from `zone`.
Ball Bounced(const Field& field, Ball ball, int zone);

}  // namespace autoplay
