// The manual clock and the clock a headless flip drives.
#include "PlatformTest.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

// Checks that time stands still under the manual clock until a test or a headless flip moves it,
// and that the system clock never runs backwards. Tick counts are compared with an earlier
// reading, so no test depends on the starting count.
class ClockTest : public PlatformTest {};

TEST_F(ClockTest, ManualClockMovesOnlyWhenAdvanced) {
    ASSERT_TRUE(ManualClockInUse());
    uint64_t t = TickCountMs();
    EXPECT_EQ(TickCountMs(), t);
    AdvanceClock(1234);
    EXPECT_EQ(TickCountMs(), t + 1234);
}

TEST_F(ClockTest, TimeOfDayFollowsTheManualClockAndWrapsAtMidnight) {
    SetManualTimeOfDay(TimeOfDay{23, 59, 59, 900});
    AdvanceClock(250);
    TimeOfDay t = CurrentTimeOfDay();
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    EXPECT_EQ(t.Millisecond, 150);
    // 3661 seconds after 00:00:00.150 it is 01:01:01.150.
    AdvanceClock(3600000 + 61000);
    t = CurrentTimeOfDay();
    EXPECT_EQ(t.Hour, 1);
    EXPECT_EQ(t.Minute, 1);
    EXPECT_EQ(t.Second, 1);
}

TEST_F(ClockTest, SystemClockIsMonotonic) {
    UseManualClock(false);
    uint64_t a = TickCountMs();
    uint64_t b = TickCountMs();
    UseManualClock(true);
    EXPECT_LE(a, b);
    EXPECT_GT(a, 0u);
}

TEST_F(ClockTest, FlipsAdvanceTheClockBySixtiethsOfASecond) {
    PlatformInit(PlatformOptions{true, true});
    OpenDisplay(8);
    uint64_t start = TickCountMs();
    uint64_t previous = start;
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        uint64_t now = TickCountMs();
        // 1000 / 60 is not whole, so steps of 16 and 17 must mix: 20 of 16 and 40 of 17 make
        // exactly 1000.
        EXPECT_TRUE(now - previous == 16 || now - previous == 17) << "flip " << i;
        previous = now;
    }
    EXPECT_EQ(TickCountMs() - start, 1000u);
    for (int i = 0; i < 120; ++i) primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(TickCountMs() - start, 3000u);
    // With the second option false, a flip leaves the manual clock alone.
    PlatformInit(PlatformOptions{true, false});
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(TickCountMs() - start, 3000u);
}
