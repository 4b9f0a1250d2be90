// Timers: full periods from enabling, ticks as messages, missed periods merged.
#include "PlatformTest.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

class TimerTest : public PlatformTest {
protected:
    // Advances the manual clock by `ms` and lets the loop take everything queued.
    void Pass(uint64_t ms) {
        AdvanceClock(ms);
        app->ProcessMessages();
    }
    TTimer timer;
    int ticks = 0;
    void SetUp() override {
        PlatformTest::SetUp();
        app->AddTimer(&timer);   // the timer was made before this test's application
        timer.SetInterval(1000);
        timer.OnTimer = [this] { ++ticks; };
    }
    void TearDown() override {
        app->RemoveTimer(&timer);
        PlatformTest::TearDown();
    }
};

TEST_F(TimerTest, EnablingStartsAFullPeriod) {
    Pass(700);
    timer.SetEnabled(true);
    Pass(999);
    EXPECT_EQ(ticks, 0);
    Pass(1);
    EXPECT_EQ(ticks, 1);
    Pass(999);
    EXPECT_EQ(ticks, 1);
    Pass(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, EnablingARunningTimerChangesNothing) {
    timer.SetEnabled(true);
    Pass(600);
    timer.SetEnabled(true);
    Pass(400);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ReenablingAStoppedTimerStartsAgain) {
    timer.SetEnabled(true);
    Pass(600);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    Pass(400);
    EXPECT_EQ(ticks, 0);
    Pass(600);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TicksArriveAsMessagesThroughTheHook) {
    int timerMessages = 0;
    app->OnMessage = [&](TMsg& msg, bool&) {
        if (msg.Kind == MsgKind::Timer && msg.Timer == &timer) ++timerMessages;
    };
    timer.SetEnabled(true);
    AdvanceClock(1000);
    EXPECT_EQ(ticks, 0);          // nothing runs outside the loop
    app->ProcessOne();
    EXPECT_EQ(timerMessages, 1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, MissedPeriodsGiveOneTick) {
    timer.SetEnabled(true);
    Pass(5500);
    EXPECT_EQ(ticks, 1);
    // The next period counts from the tick.
    Pass(999);
    EXPECT_EQ(ticks, 1);
    Pass(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, NoSecondTickWhileOneIsQueued) {
    timer.SetEnabled(true);
    int taken = 0;
    // A busy loop: the hook keeps the clock running while messages wait.
    app->OnMessage = [&](TMsg&, bool&) { ++taken; };
    AdvanceClock(1000);
    TMsg key;
    key.Kind = MsgKind::KeyDown;
    app->Post(key);
    app->ProcessOne();           // takes the key; the tick is queued behind it
    AdvanceClock(3000);
    app->ProcessMessages();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(taken, 2);
}

TEST_F(TimerTest, ATickQueuedBeforeDisablingDoesNotFire) {
    timer.SetEnabled(true);
    AdvanceClock(1000);
    TMsg key;
    key.Kind = MsgKind::KeyDown;
    app->Post(key);
    app->ProcessOne();           // the tick is now queued
    timer.SetEnabled(false);
    app->ProcessMessages();
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, AStoppedTimerNeverTicks) {
    Pass(10000);
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, TimerMadeWhileTheApplicationExistsRegistersItself) {
    TTimer own;
    own.SetInterval(50);
    int ownTicks = 0;
    own.OnTimer = [&] { ++ownTicks; };
    own.SetEnabled(true);
    Pass(50);
    EXPECT_EQ(ownTicks, 1);
}
