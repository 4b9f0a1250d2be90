// A replay rendered to a video file: the replay runs on the headless back end as fast as it goes,
// and each flip from `fromTurn` on becomes one frame of the video, 60 a second, the game's
// picture scaled by a whole multiple, with the game's sound effects and music mixed offline in
// step with the frames (OfflineMix: 44100 Hz stereo, 735 samples a frame). The container and
// codecs come from the file's name (.webm: VP9 and Vorbis, .mp4: H.264 and AAC). A progress line
// is kept on standard error while it works.
#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/OfflineMix.h"

struct ReplayVideoOptions {
    std::string path;          // OUT.webm or OUT.mp4
    int scale = 1;             // 640 x 480 times this
    uint64_t fromTurn = 0;     // the first turn shown
    uint64_t lastTurn = 0;     // the turn the replay ends at, for the progress line
    OfflineMixParts sound;     // with neither part the video has no sound track
};

constexpr int kVideoFramesPerSecond = kOfflineFramesPerSecond;   // a flip a frame, as the mix takes them

// False with `failure` when the file cannot be made or no encoder fits its name.
bool OpenReplayVideo(const ReplayVideoOptions& options, std::string* failure);
// Writes what is left and closes the file; false with `failure` when a write failed on the way.
bool CloseReplayVideo(std::string* failure);
// Frames written so far.
int ReplayVideoFrames();
// Sample frames of sound written so far (kOfflineSamplesPerFrame a picture frame).
int64_t ReplayVideoSamples();
