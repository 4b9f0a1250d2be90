// TTimer: a timer component whose ticks arrive as messages through the application's loop.
//
// Enabling a stopped timer starts a full period; setting Enabled to the value it already has
// changes nothing. Several periods missed while the loop was busy give a single tick.
#pragma once
#include <cstdint>
#include <functional>

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);   // restarts the period when running

    std::function<void()> OnTimer;

    // Called by the application loop.
    bool Due(uint64_t now) const { return enabled_ && now >= nextDue_; }
    void Fired(uint64_t now);   // schedules the next period after `now`
    uint64_t NextDue() const { return nextDue_; }
    bool tickQueued = false;    // a tick message is waiting in the queue

private:
    bool enabled_ = false;
    int interval_ = 1000;
    uint64_t nextDue_ = 0;
};
