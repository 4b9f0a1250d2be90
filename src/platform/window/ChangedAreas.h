// What differs between the picture the window shows and the new front buffer: a few rectangles
// of the picture, or all of it. Plain memory compares, so it is tested and timed without a window.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

// Pixels of a picture in memory, `bytesPerPixel` 1 (palette indices) or 2 (565).
struct PictureView {
    const uint8_t* bits = nullptr;
    int pitch = 0;                     // bytes
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
};

// More areas than this cost more to send than the pixels between them.
constexpr int kMaxChangedAreas = 12;

struct PictureChanges {
    bool whole = false;                // everything is to be drawn again
    std::vector<TRect> areas;          // otherwise these, apart from one another
    bool None() const { return !whole && areas.empty(); }
};

// The changes of `now` against `before` (the same size and depth): areas close to each other are
// one, there are never more than kMaxChangedAreas, and a frame that changed much of the picture
// changed all of it.
PictureChanges FindChangedAreas(const PictureView& now, const PictureView& before);
// The same where every change is known to lie within `within` (rectangles of the picture, which
// may overlap): only their pixels are compared.
PictureChanges FindChangedAreasWithin(const PictureView& now, const PictureView& before,
                                      const std::vector<TRect>& within);
// Pixels compared so far by the change finder, all pictures together.
uint64_t ComparedPixels();

// The window's copy of what it shows, in the front buffer's own pixels and palette.
class ShownPicture {
public:
    // Takes the front buffer in and answers what changed since the last call. A new size, depth
    // or (at 8 bits) palette changes everything, as does the first call and one after Forget.
    // `within`, when given, holds every pixel that can have changed since the last call (none
    // when empty): only those are compared.
    PictureChanges Take(const PictureView& front, const std::array<PALETTEENTRY, 256>& palette,
                        const std::vector<TRect>* within = nullptr);
    // Whatever the window showed is gone: the next Take changes everything.
    void Forget() { valid_ = false; }

private:
    PictureView Shown() const;
    std::vector<uint8_t> pixels_;
    std::array<PALETTEENTRY, 256> palette_{};
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 0;
    bool valid_ = false;
};
