// A replay watched in a window of its own. The replay itself runs on the headless back end, as a
// check of it does; the viewer shows each flip of the game from `showFromTurn` on (what comes
// before is run unseen, as fast as it goes), at the speed the player picks: Space pauses, Right
// and Left step through x1/2, x1, x2, x4 and x8, Escape (or closing the window) ends the replay.
// A line over the picture says it is a replay, and of whom. The game's sound and music are mixed
// offline as the replay runs (OfflineMix) and heard at x1; at the other speeds and while paused
// the mix goes on unheard, so that back at x1 every sound is where the game has it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/OfflineMix.h"

struct ReplayViewerOptions {
    uint64_t showFromTurn = 0;
    std::string caption;   // "Replay: NAME, 1234 points"
    bool fullScreen = false;
    OfflineMixParts sound;   // with neither part nothing is mixed or heard
};

// False with `failure` when no window can be opened.
bool OpenReplayViewer(const ReplayViewerOptions& options, std::string* failure);
void CloseReplayViewer();

// The speeds, as factors of the recorded pace, and the one in force (tests step them too).
constexpr double ReplaySpeeds[] = {0.5, 1, 2, 4, 8};
double ReplayViewerSpeed();
bool ReplayViewerPaused();
