// A replay rendered to a video file: the replay runs on the headless back end as fast as it goes,
// and each flip from `fromTurn` on becomes one frame of the video, 60 a second, the game's
// picture scaled by a whole multiple. The container and codec come from the file's name (.webm:
// VP9, .mp4: H.264). A progress line is kept on standard error while it works. No sound.
#pragma once
#include <cstdint>
#include <string>

struct ReplayVideoOptions {
    std::string path;          // OUT.webm or OUT.mp4
    int scale = 1;             // 640 x 480 times this
    uint64_t fromTurn = 0;     // the first turn shown
    uint64_t lastTurn = 0;     // the turn the replay ends at, for the progress line
};

constexpr int kVideoFramesPerSecond = 60;

// False with `failure` when the file cannot be made or no encoder fits its name.
bool OpenReplayVideo(const ReplayVideoOptions& options, std::string* failure);
// Writes what is left and closes the file; false with `failure` when a write failed on the way.
bool CloseReplayVideo(std::string* failure);
// Frames written so far.
int ReplayVideoFrames();
