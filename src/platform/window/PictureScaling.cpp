// The scaling modes computed pixel by pixel, so a partial redraw equals a whole one.
#include "platform/window/PictureScaling.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
// Scaling is split into two axis tables, built once by the constructor, that name for an output
// pixel the first picture pixel it reads and the weight of the next. OutputOf searches the tables
// for the output a changed area reaches; Draw follows them, scaling picture rows across into two
// buffers and mixing those downwards. The buffers belong to the object although Draw is const, so
// two Draw calls on one object must not overlap.
constexpr int kWeightOne = 256;

// a and b mixed by w / 256, two channels at a time (each product stays within its 16 bits).
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = kWeightOne - w;
    // The weights add up to 256, so a channel reaches at most 255 * 256 before the shift. Mixing 0
    // and 200 with w = 64 gives 200 * 64 / 256 = 50.
    const uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return redBlue | green;
}

// The output pixels of one axis that read picture pixels from..end-1: a run, as `first` never
// falls.
std::pair<int, int> OutputRun(const ScalingAxis& axis, int from, int end) {
    int lo = axis.Size(), hi = 0;
    for (int i = 0; i < axis.Size(); ++i) {
        // A weighted output pixel also reads the next picture pixel. Without the + 1 a change
        // there would leave the blended pixel before it stale.
        const int last = axis.first[size_t(i)] + (axis.weight[size_t(i)] ? 1 : 0);
        if (last >= from && axis.first[size_t(i)] < end) {
            lo = std::min(lo, i);
            hi = i + 1;
        }
    }
    // With no reader lo is still the axis size, so both ends become that size and the run is
    // empty.
    return {lo, std::max(lo, hi)};
}
}  // namespace

bool IsWholeMultiple(const PictureRect& r) {
    // Both factors must agree: 1280 x 960 passes, 1280 x 480 does not.
    return r.w % kLogicalWidth == 0 && r.h % kLogicalHeight == 0 && r.w / kLogicalWidth == r.h / kLogicalHeight;
}

ScalingAxis NearestAxis(int pictureSize, int outputSize) {
    ScalingAxis axis;
    for (int i = 0; i < outputSize; ++i) {
        // Samples at the output pixel's centre, doubled to stay in integers. From 640 to 1280,
        // pixel 3 gives 7 * 640 / 2560 = 1.
        axis.first.push_back(int((int64_t(2 * i + 1) * pictureSize) / (2 * int64_t(outputSize))));
        axis.weight.push_back(0);
    }
    return axis;
}

ScalingAxis LinearAxis(int pictureSize, int outputSize, int enlargement) {
    ScalingAxis axis;
    const int64_t big = int64_t(pictureSize) * enlargement;
    const int64_t den = 2 * int64_t(outputSize);
    for (int i = 0; i < outputSize; ++i) {
        // The output pixel's centre in pixels of the enlargement: (i + 1/2) * big / out - 1/2.
        const int64_t num = int64_t(2 * i + 1) * big - outputSize;
        int64_t at = 0, fraction = 0;
        // When enlarging, the first centres fall before picture pixel 0; they keep position and
        // fraction 0, which holds the edge.
        if (num > 0) {
            at = num / den;
            fraction = num % den * kWeightOne / den;
        }
        // The last enlarged pixel has no neighbour, so the fraction is dropped and nothing past
        // the picture is read.
        if (at >= big - 1) {
            at = big - 1;
            fraction = 0;
        }
        const int first = int(at / enlargement);
        // Neighbours copied from the same picture pixel have one colour, so only a step onto the
        // next picture pixel blends. For 640 to 960 enlarged twice, output pixel 1 has num 2880
        // and den 1920: at is 1, fraction 128, and it mixes picture pixels 0 and 1 evenly, while
        // pixels 0 and 2 get weight 0.
        const bool blends = (at + 1) / enlargement != first;
        axis.first.push_back(first);
        axis.weight.push_back(uint16_t(blends ? fraction : 0));
    }
    return axis;
}

PictureScaling::PictureScaling(ScaleMode mode, const PictureRect& placement) : placement_(placement) {
    if (mode != ScaleMode::Smooth && IsWholeMultiple(placement)) {
        across_ = NearestAxis(kLogicalWidth, placement.w);
        down_ = NearestAxis(kLogicalHeight, placement.h);
        return;
    }
    const int enlargement = mode == ScaleMode::Smooth ? 1 : SharpEnlargement(placement);
    across_ = LinearAxis(kLogicalWidth, placement.w, enlargement);
    down_ = LinearAxis(kLogicalHeight, placement.h, enlargement);
}

PictureRect PictureScaling::OutputOf(const TRect& area) const {
    const auto [left, right] = OutputRun(across_, area.Left, area.Right);
    const auto [top, bottom] = OutputRun(down_, area.Top, area.Bottom);
    if (right <= left || bottom <= top) return PictureRect{placement_.x, placement_.y, 0, 0};
    return PictureRect{placement_.x + left, placement_.y + top, right - left, bottom - top};
}

void PictureScaling::ScaleRow(const uint32_t* pictureRow, int from, int count, uint32_t* out) const {
    const int* first = across_.first.data() + from;
    const uint16_t* weight = across_.weight.data() + from;
    for (int k = 0; k < count; ++k) {
        const uint32_t a = pictureRow[first[k]];
        // The next pixel is read only under a weight, as the last column has none after it.
        out[k] = weight[k] ? Mix(a, pictureRow[first[k] + 1], weight[k]) : a;
    }
}

void PictureScaling::Draw(const uint32_t* picture, int picturePitch, const PictureRect& output, uint32_t* out,
                          int outPitch) const {
    const PictureRect area = Intersection(output, placement_);
    if (area.w <= 0 || area.h <= 0) return;
    const int from = area.x - placement_.x;
    upper_.resize(size_t(area.w));
    lower_.resize(size_t(area.w));
    // -1 matches no row: what an earlier call left in the buffers may come from an older picture.
    int upperRow = -1, lowerRow = -1;
    auto scaled = [&](std::vector<uint32_t>& into, int& held, int row) {
        if (held == row) return;
        ScaleRow(picture + ptrdiff_t(row) * picturePitch, from, area.w, into.data());
        held = row;
    };
    for (int y = area.y; y < area.y + area.h; ++y) {
        const size_t j = size_t(y - placement_.y);
        const int row = down_.first[j];
        const uint32_t w = down_.weight[j];
        // Going down, the lower row of one output row is often the upper row of the next.
        if (upperRow != row && lowerRow == row) {
            // The row numbers must move with the buffers, or a buffer would pass for a row it does
            // not hold.
            std::swap(upper_, lower_);
            std::swap(upperRow, lowerRow);
        }
        scaled(upper_, upperRow, row);
        uint32_t* d = out + ptrdiff_t(y) * outPitch + area.x;
        if (w == 0) {
            std::memcpy(d, upper_.data(), size_t(area.w) * sizeof(uint32_t));
            continue;
        }
        // A weight above 0 never occurs on the last picture row, so row + 1 exists.
        scaled(lower_, lowerRow, row + 1);
        for (int k = 0; k < area.w; ++k) d[k] = Mix(upper_[size_t(k)], lower_[size_t(k)], w);
    }
}

PictureRect Intersection(const PictureRect& r, const PictureRect& bounds) {
    const int left = std::max(r.x, bounds.x), top = std::max(r.y, bounds.y);
    const int right = std::min(r.x + r.w, bounds.x + bounds.w), bottom = std::min(r.y + r.h, bounds.y + bounds.h);
    return PictureRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
