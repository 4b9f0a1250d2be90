// The power-up countdowns, ticked by the message loop on the manual clock.
#include "platform/Application.h"
#include "rules/RulesFixture.h"

namespace {

class PowerUpTimers : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        for (TTimer* t : {&form->Timer2, &form->Timer3, &form->Timer4}) t->SetEnabled(false);
    }
    // Lets `ms` milliseconds pass and the loop deliver every tick that fell due.
    static void Pass(uint64_t ms) {
        AdvanceClock(ms);
        do Application->ProcessOne(false);
        while (Application->QueueLength() > 0);
    }
};

int& Counter(int which) { return which == 2 ? BarrierTime : which == 3 ? GhostBallTime : FireBallTime; }
TTimer& TimerOf(TForm1* f, int which) { return which == 2 ? f->Timer2 : which == 3 ? f->Timer3 : f->Timer4; }

// The timer by its number: 2 barrier, 3 ghost ball, 4 fire ball.
class Countdown : public PowerUpTimers, public ::testing::WithParamInterface<int> {};

// Ten seconds end on the tenth tick; the ball power-ups give the normal ball back on it.
TEST_P(Countdown, TenTicksEndOnTheTenth) {
    const int which = GetParam();
    const bool ballPowerUp = which != 2;
    Counter(which) = 10;
    BallSrcX = 555;
    BallSrcY = 235;
    BallW = BallH = 18;
    TimerOf(form, which).SetEnabled(true);

    for (int tick = 1; tick <= 9; ++tick) {
        Pass(1000);
        EXPECT_EQ(Counter(which), 10 - tick);
        EXPECT_TRUE(TimerOf(form, which).Enabled());
        EXPECT_EQ(BallW, 18);
    }
    Pass(1000);
    EXPECT_EQ(Counter(which), 0);
    EXPECT_FALSE(TimerOf(form, which).Enabled());
    EXPECT_EQ(BallSrcX, ballPowerUp ? 97 : 555);
    EXPECT_EQ(BallSrcY, ballPowerUp ? 53 : 235);
    EXPECT_EQ(BallW, ballPowerUp ? 8 : 18);
    EXPECT_EQ(BallH, ballPowerUp ? 8 : 18);

    Pass(5000);
    EXPECT_EQ(Counter(which), 0);   // a stopped timer counts no more
}

INSTANTIATE_TEST_SUITE_P(Timers, Countdown, ::testing::Values(2, 3, 4));

// The tick handlers by themselves: a counter below 1 after the tick stops the timer.
TEST_F(PowerUpTimers, TickStopsBelowOne) {
    BarrierTime = 0;
    form->Timer2.SetEnabled(true);
    form->Timer2Timer();
    EXPECT_EQ(BarrierTime, -1);
    EXPECT_FALSE(form->Timer2.Enabled());

    FireBallTime = 2;
    form->Timer4.SetEnabled(true);
    form->Timer4Timer();
    EXPECT_EQ(FireBallTime, 1);
    EXPECT_TRUE(form->Timer4.Enabled());
}

// A second barrier caught while the first runs adds ten seconds within the same period.
TEST_F(PowerUpTimers, SecondBarrierKeepsThePeriod) {
    TSpriteRec* d = AppendEntry(Drops, DropCount);
    *d = TSpriteRec{};
    d->Bonus = 8;
    form->SuperBonus(1);
    EXPECT_EQ(BarrierTime, 10);
    Pass(600);
    form->SuperBonus(1);
    EXPECT_EQ(BarrierTime, 20);
    Pass(400);                     // the first period ends a second after the first catch
    EXPECT_EQ(BarrierTime, 19);
}

// Pausing holds every counter; after resuming the next tick comes a full second later.
TEST_F(PowerUpTimers, PauseHoldsTheCounters) {
    ScreenMode = ScreenPlay;
    BarrierTime = 30;
    GhostBallTime = 20;
    FireBallTime = -1;
    form->Timer2.SetEnabled(true);
    form->Timer3.SetEnabled(true);
    Pass(500);

    uint16_t key = VK::Pause;
    form->FormKeyDown(key, 0);
    ASSERT_EQ(ScreenMode, ScreenPause);
    Pass(60000);
    EXPECT_EQ(BarrierTime, 30);
    EXPECT_EQ(GhostBallTime, 20);

    key = VK::Pause;
    form->FormKeyDown(key, 0);
    ASSERT_EQ(ScreenMode, ScreenPlay);
    EXPECT_TRUE(form->Timer2.Enabled());
    EXPECT_TRUE(form->Timer3.Enabled());
    EXPECT_FALSE(form->Timer4.Enabled());   // a counter of -1 keeps its timer off
    Pass(999);
    EXPECT_EQ(BarrierTime, 30);
    Pass(1);
    EXPECT_EQ(BarrierTime, 29);
    EXPECT_EQ(GhostBallTime, 19);
    EXPECT_EQ(FireBallTime, -1);
}

}  // namespace
