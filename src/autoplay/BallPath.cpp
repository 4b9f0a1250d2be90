/*
 * Copies the game's bricks, ball sizes and timed effects into a Field and moves balls over that
 * copy. StepBall advances a ball by one frame, and Fly repeats it until the ball touches a
 * breakable brick, reaches the paddle line, is lost or runs out of frames. StepBall leaves the
 * paddle out: at AtLine the caller asks ZoneOf where the ball lies on a paddle and Bounced for the
 * ball sent off.
 */
#include "autoplay/BallPath.h"

#include <algorithm>

#include "world/GameState.h"

namespace autoplay {
namespace {

constexpr int ScreenWidth = 640;

struct Direction {
    int dx, dy;
};
// Left end to right end: flat to the left, steep to the left, steep and flat to the right.
constexpr Direction ZoneDirections[PaddleZones] = {{-4, -1}, {-3, -2}, {2, -3}, {3, -2}, {4, -1}};

// The four sides of a brick as the game tests them, each with its bounce; the first side that
// touches ends the frame's brick tests.
bool TouchesTop(const Field& f, const Ball& b, const Block& k) {
    return b.y + f.ballH > k.y && b.y < k.y && b.x + f.ballW > k.x && b.x < k.x + k.w;
}
bool TouchesBottom(const Field& f, const Ball& b, const Block& k) {
    return b.y < k.y + k.h && b.y > k.y + k.h - f.ballH && b.x + f.ballW > k.x && b.x < k.x + k.w;
}
bool TouchesLeft(const Field& f, const Ball& b, const Block& k) {
    // Only the left part of the brick counts. With a brick at x 100, 40 wide, and a ball 8 wide,
    // the ball's right edge must lie strictly between 100 and 132.
    return b.x + f.ballW > k.x && b.x + f.ballW < k.x + k.w - f.ballW && b.y + f.ballH > k.y && b.y < k.y + k.h;
}
bool TouchesRight(const Field& f, const Ball& b, const Block& k) {
    return b.x < k.x + k.w && b.x + f.ballW > k.x + k.w - f.ballW && b.y + f.ballH > k.y && b.y < k.y + k.h;
}
void BounceTop(const Field& f, Ball& b, const Block& k) { b.dy = -b.dy, b.y = k.y - f.ballH; }
void BounceBottom(const Field&, Ball& b, const Block& k) { b.dy = -b.dy, b.y = k.y + k.h; }
void BounceLeft(const Field& f, Ball& b, const Block& k) { b.dx = -b.dx, b.x = k.x - f.ballW; }
void BounceRight(const Field&, Ball& b, const Block& k) { b.dx = -b.dx, b.x = k.x + k.w; }

struct Side {
    bool (*touches)(const Field&, const Ball&, const Block&);
    void (*bounce)(const Field&, Ball&, const Block&);
};
// The order decides corner hits: a ball that overlaps both the top and the left side bounces off
// the top.
constexpr Side Sides[] = {{TouchesTop, BounceTop}, {TouchesBottom, BounceBottom}, {TouchesLeft, BounceLeft},
                          {TouchesRight, BounceRight}};

enum class Contact { None, Wall, Brick };

// One side against every brick; a brick a hit changes ends the look ahead, since what it
// becomes is not known from here.
Contact TrySide(const Field& f, Ball& b, const Side& side) {
    Contact contact = Contact::None;
    // An indestructible brick does not end the loop, so the bricks after it are tested against the
    // ball as already bounced, and each further touch adds speed again.
    for (const Block& k : f.blocks) {
        if (!side.touches(f, b, k)) continue;
        b.speed += f.speedStep;
        if (!f.fire || !k.breakable) side.bounce(f, b, k);
        if (k.breakable) return Contact::Brick;
        contact = Contact::Wall;
    }
    return contact;
}

void BounceOffWalls(const Field& f, Ball& b) {
    // Each test also puts the ball back on the edge, so the next frame does not count the same
    // wall twice. A corner passes two tests and adds two speed steps.
    if (b.x > ScreenWidth - f.ballW) b.speed += f.speedStep, b.x = ScreenWidth - f.ballW, b.dx = -b.dx;
    if (b.x < 0) b.speed += f.speedStep, b.x = 0, b.dx = -b.dx;
    if (b.y < 0) b.speed += f.speedStep, b.y = 0, b.dy = -b.dy;
}

}  // namespace

Field Field::FromGame() {
    Field f;
    f.blocks.reserve(size_t(BrickCount));
    for (int j = 1; j <= BrickCount; ++j) {
        const TSpriteRec& k = Bricks[j];
        f.blocks.push_back({k.X, k.Y, k.W, k.H, k.Kind != IndestructibleKind});
    }
    f.ballW = BallW;
    f.ballH = BallH;
    f.speedStep = SpeedStep;
    f.ghost = GhostBallTime > 0;
    f.fire = FireBallTime >= 1;
    f.barrier = BarrierTime > 0;
    f.paddleY = PaddleY;
    return f;
}

int Field::Line() const { return paddleY + PaddleLineBelowTop; }

Step StepBall(const Field& f, Ball& b) {
    // Positions stay whole pixels: at speed 0.6 and dx 3 a ball at 100 goes to 101.8, so 102.
    b.x = RoundHalfEven(b.x + b.speed * b.dx);
    b.y = RoundHalfEven(b.y + b.speed * b.dy);
    bool broke = false;
    if (!f.ghost) {
        for (const Side& side : Sides) {
            const Contact c = TrySide(f, b, side);
            if (c == Contact::None) continue;
            broke = c == Contact::Brick;
            break;
        }
    }
    BounceOffWalls(f, b);
    if (f.barrier && b.y + f.ballH > BarrierRow) b.dy = -b.dy, b.y = BarrierRow - f.ballH;
    if (broke) return Step::Broke;
    const int line = f.Line();
    // With the line at 460 and a ball 8 high, y up to 452 is still flying, 453 to 459 is at the
    // line, and from 460 on the ball is lost unless the barrier rescues it.
    if (b.y + f.ballH <= line) return Step::Flying;
    if (b.y < line) return Step::AtLine;
    if (!f.barrier) return Step::Lost;
    b.dy = -b.dy;
    b.y = BarrierRescueBottom - f.ballH;
    return Step::Flying;
}

Landing Fly(const Field& field, Ball ball, int maxFrames) {
    Landing landing;
    for (int frame = 1; frame <= maxFrames; ++frame) {
        const Step step = StepBall(field, ball);
        if (step != Step::Flying) return {step, frame, ball};
    }
    landing.frames = maxFrames;
    landing.ball = ball;
    return landing;
}

int ZoneWidth(int paddleW) { return RoundHalfEven(paddleW * 0.2); }

int ZoneOf(int ballX, int paddleX, int paddleW) {
    if (ballX <= paddleX || ballX >= paddleX + paddleW) return -1;
    const int z = ZoneWidth(paddleW);
    // A paddle 64 wide has zones of 13, so offset 13 is still zone 0, 14 is zone 1, and the last
    // zone takes what remains, 53 to 63.
    int zone = 0;
    while (zone + 1 < PaddleZones && ballX > paddleX + (zone + 1) * z) ++zone;
    return zone;
}

// The zone indexes the table unchecked, so a miss (-1) must be sorted out by the caller first.
Ball Bounced(const Field& field, Ball ball, int zone) {
    ball.speed = std::min(ball.speed + field.speedStep, TopPaddleSpeed);
    ball.dx = ZoneDirections[zone].dx;
    ball.dy = ZoneDirections[zone].dy;
    ball.y = field.paddleY - field.ballH;
    return ball;
}

}  // namespace autoplay
