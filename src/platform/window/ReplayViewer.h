// A replay watched in a window of its own. The replay itself runs on the headless back end, as a
// check of it does; the viewer shows each flip of the game from `showFromTurn` on (what comes
// before is run unseen, as fast as it goes), at the speed the player picks: Space pauses, Right
// and Left step through x1/2, x1, x2, x4 and x8, Escape (or closing the window) ends the replay.
// A line over the picture says it is a replay, and of whom.
#pragma once
#include <cstdint>
#include <string>

struct ReplayViewerOptions {
    uint64_t showFromTurn = 0;
    std::string caption;   // "Replay: NAME, 1234 points"
    bool fullScreen = false;
};

// False with `failure` when no window can be opened.
bool OpenReplayViewer(const ReplayViewerOptions& options, std::string* failure);
void CloseReplayViewer();

// The speeds, as factors of the recorded pace, and the one in force (tests step them too).
constexpr double ReplaySpeeds[] = {0.5, 1, 2, 4, 8};
double ReplayViewerSpeed();
bool ReplayViewerPaused();
