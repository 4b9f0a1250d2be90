// What the message loop needs from the back end underneath it (the SDL window, or headless), as
// a table of functions that the back end installs at start-up. The loop knows no window: it
// calls through this, and an entry not installed does nothing.
#pragma once
#include <cstdint>

class TApplication;

// The loop's side of the back end, called once a turn of TApplication::ProcessOne.
struct LoopBackEnd {
    // Input into messages: the window's events, held keys and sticks.
    void (*pumpInput)(TApplication& app) = nullptr;
    // A form with widgets paints itself (at most 60 times a second).
    void (*repaintWidgetForm)(TApplication& app) = nullptr;
    // The queue is empty: wait for input or until the timer due at `nextDueMs` (TickCountMs
    // scale, UINT64_MAX for none).
    void (*waitForInput)(TApplication& app, uint64_t nextDueMs) = nullptr;
};
void InstallLoopBackEnd(const LoopBackEnd& backEnd);
const LoopBackEnd& CurrentLoopBackEnd();
