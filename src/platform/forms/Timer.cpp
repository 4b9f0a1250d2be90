// Timers whose ticks arrive as messages through the loop.
#include "platform/Timer.h"

#include "platform/Application.h"
#include "platform/Clock.h"

TTimer::TTimer() {
    if (Application) Application->AddTimer(this);
}

TTimer::~TTimer() {
    if (Application) Application->RemoveTimer(this);
}

// Only a stopped timer starts a new period; enabling a running one changes nothing.
void TTimer::SetEnabled(bool on) {
    if (on && !enabled_) nextDue_ = TickCountMs() + uint64_t(interval_);
    enabled_ = on;
}

void TTimer::SetInterval(int ms) {
    interval_ = ms < 0 ? 0 : ms;
    if (enabled_) nextDue_ = TickCountMs() + uint64_t(interval_);
}

// The next period counts from now, so periods missed while the loop was busy merge into one.
void TTimer::Fired(uint64_t now) {
    nextDue_ = now + uint64_t(interval_ > 0 ? interval_ : 1);
}
