// The painters of the game's pictures. Each returns a straight RGBA picture; keyed sheets come
// back with hard alpha (0 or 255), ready for a palette in which index 0 is the colour key.
#pragma once
#include <filesystem>
#include <string>

#include "Art.h"
#include "Levels.h"
#include "Words.h"

namespace mk {

// The sheets with words in them draw them in the language of `words`.
Picture PaintSpriteSheet(const Words& words);
Picture PaintMenuSheet(const Words& words);
Picture PaintScoreBackground(const Words& words);
Picture PaintLevelPicture(int number);   // 1..kLevelPictures

// One brick picture of the named style (frame `frame` of `frames` for animated ones).
void PaintBrick(cairo_t* cr, const std::string& style, double x, double y, double w, double h, int frame, int frames);
// A paddle of the game's shape filling the box.
void PaintPaddle(cairo_t* cr, double x, double y, double w, double h);

// Frames of the intro film, 640 x 480 opaque.
constexpr int kIntroFrames = 200, kIntroFps = 25;
void PaintIntroFrame(cairo_t* cr, int frame, const Words& words);

// The desktop icon at 48, 64, 128 and 256 pixels, as brickfall-<size>.png in `folder`.
void WriteIcons(const std::filesystem::path& folder);

}  // namespace mk
