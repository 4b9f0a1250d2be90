// The playtest as a command of its own, read from its arguments: `brickfall --playtest` and
// brickfall-autoplay both hand their arguments here.
//
//   [--runs=N] [--seconds=S] [--each-run] [SET[:LEVEL] ...]
//
// SET is a set's name ("Brickfall" for the game's own levels), the name of a set file in the
// game's sets folder without ".levels", or a set file. Without a SET every shipped set is played.
// One line a level, then a summary.
#pragma once
#include <string>
#include <vector>

namespace autoplay {

struct PlaytestCommand {
    std::string program;   // what the messages start with: "brickfall"
    std::string usage;     // how the command is typed before its arguments: "brickfall --playtest"
};

// Plays what `args` ask, headless, on the game's data in `dataFolder` (its own levels and its
// sets/); prints the usage on --help. The exit status: 0, 1 when a level played was never
// cleared, 2 on a wrong argument, when the game could not be played, or when SIGTERM or SIGINT
// stopped it (the run in play ends at its next frame and cleans up after itself).
int PlaytestMain(const PlaytestCommand& command, const std::vector<std::string>& args, const std::string& dataFolder);

}  // namespace autoplay
