// The four side tests: a ball against the top, bottom, left and right sides of every brick.
//
// Each test is one pass over the bricks. A hit speeds the ball up, bounces it (the fire ball
// only bounces off indestructible bricks) and hands the brick to its hit rule, which may remove
// it: the brick moved into the freed slot is examined next, so every brick is seen once.
#include <cstdint>

#include "display/Unit1.h"
#include "world/GameState.h"

namespace {

enum class Side { Top, Bottom, Left, Right };

// Ball and brick edges, widened so that wild level data cannot overflow the sums.
struct Box {
    int64_t X, Y, W, H;
};

Box BallBox(const TBallRec& b) { return {b.X, b.Y, BallW, BallH}; }
Box BrickBox(const TSpriteRec& k) { return {k.X, k.Y, k.W, k.H}; }

// Every comparison is strict: touching is not contact.
template <Side side>
bool Touches(const Box& b, const Box& k) {
    const bool acrossX = b.X + b.W > k.X && b.X < k.X + k.W;
    const bool acrossY = b.Y + b.H > k.Y && b.Y < k.Y + k.H;
    if constexpr (side == Side::Top) return b.Y + b.H > k.Y && b.Y < k.Y && acrossX;
    if constexpr (side == Side::Bottom) return b.Y < k.Y + k.H && b.Y > k.Y + k.H - b.H && acrossX;
    // The brick's width is split one ball width before its right end.
    if constexpr (side == Side::Left) return b.X + b.W > k.X && b.X + b.W < k.X + k.W - b.W && acrossY;
    if constexpr (side == Side::Right) return b.X < k.X + k.W && b.X + b.W > k.X + k.W - b.W && acrossY;
}

void Bounce(Side side, TBallRec& b, const TSpriteRec& k) {
    switch (side) {
    case Side::Top:
        b.DY = -b.DY;
        b.Y = Wrap32(int64_t(k.Y) - BallH);
        break;
    case Side::Bottom:
        b.DY = -b.DY;
        b.Y = Wrap32(int64_t(k.Y) + k.H);
        break;
    case Side::Left:
        b.DX = -b.DX;
        b.X = Wrap32(int64_t(k.X) - BallW);
        break;
    case Side::Right:
        b.DX = -b.DX;
        b.X = Wrap32(int64_t(k.X) + k.W);
        break;
    }
}

bool FireBall() { return FireBallTime >= 1; }

// One pass of a side test over all bricks; 1 when the ball hit at least one. The side is fixed
// at compile time: the pass is the inner loop of every play frame.
template <Side side>
int HitBricks(TForm1& form, int i) {
    if (i < 1 || i > BallCount) return 0;
    int result = 0;
    int j = 1;
    while (j <= BrickCount) {
        TBallRec& b = Balls[i];
        const TSpriteRec& k = Bricks[j];
        if (!Touches<side>(BallBox(b), BrickBox(k))) {
            ++j;
            continue;
        }
        b.Speed += SpeedStep;
        if (!FireBall() || k.Kind == IndestructibleKind) Bounce(side, b, k);
        result = 1;
        const int before = BrickCount;
        form.CrazyBall(j);
        if (BrickCount >= before) ++j;   // else the former last brick now sits in slot j
    }
    return result;
}

}  // namespace

int TForm1::upper(int i) { return HitBricks<Side::Top>(*this, i); }
int TForm1::Downer(int i) { return HitBricks<Side::Bottom>(*this, i); }
int TForm1::Lefter(int i) { return HitBricks<Side::Left>(*this, i); }
int TForm1::Righter(int i) { return HitBricks<Side::Right>(*this, i); }
