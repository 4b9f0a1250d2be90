// Small AVI videos for the intro tests, encoded with FFmpeg: every frame one solid colour of
// its own, so a decoded picture tells which frame it is.
#pragma once
#include <cstdint>
#include <string>

struct FrameColour {
    uint8_t r, g, b;
};
FrameColour ColourOfFrame(int index);

// Motion-JPEG in AVI, `frames` frames at `fps` frames a second. Returns false on failure.
bool WriteTestVideo(const std::string& name, int frames, int fps, int width = 64, int height = 48);
