// The power-up countdowns: each timer ticks once a second while its power-up lasts and stops
// itself when the counter runs out; the ball power-ups then give the ball its normal look back.
#include "display/Unit1.h"
#include "world/GameState.h"

namespace {

// One second less; true when the power-up has run out.
bool CountDown(int& counter) {
    --counter;
    return counter < 1;
}

}  // namespace

void TForm1::Timer2Timer() {
    if (CountDown(BarrierTime)) Timer2.SetEnabled(false);
}

void TForm1::Timer3Timer() {
    if (!CountDown(GhostBallTime)) return;
    Timer3.SetEnabled(false);
    SetNormalBallSprite();
}

void TForm1::Timer4Timer() {
    if (!CountDown(FireBallTime)) return;
    Timer4.SetEnabled(false);
    SetNormalBallSprite();
}
