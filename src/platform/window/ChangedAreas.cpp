// The change finder: the rectangles of the front buffer that differ from the picture shown.
#include "platform/window/ChangedAreas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {
// Columns are first compared in blocks this wide (wider when a row has more than 64 of them).
constexpr int kBlockPixels = 16;
constexpr int kMaxBlocks = 64;
// Two areas become one when that adds no more than this many unchanged pixels.
constexpr int kMergeSlackPixels = 32 * 32;
// More separate changes than this while looking: the frame changed all over.
constexpr int kMaxPendingAreas = 64;
// A frame that changed more than this share of the picture is drawn whole.
constexpr int kWholeShareNumerator = 2;
constexpr int kWholeShareDenominator = 5;

uint64_t comparedPixels = 0;

const uint8_t* Row(const PictureView& v, int y) { return v.bits + ptrdiff_t(y) * v.pitch; }

// The part `area` of a picture, as a picture of its own.
PictureView Part(const PictureView& v, const TRect& area) {
    return PictureView{Row(v, area.Top) + ptrdiff_t(area.Left) * v.bytesPerPixel, v.pitch, area.Width(),
                       area.Height(), v.bytesPerPixel};
}

TRect Clipped(const TRect& r, int width, int height) {
    return Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height));
}

TRect Moved(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

int Area(const TRect& r) { return r.Width() * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Unchanged pixels that making one area of the two would draw again.
int MergeCost(const TRect& a, const TRect& b) {
    if (Overlap(a, b)) return 0;
    return Area(Union(a, b)) - Area(a) - Area(b);
}

int BlockPixels(int width) { return std::max(kBlockPixels, (width + kMaxBlocks - 1) / kMaxBlocks); }

// Bit b is set when block b of row y differs.
uint64_t ChangedBlocks(const PictureView& now, const PictureView& before, int y, int blockPixels) {
    const uint8_t* a = Row(now, y);
    const uint8_t* b = Row(before, y);
    const size_t rowBytes = size_t(now.width) * size_t(now.bytesPerPixel);
    if (std::memcmp(a, b, rowBytes) == 0) return 0;
    uint64_t mask = 0;
    const size_t blockBytes = size_t(blockPixels) * size_t(now.bytesPerPixel);
    for (size_t offset = 0, block = 0; offset < rowBytes; offset += blockBytes, ++block)
        if (std::memcmp(a + offset, b + offset, std::min(blockBytes, rowBytes - offset)) != 0) mask |= 1ull << block;
    return mask;
}

bool PixelDiffers(const PictureView& now, const PictureView& before, int x, int y) {
    const size_t at = size_t(x) * size_t(now.bytesPerPixel);
    return std::memcmp(Row(now, y) + at, Row(before, y) + at, size_t(now.bytesPerPixel)) != 0;
}

// The area narrowed to its first and last changed columns (its rows each hold a change).
TRect Narrowed(const PictureView& now, const PictureView& before, TRect area) {
    int left = area.Right, right = area.Left;
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < left; ++x)
            if (PixelDiffers(now, before, x, y)) {
                left = x;
                break;
            }
        for (int x = area.Right - 1; x >= right; --x)
            if (PixelDiffers(now, before, x, y)) {
                right = x + 1;
                break;
            }
    }
    return Rect(left, area.Top, right, area.Bottom);
}

// Runs of changed blocks row by row; a run touching an area that reached the row above grows it.
// False when the changes are too scattered to be worth keeping apart.
bool CollectBlockAreas(const PictureView& now, const PictureView& before, std::vector<TRect>& areas) {
    comparedPixels += uint64_t(now.width) * uint64_t(now.height);
    const int blockPixels = BlockPixels(now.width);
    for (int y = 0; y < now.height; ++y) {
        const uint64_t mask = ChangedBlocks(now, before, y, blockPixels);
        for (int block = 0; block < kMaxBlocks;) {
            if (!(mask >> block & 1)) {
                ++block;
                continue;
            }
            int end = block;
            while (end < kMaxBlocks && (mask >> end & 1)) ++end;
            const TRect run = Rect(block * blockPixels, y, std::min(end * blockPixels, now.width), y + 1);
            auto grows = std::find_if(areas.begin(), areas.end(), [&](const TRect& a) {
                return a.Bottom >= y && a.Left <= run.Right && run.Left <= a.Right;
            });
            if (grows != areas.end()) {
                *grows = Union(*grows, run);
            } else {
                areas.push_back(run);
                if (int(areas.size()) > kMaxPendingAreas) return false;
            }
            block = end;
        }
    }
    return true;
}

void MergePair(std::vector<TRect>& areas, size_t into, size_t from) {
    areas[into] = Union(areas[into], areas[from]);
    areas.erase(areas.begin() + ptrdiff_t(from));
}

// Areas that overlap or lie close become one, until none do.
void MergeNear(std::vector<TRect>& areas) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i)
            for (size_t j = i + 1; j < areas.size() && !merged; ++j)
                if (MergeCost(areas[i], areas[j]) <= kMergeSlackPixels) {
                    MergePair(areas, i, j);
                    merged = true;
                }
    }
}

// The cheapest pairs become one until few enough are left.
void MergeToLimit(std::vector<TRect>& areas) {
    while (int(areas.size()) > kMaxChangedAreas) {
        size_t bestI = 0, bestJ = 1;
        int bestCost = MergeCost(areas[0], areas[1]);
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (int cost = MergeCost(areas[i], areas[j]); cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
        MergePair(areas, bestI, bestJ);
        MergeNear(areas);   // the new area may reach over others
    }
}

bool MostOfThePicture(const std::vector<TRect>& areas, int width, int height) {
    int64_t changed = 0;
    for (const TRect& a : areas) changed += Area(a);
    return changed * kWholeShareDenominator > int64_t(width) * height * kWholeShareNumerator;
}

// Areas found apart become few enough, or the whole picture.
PictureChanges Gathered(std::vector<TRect> areas, int width, int height) {
    PictureChanges changes;
    changes.areas = std::move(areas);
    MergeNear(changes.areas);
    MergeToLimit(changes.areas);
    if (MostOfThePicture(changes.areas, width, height)) {
        changes.areas.clear();
        changes.whole = true;
    }
    return changes;
}

PictureChanges Everything() {
    PictureChanges changes;
    changes.whole = true;
    return changes;
}
}  // namespace

PictureChanges FindChangedAreas(const PictureView& now, const PictureView& before) {
    std::vector<TRect> areas;
    if (!CollectBlockAreas(now, before, areas)) return Everything();
    for (TRect& a : areas) a = Narrowed(now, before, a);
    return Gathered(std::move(areas), now.width, now.height);
}

PictureChanges FindChangedAreasWithin(const PictureView& now, const PictureView& before,
                                      const std::vector<TRect>& within) {
    std::vector<TRect> areas, found;
    for (const TRect& place : within) {
        const TRect part = Clipped(place, now.width, now.height);
        if (part.Width() <= 0 || part.Height() <= 0) continue;
        const PictureView partNow = Part(now, part), partBefore = Part(before, part);
        found.clear();
        if (!CollectBlockAreas(partNow, partBefore, found)) return Everything();
        for (const TRect& a : found) areas.push_back(Moved(Narrowed(partNow, partBefore, a), part.Left, part.Top));
    }
    return Gathered(std::move(areas), now.width, now.height);
}

uint64_t ComparedPixels() { return comparedPixels; }

PictureView ShownPicture::Shown() const {
    return PictureView{pixels_.data(), width_ * bytesPerPixel_, width_, height_, bytesPerPixel_};
}

PictureChanges ShownPicture::Take(const PictureView& front, const std::array<PALETTEENTRY, 256>& palette,
                                  const std::vector<TRect>* within) {
    const bool samePalette = front.bytesPerPixel != 1 || std::memcmp(palette.data(), palette_.data(), sizeof palette) == 0;
    PictureChanges changes;
    if (valid_ && front.width == width_ && front.height == height_ && front.bytesPerPixel == bytesPerPixel_ &&
        samePalette) {
        changes = within ? FindChangedAreasWithin(front, Shown(), *within) : FindChangedAreas(front, Shown());
    } else {
        changes.whole = true;
    }
    width_ = front.width;
    height_ = front.height;
    bytesPerPixel_ = front.bytesPerPixel;
    palette_ = palette;
    valid_ = true;
    pixels_.resize(size_t(width_) * size_t(height_) * size_t(bytesPerPixel_));
    const std::vector<TRect> all{Rect(0, 0, width_, height_)};
    for (const TRect& a : changes.whole ? all : changes.areas) {
        const size_t offset = size_t(a.Left) * size_t(bytesPerPixel_);
        const size_t bytes = size_t(a.Width()) * size_t(bytesPerPixel_);
        for (int y = a.Top; y < a.Bottom; ++y)
            std::memcpy(pixels_.data() + size_t(y) * size_t(width_ * bytesPerPixel_) + offset, Row(front, y) + offset,
                        bytes);
    }
    return changes;
}
