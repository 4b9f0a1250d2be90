// Recipes of blits and where two of them can make different pictures.
#include "platform/drawing/BlitRecipe.h"

#include <algorithm>
#include <cstddef>

namespace {
// Keeps the blits behind a picture as a list and compares two lists to find where the pictures may
// differ. Restart makes a recipe known and Add extends it; once forgotten, it ignores Add until
// the next Restart. RecipeDifference skips the steps both lists begin with and merges the targets
// of the rest through AddPlace.
uint64_t lastVersion = 0;

bool Touch(const TRect& a, const TRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

// The place joins an area it overlaps or touches, or becomes one of its own; false when there
// are too many.
bool AddPlace(std::vector<TRect>& areas, TRect place) {
    // A join enlarges the place, which may now reach areas already passed, so the scan starts
    // over. Each join removes an area, so this ends, and the areas kept never touch: 0..10 and
    // 10..20 become 0..20.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size(); ++i)
            if (Touch(areas[i], place)) {
                place = Union(areas[i], place);
                areas.erase(areas.begin() + ptrdiff_t(i));
                joined = true;
                break;
            }
    }
    areas.push_back(place);
    return int(areas.size()) <= kMaxDifferingAreas;
}
}  // namespace

uint64_t NewPictureVersion() { return ++lastVersion; }

void BlitRecipe::Restart(const BlitStep& step) {
    steps_.clear();
    steps_.push_back(step);
    known_ = true;
}

void BlitRecipe::Add(const BlitStep& step) {
    if (!known_) return;
    if (int(steps_.size()) >= kMaxRecipeSteps) {
        Forget();
        return;
    }
    steps_.push_back(step);
}

void BlitRecipe::Forget() {
    known_ = false;
    steps_.clear();
}

bool RecipeDifference(const BlitRecipe& a, const BlitRecipe& b, std::vector<TRect>* areas) {
    areas->clear();
    if (!a.Known() || !b.Known()) return false;
    const std::vector<BlitStep>& x = a.Steps();
    const std::vector<BlitStep>& y = b.Steps();
    // The four-iterator form stops at the shorter list's end, so recipes of unequal length are
    // fine.
    const auto differ = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    for (auto step = differ.first; step != x.end(); ++step)
        if (!AddPlace(*areas, step->Target())) return false;
    for (auto step = differ.second; step != y.end(); ++step)
        if (!AddPlace(*areas, step->Target())) return false;
    return true;
}
