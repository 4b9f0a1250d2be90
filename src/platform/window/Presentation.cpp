// Where the 640 x 480 picture goes in the window for each scaling mode, window pixels back to
// picture pixels, the size a window starts at, the vsync choice and the 60 Hz schedule: plain
// arithmetic, tested without a window. The drawing is the presenter's (Presenter.cpp).
#include "platform/Presentation.h"

#include <algorithm>
#include <string_view>

namespace {
// Placement, window sizes and pacing are worked out in integers from the values passed in, and
// only FrameSchedule keeps state between calls. A placement is a centred rectangle made from the
// output size; the enlargement and the way back to picture pixels are both derived from it. The
// schedule counts frames from a start time that FrameEnd sets, so FrameEnd has to run before the
// other times mean anything.
PictureRect Centred(int outputWidth, int outputHeight, int w, int h) {
    return PictureRect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// The largest 4:3 rectangle that fits, at least one pixel each way.
PictureRect Fitting(int outputWidth, int outputHeight) {
    int w = outputWidth, h = outputHeight;
    // Compares the output's shape with 4:3 by cross-multiplying. For 1920 x 1080, 921600 exceeds
    // 691200, so the height limits: the picture is 1440 x 1080 with 240 pixels left on either
    // side.
    if (int64_t(outputWidth) * kLogicalHeight <= int64_t(outputHeight) * kLogicalWidth)
        h = int(int64_t(outputWidth) * kLogicalHeight / kLogicalWidth);
    else
        w = int(int64_t(outputHeight) * kLogicalWidth / kLogicalHeight);
    // A very thin output rounds one side down to 0, hence the minimum.
    return Centred(outputWidth, outputHeight, std::max(w, 1), std::max(h, 1));
}

bool IsWayland(const char* driver) { return driver != nullptr && std::string_view(driver) == "wayland"; }
}  // namespace

PictureRect PicturePlacement(ScaleMode mode, int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return PictureRect{};
    if (mode == ScaleMode::Pixel) {
        const int factor = std::min(outputWidth / kLogicalWidth, outputHeight / kLogicalHeight);
        // An output smaller than the picture gives factor 0 and falls through to the fitted
        // rectangle.
        if (factor >= 1)
            return Centred(outputWidth, outputHeight, kLogicalWidth * factor, kLogicalHeight * factor);
    }
    return Fitting(outputWidth, outputHeight);
}

int SharpEnlargement(const PictureRect& placement) {
    // Rounded up, so the enlargement is at least as large as the placement and is then only
    // reduced: 960 x 720 gives 2.
    const int across = (placement.w + kLogicalWidth - 1) / kLogicalWidth;
    const int down = (placement.h + kLogicalHeight - 1) / kLogicalHeight;
    return std::max({across, down, 1});
}

LogicalPoint OutputToLogical(const PictureRect& placement, int outputX, int outputY) {
    if (placement.w <= 0 || placement.h <= 0) return LogicalPoint{};
    const int dx = outputX - placement.x, dy = outputY - placement.y;
    LogicalPoint p;
    // Decided before the clamping below, which moves a point on the bars to the nearest edge
    // pixel.
    p.overPicture = dx >= 0 && dy >= 0 && dx < placement.w && dy < placement.h;
    // Floor division, so a point just left of the picture does not round onto column 0 from -0.x.
    auto scale = [](int d, int logical, int size) {
        const int64_t n = int64_t(d) * logical;
        const int64_t q = n >= 0 ? n / size : -((-n + size - 1) / size);
        return int(std::clamp<int64_t>(q, 0, logical - 1));
    };
    p.x = scale(dx, kLogicalWidth, placement.w);
    p.y = scale(dy, kLogicalHeight, placement.h);
    return p;
}

WindowSize StartingWindowSize(int usableWidth, int usableHeight) {
    // Two limits, the smaller wins: 1920 x 1040 allows 3 across but 2 down, so 1280 x 960. A small
    // or unknown area still gives 1.
    const int factor = std::max(1, std::min(usableWidth / kLogicalWidth, usableHeight / kLogicalHeight));
    return WindowSize{kLogicalWidth * factor, kLogicalHeight * factor};
}

DesktopRect PlaceWindow(WindowSize size, bool keptSize, const DesktopRect& usable) {
    // Only a kept size is cut to the desktop; another keeps its size even when it is larger.
    if (keptSize) size = KeptWindowSize(size, usable);
    DesktopRect place{usable.x + (usable.w - size.width) / 2, usable.y + (usable.h - size.height) / 2, size.width,
                      size.height};
    // A window wider than the area would start left of it; it is pinned to the left and top edges
    // and runs over on the right and bottom.
    place.x = std::max(place.x, usable.x);
    place.y = std::max(place.y, usable.y);
    return place;
}

DesktopRect PlaceFramedWindow(WindowSize size, bool keptSize, const DesktopRect& usable, const WindowFrame& frame) {
    const bool framed = frame.top > 0 || frame.left > 0 || frame.bottom > 0 || frame.right > 0;
    if (!framed || usable.w <= 0 || usable.h <= 0) return PlaceWindow(size, keptSize, usable);
    const DesktopRect inside{usable.x + frame.left, usable.y + frame.top,
                             std::max(usable.w - frame.left - frame.right, 1),
                             std::max(usable.h - frame.top - frame.bottom, 1)};
    // The place is that of the contents, inside the frame. Passing true shrinks even a size that
    // was not kept, so that the frame stays on the desktop too.
    return PlaceWindow(size, true, inside);
}

WindowSize KeptWindowSize(WindowSize size, const DesktopRect& usable) {
    // An extent of 0 means unknown and limits nothing.
    if (usable.w > 0) size.width = std::min(size.width, usable.w);
    if (usable.h > 0) size.height = std::min(size.height, usable.h);
    return size;
}

int BoundedSharpEnlargement(const PictureRect& placement, const DesktopRect& usable, int maxTexture) {
    int factor = SharpEnlargement(placement);
    if (usable.w > 0 && usable.h > 0)
        factor = std::min(factor, SharpEnlargement(PicturePlacement(ScaleMode::Sharp, usable.w, usable.h)));
    // The width alone is checked because the height is smaller: a limit of 2048 allows 3, a
    // texture 1920 wide.
    if (maxTexture > 0) factor = std::min(factor, maxTexture / kLogicalWidth);
    return std::max(factor, 1);
}

bool RetryOnX11(const char* driver, bool haveXDisplay) {
    return IsWayland(driver) && haveXDisplay;
}

RendererChoice ChooseRenderer(const char* driver, bool haveRenderNode, bool rendererNamed) {
    if (haveRenderNode || rendererNamed) return RendererChoice{true, true};
    return RendererChoice{false, IsWayland(driver)};
}

PacingChoice ChoosePacing(VsyncMode mode, bool gpuRenderer, int refreshHz) {
    // Rates are whole numbers, so a display slightly below 60 Hz may report 59. An unknown rate of
    // 0 does not count.
    const bool sixty = refreshHz >= 59 && refreshHz <= 61;
    switch (mode) {
        case VsyncMode::Off: return PacingChoice{false, true};
        case VsyncMode::On:
            // At 144 Hz vertical sync alone would run the game too fast, so the schedule paces as
            // well.
            if (gpuRenderer) return PacingChoice{true, !sixty};
            return PacingChoice{false, true};
        case VsyncMode::Auto: break;
    }
    // Auto takes vertical sync only where it gives the right pace by itself.
    if (gpuRenderer && sixty) return PacingChoice{true, false};
    return PacingChoice{false, true};
}

FrameSchedule::FrameSchedule(uint64_t ticksPerSecond, int framesPerSecond)
    : ticksPerSecond_(ticksPerSecond), framesPerSecond_(uint64_t(std::max(framesPerSecond, 1))) {}

uint64_t FrameSchedule::FrameEnd(uint64_t now) {
    const uint64_t period = ticksPerSecond_ / framesPerSecond_;
    if (!started_) {
        started_ = true;
        start_ = now;
        frames_ = 0;
        return now;
    }
    const uint64_t next = frames_ + 1;
    const uint64_t end = EndOf(next);
    // More than one period late, the schedule restarts from now instead of rushing through the
    // lost frames. A smaller delay keeps the planned end, even one already past, so the following
    // frames catch up.
    if (now > end + period) {
        start_ = now;
        frames_ = 0;
        return now;
    }
    frames_ = next;
    return end;
}

// Frame n's time from the start, whole: no period's rounding is carried from frame to frame.
uint64_t FrameSchedule::EndOf(uint64_t frame) const {
    // Whole seconds are split off to keep the product small. At 60 frames and 1000000000 ticks a
    // second, frame 61 ends 1000000000 + 16666666 ticks after the start.
    return start_ + frame / framesPerSecond_ * ticksPerSecond_ +
           frame % framesPerSecond_ * ticksPerSecond_ / framesPerSecond_;
}

uint64_t FrameSchedule::EndAfter(int frames) const { return EndOf(frames_ + uint64_t(std::max(frames, 0))); }

int FrameSchedule::FramesStartedBefore(uint64_t now, int frames) const {
    // Frame k of those ahead, counted from 0, starts at EndAfter(k). One starting exactly at `now`
    // is not counted.
    int started = 0;
    while (started < frames && EndAfter(started) < now) ++started;
    return started;
}

uint64_t FrameSchedule::OwedFrameEnd() {
    if (!started_) return 0;
    // Advances without looking at the clock, so unlike FrameEnd it never restarts, however late
    // the owed frames run.
    return EndOf(++frames_);
}
