// The paddle: where along it a ball lands decides where the ball goes, and the five sizes of
// the paddle with their pictures.
#include "display/Unit1.h"
#include "world/GameState.h"

namespace {

// Five zones of equal width from the paddle's left end, measured at the ball's left edge. The
// outer zones send the ball out flat, the middle one up and to the right; none straight up.
struct BounceDirection {
    int DX;
    int DY;
};
constexpr BounceDirection ZoneDirections[] = {{-4, -1}, {-3, -2}, {2, -3}, {3, -2}, {4, -1}};
constexpr int ZoneCount = sizeof(ZoneDirections) / sizeof(ZoneDirections[0]);

// One size step of the paddle: its width, its picture on the sprite sheet, and how far it moves
// left on taking this size (the wider paddles grow to both sides).
struct PaddleStep {
    int W;
    int SrcX;
    int SrcY;
    int Shift;
};
constexpr PaddleStep PaddleSteps[] = {
    {60, 212, 7, 0}, {80, 2, 42, 0}, {110, 100, 76, 15}, {155, 300, 76, 20}, {195, 300, 43, 20},
};
constexpr int PaddleStepCount = sizeof(PaddleSteps) / sizeof(PaddleSteps[0]);

}  // namespace

// Sends ball i off the paddle's top; the last zone that the ball's left edge has passed decides.
// A ball at or left of the paddle's left end only turns back up.
void TForm1::BAllBita(int i) {
    if (i < 1 || i > BallCount) return;
    TBallRec& b = Balls[i];
    const int z = RoundHalfEven(PaddleW * 0.2);
    b.DY = -b.DY;
    b.Y = PaddleY - BallH;
    for (int k = 0; k < ZoneCount; ++k) {
        if (b.X > PaddleX + k * z) {
            b.DX = ZoneDirections[k].DX;
            b.DY = ZoneDirections[k].DY;
        }
    }
}

// Gives the paddle the width and picture of PaddleSize; the wider sizes shift it left on every
// call, as long as that keeps it on the screen.
void TForm1::smallbita() {
    if (PaddleSize < 0 || PaddleSize >= PaddleStepCount) return;
    const PaddleStep& step = PaddleSteps[PaddleSize];
    PaddleW = step.W;
    PaddleSrcX = step.SrcX;
    PaddleSrcY = step.SrcY;
    if (step.Shift > 0 && PaddleX > step.Shift) PaddleX -= step.Shift;
}
