// A kept game replayed as a run of its own (--replay, --verify, --video): the session it was played in
// starts again in a scratch folder with the settings, level set and high-score table it began
// with, on the headless back end, its input and clock from the file; the same loop and rules as
// the game, nothing of the player's files touched.
#pragma once
#include <string>

enum class ReplayAction { Watch, Verify, Video };

// What the player asked of the run besides the file: for Video the file made and its picture's
// scale; for Watch and Video the parts of the game's sound left out (--no-sound, --no-music).
struct ReplayRequest {
    std::string videoPath;
    int videoScale = 1;
    bool noMusic = false;
    bool noSound = false;
};

// The run's exit status: 0 when the replay played (and for Verify matched its claims), 1 when
// the file was refused, no window could be opened, the claims were not met or the video could
// not be written.
int RunReplay(const std::string& path, ReplayAction action, const ReplayRequest& request = {});
