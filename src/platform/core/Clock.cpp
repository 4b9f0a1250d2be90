// The clock every reading of the game goes through: the system's, or the manual one of the tests.
#include "platform/Clock.h"

#include <chrono>
#include <ctime>


namespace {
ClockJournal journal;
bool manualClock = false;
uint64_t manualTicks = 0;
TimeOfDay manualTime;

uint64_t SystemTicks() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TimeOfDay SystemTimeOfDay() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = std::time_t(ms / 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    return TimeOfDay{utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000)};
}
}  // namespace

// Every reading passes the journal, which records it or, in a replay, puts the recorded one in.
void InstallClockJournal(const ClockJournal& installed) { journal = installed; }

uint64_t TickCountMs() {
    const uint64_t live = manualClock ? manualTicks : SystemTicks();
    return journal.tickCount ? journal.tickCount(live) : live;
}

uint64_t UnjournaledTicksMs() { return SystemTicks(); }

uint64_t PeekTickCountMs() {
    const uint64_t live = manualClock ? manualTicks : SystemTicks();
    return journal.peekTickCount ? journal.peekTickCount(live) : live;
}

TimeOfDay CurrentTimeOfDay() {
    const TimeOfDay live = manualClock ? manualTime : SystemTimeOfDay();
    return journal.timeOfDay ? journal.timeOfDay(live) : live;
}

void UseManualClock(bool on) { manualClock = on; }
bool ManualClockInUse() { return manualClock; }

// The time of day moves with the manual tick count, wrapping at midnight.
void AdvanceClock(uint64_t ms) {
    manualTicks += ms;
    uint64_t dayMs = uint64_t(manualTime.Hour) * 3600000 + uint64_t(manualTime.Minute) * 60000 +
                     uint64_t(manualTime.Second) * 1000 + uint64_t(manualTime.Millisecond) + ms;
    dayMs %= 86400000ull;
    manualTime.Hour = int(dayMs / 3600000);
    manualTime.Minute = int(dayMs / 60000 % 60);
    manualTime.Second = int(dayMs / 1000 % 60);
    manualTime.Millisecond = int(dayMs % 1000);
}

void SetManualTimeOfDay(const TimeOfDay& t) { manualTime = t; }
