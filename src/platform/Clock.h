// Every clock reading of the game goes through here, so tests can drive time by hand and a
// recorded session replays with the same readings.
#pragma once
#include <cstdint>

struct TimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

uint64_t TickCountMs();          // milliseconds on a monotonic clock
TimeOfDay CurrentTimeOfDay();    // UTC time of day

// Manual clock (headless tests): readings change only through these calls.
void UseManualClock(bool on);
bool ManualClockInUse();
void AdvanceClock(uint64_t ms);
void SetManualTimeOfDay(const TimeOfDay& t);
