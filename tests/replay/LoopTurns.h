// Turns of the application's loop with the display's clock moving a sixtieth of a second each.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/Application.h"
#include "platform/Clock.h"

class LoopTurns {
public:
    void Turn() {
        constexpr uint64_t kFramesPerSecond = 60;
        frameMs_ += 1000;
        AdvanceClock(frameMs_ / kFramesPerSecond);
        frameMs_ %= kFramesPerSecond;
        Application->ProcessOne();
    }
    // Turns until `done()` holds or `limit` turns have passed; whether it holds.
    bool TurnsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Turn();
        return done();
    }

    // The frames' clock on a beat of its own again (two runs compared turn by turn).
    void RestartBeat() { frameMs_ = 0; }

private:
    uint64_t frameMs_ = 0;
};
