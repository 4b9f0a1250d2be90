// A kept game replayed as a run of its own (--replay, --verify): the session it was played in
// starts again in a scratch folder with the settings, level set and high-score table it began
// with, on the headless back end, its input and clock from the file; the same loop and rules as
// the game, nothing of the player's files touched.
#pragma once
#include <string>

enum class ReplayAction { Watch, Verify };

// The run's exit status: 0 when the replay played (and for Verify matched its claims), 1 when
// the file was refused, no window could be opened or the claims were not met.
int RunReplay(const std::string& path, ReplayAction action);
