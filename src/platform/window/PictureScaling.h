// The 640 x 480 picture scaled into its place in the window, pixel by pixel in memory. Every
// output pixel is made from at most two by two picture pixels with weights fixed by the mode and
// the placement alone, so drawing any part of the output gives exactly the pixels drawing all of
// it gives, and a changed area of the picture redraws only the output pixels that read it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Presentation.h"
#include "platform/Types.h"

// True when the placement shows each picture pixel as a square of whole output pixels.
bool IsWholeMultiple(const PictureRect& placement);

// One axis of the scaling: output pixel i (from the placement's edge) shows picture pixel
// first[i], blended with the next one by weight[i] / 256 (0: that pixel alone).
struct ScalingAxis {
    std::vector<int> first;
    std::vector<uint16_t> weight;
    int Size() const { return int(first.size()); }
};

// Each output pixel shows the picture pixel under it.
ScalingAxis NearestAxis(int pictureSize, int outputSize);
// The picture enlarged `enlargement` times pixel by pixel, then reduced or enlarged bilinearly
// (pixel centres aligned, edges held).
ScalingAxis LinearAxis(int pictureSize, int outputSize, int enlargement);

class PictureScaling {
public:
    // The sharp and pixel modes show a whole multiple pixel by pixel; otherwise sharp (and pixel
    // when the output is smaller than the picture) enlarges by SharpEnlargement first and then
    // filters, and smooth filters the picture itself.
    PictureScaling(ScaleMode mode, const PictureRect& placement);
    const PictureRect& Placement() const { return placement_; }
    // The output pixels that read any picture pixel of `area`, the filter's reach included.
    PictureRect OutputOf(const TRect& area) const;
    // Draws the output pixels of `output` that lie on the placement from the 0x00RRGGBB picture
    // (kLogicalWidth x kLogicalHeight, `picturePitch` pixels a row) into `out`, which holds the
    // whole output (`outPitch` pixels a row).
    void Draw(const uint32_t* picture, int picturePitch, const PictureRect& output, uint32_t* out,
              int outPitch) const;

private:
    void ScaleRow(const uint32_t* pictureRow, int from, int count, uint32_t* out) const;
    PictureRect placement_;
    ScalingAxis across_;
    ScalingAxis down_;
    mutable std::vector<uint32_t> upper_, lower_;   // picture rows scaled across
};

// The part of `r` inside `bounds`; empty (w or h 0) when they do not meet.
PictureRect Intersection(const PictureRect& r, const PictureRect& bounds);
