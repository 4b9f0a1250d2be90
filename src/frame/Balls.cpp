// The ball pass of the play frame: every ball is drawn, stepped, tried against the bricks, the
// walls, the ceiling, the floor barrier and the paddle, and lost when it falls past the paddle.
// Losing the last ball costs a life.
#include "display/Unit1.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

namespace {

constexpr int ScreenWidth = 640;
constexpr int HeldBallBottom = 456;      // a ball waiting on the paddle rests with its bottom here
constexpr int HeldBallRightGap = 20;     // ... and no nearer than this to the paddle's right end
constexpr double NewBallSpeed = 0.7;

constexpr int WallSound = 1;
constexpr int PaddleSound = 3;
constexpr int LostBallSound = 8;

// A ball waiting for the launch or stuck to the sticky paddle rides on it, pushed by its ends.
void PutOnPaddle(TBallRec& b) {
    if (b.X > PaddleX + PaddleW - HeldBallRightGap) b.X = PaddleX + PaddleW - HeldBallRightGap;
    if (b.X < PaddleX) b.X = PaddleX;
    b.Y = HeldBallBottom - BallH;
}

// One frame of motion; a ball held on the paddle takes only the vertical step. The difficulty
// lengthens or shortens every step (by exactly 1 on Normal, which changes nothing).
void StepBall(TBallRec& b) {
    const double speed = b.Speed * GameRules().BallSpeed;
    if (b.Held == 0) b.X = RoundHalfEven(b.X + speed * b.DX);
    b.Y = RoundHalfEven(b.Y + speed * b.DY);
}

// The right wall, the left wall and the ceiling, each speeding the ball up; returns the number
// of bounces made.
int BounceOffWalls(TBallRec& b) {
    int bounces = 0;
    if (b.X > ScreenWidth - BallW) {
        b.Speed += SpeedStep;
        b.X = ScreenWidth - BallW;
        b.DX = -b.DX;
        ++bounces;
    }
    if (b.X < 0) {
        b.Speed += SpeedStep;
        b.X = 0;
        b.DX = -b.DX;
        ++bounces;
    }
    if (b.Y < 0) {
        b.Speed += SpeedStep;
        b.Y = 0;
        b.DY = -b.DY;
        ++bounces;
    }
    return bounces;
}

// The floor barrier turns a ball that reaches below its row, without speeding it up.
bool BounceOffBarrier(TBallRec& b) {
    if (BarrierTime <= 0 || b.Y + BallH <= BarrierRow) return false;
    b.DY = -b.DY;
    b.Y = BarrierRow - BallH;
    return true;
}

enum class LineResult { Above, Crossing, Touched, Rescued, Lost };

// Where the ball stands against the paddle line. A ball the line runs through touches the
// paddle when its left edge lies strictly inside the paddle, whichever way it moves.
LineResult MeetPaddleLine(const TBallRec& b) {
    const int line = PaddleY + PaddleLineBelowTop;
    if (b.Y + BallH <= line) return LineResult::Above;
    if (b.Y < line) {
        const bool onPaddle = PaddleX < b.X && b.X < PaddleX + PaddleW;
        return onPaddle ? LineResult::Touched : LineResult::Crossing;
    }
    return BarrierTime > 0 ? LineResult::Rescued : LineResult::Lost;
}

}  // namespace

void TForm1::MoveBalls() {
    if (BallCount == 0) return;
    const TRect picture = Rect(BallSrcX, BallSrcY, BallSrcX + BallW, BallSrcY + BallH);

    // A removed ball's slot takes the last ball, which is handled next in that slot.
    int i = 1;
    while (i <= BallCount) {
        TBallRec& b = Balls[i];
        if (b.Held == 1 || LaunchPending == 1) PutOnPaddle(b);
        Blit(b.X, b.Y, SpriteSurface, picture, DDBLTFAST_SRCCOLORKEY);
        if (LaunchPending == 1) {
            ++i;
            continue;
        }

        StepBall(b);
        if (GhostBallTime == 0) {
            if (upper(i) != 1 && Downer(i) != 1 && Lefter(i) != 1) Righter(i);
        }
        for (int n = BounceOffWalls(b); n > 0; --n) PlayEffect(WallSound);
        if (BounceOffBarrier(b)) PlayEffect(WallSound);

        switch (MeetPaddleLine(b)) {
        case LineResult::Above:
        case LineResult::Crossing:
            ++i;
            break;
        case LineResult::Touched:
            if (StickyPaddle == 1) b.Held = 1;
            b.Speed += SpeedStep;
            if (b.Speed > TopPaddleSpeed) b.Speed = TopPaddleSpeed;
            PlayEffect(PaddleSound);
            BAllBita(i);
            ++i;
            break;
        case LineResult::Rescued:
            // The barrier's rescue ends the pass: the balls after this one wait a frame.
            b.DY = -b.DY;
            b.Y = BarrierRescueBottom - BallH;
            PlayEffect(WallSound);
            return;
        case LineResult::Lost:
            RemoveEntry(Balls, BallCount, i);
            if (BallCount == 0) {
                LoseLife();
                PlayEffect(LostBallSound);
                return;   // the new ball waits for the next frame
            }
            PlayEffect(LostBallSound);
            break;
        }
    }
}

// The last ball is gone: a life goes with every power-up, the paddle shrinks back to normal, and
// either a new ball waits on it after a short cover, or the cover leads to the high-score table.
void TForm1::LoseLife() {
    --Lives;
    GunOn = 0;
    RapidFire = 0;
    BarrierTime = 0;
    StickyPaddle = 0;
    GhostBallTime = 0;
    FireBallTime = -1;
    PaddleSize = StartingPaddleSize(1);
    smallbita();
    ExplosionCount = 0;
    DropCount = 0;
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    Timer4.SetEnabled(false);

    if (Lives > 0) {
        // Slot 1 keeps the direction and Held of the ball lost there.
        BallCount = 1;
        SetNormalBallSprite();
        Balls[1].Y = PaddleY - BallH;
        Balls[1].X = PaddleX + RoundHalfEven(PaddleW * 0.5);
        Balls[1].Speed = NewBallSpeed;
        LaunchPending = 1;
        NextScreen = NextBall;
        FadeOutOn = 1;
        FadeOutStep = 10;
    } else if (Lives == 0 || !TableCoverRuns()) {
        // No life left: the game ends in the table. A loss below none while that cover runs
        // asks for nothing; the last life lost again (one was caught under the cover) starts
        // the cover again, as any cover asked for during a cover does.
        NextScreen = NextTable;
        FadeOutOn = 1;
        FadeOutStep = 10;
    }
}
