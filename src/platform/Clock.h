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
// The monotonic clock in milliseconds, never journaled nor manual: for what only paces the
// platform's own work (held keys off the game form), never for what the game sees.
uint64_t UnjournaledTicksMs();
// The game's clock as it stands, neither recorded nor taken from a replay's readings: for the
// back ends' own waits and the recorded sound's timing, which differ between the window and
// headless and so must not shift the readings the game takes (in a replay: the last reading put
// in; else the manual or the system clock).
uint64_t PeekTickCountMs();

// Manual clock (headless tests): readings change only through these calls.
void UseManualClock(bool on);
bool ManualClockInUse();
void AdvanceClock(uint64_t ms);
void SetManualTimeOfDay(const TimeOfDay& t);

// Every reading passes the session journal, which records it or, in a replay, puts the recorded
// one in. The journal installs itself here (the clock knows nothing of it).
struct ClockJournal {
    uint64_t (*tickCount)(uint64_t live) = nullptr;
    TimeOfDay (*timeOfDay)(const TimeOfDay& live) = nullptr;
    uint64_t (*peekTickCount)(uint64_t live) = nullptr;
};
void InstallClockJournal(const ClockJournal& journal);
