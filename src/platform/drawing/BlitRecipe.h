// How a picture was drawn: the blits that made it, from one that covered it whole with no colour
// key. Two pictures drawn so can be told apart by their blits alone, without looking at a pixel:
// a pixel that only blits alike in both went over is alike in both. A blit names its source by
// the source's version, which every change of the source's pixels renews, so a blit from a
// source drawn on since is another blit.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Types.h"

// A new version for a surface whose pixels changed, never handed out before.
uint64_t NewPictureVersion();

struct BlitStep {
    uint64_t sourceVersion = 0;
    int sourceLeft = 0;
    int sourceTop = 0;
    int width = 0;
    int height = 0;
    int x = 0;                         // where it went
    int y = 0;
    bool keyed = false;                // the source's colour key was used: key..keyHigh left out
    uint32_t key = 0;
    uint32_t keyHigh = 0;
    bool operator==(const BlitStep&) const = default;
    TRect Target() const { return Rect(x, y, x + width, y + height); }
};

// More blits than this in one picture and it is not followed further.
constexpr int kMaxRecipeSteps = 4096;
// More separate places than this where two pictures may differ, and they differ all over.
constexpr int kMaxDifferingAreas = 16;

class BlitRecipe {
public:
    // The blit covered the whole picture without a key: what was there before no longer counts.
    void Restart(const BlitStep& step);
    // A blit over the picture drawn so far.
    void Add(const BlitStep& step);
    // The picture was changed some other way (a pixel, text, its memory): it is not known.
    void Forget();
    bool Known() const { return known_; }
    const std::vector<BlitStep>& Steps() const { return steps_; }

private:
    bool known_ = false;
    std::vector<BlitStep> steps_;
};

// Where the pictures of two known recipes can differ: the places of the blits from the first
// that differs on, in either (none when the recipes are alike). False when that cannot be said:
// either recipe is unknown, or the places are too many to keep apart.
bool RecipeDifference(const BlitRecipe& a, const BlitRecipe& b, std::vector<TRect>* areas);
