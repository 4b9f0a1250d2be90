// How the window shows the game's one 640 x 480 picture: where the picture goes for each scaling
// mode, window pixels back to picture pixels, the size a window starts at, when the monitor's
// vertical sync paces the frames, and the steady 60 Hz schedule used when it does not.
// Everything here is plain arithmetic (window/Presentation.cpp), so it is tested without a window;
// the drawing itself is the presenter's, declared in window/Presenter.h.
#pragma once
#include <cstdint>

#include "core/RunOptions.h"

// The one screen both forms draw on, whatever the size of the window or the desktop.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;

struct PictureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PictureRect&) const = default;
};

// Where the picture goes in an output of the given size (pixels of the renderer's output):
// sharp and smooth take the largest 4:3 rectangle that fits, pixel the largest whole multiple of
// 640 x 480 (an output smaller than the picture gets the fitting reduction). Centred, between
// black bars. An empty output gives an empty rectangle.
PictureRect PicturePlacement(ScaleMode mode, int outputWidth, int outputHeight);

// The whole-number enlargement of the sharp mode's first, nearest-neighbour step: the smallest
// multiple of the picture at least as large as the place it goes to (1 for a reduction).
int SharpEnlargement(const PictureRect& placement);

// A point of the output in picture pixels. Points over the bars or outside the output are held
// to the picture's nearest edge; overPicture says whether the point was on the picture itself.
struct LogicalPoint {
    int x = 0;
    int y = 0;
    bool overPicture = false;
    bool operator==(const LogicalPoint&) const = default;
};
LogicalPoint OutputToLogical(const PictureRect& placement, int outputX, int outputY);

// A window starts at the largest whole multiple of 640 x 480 that fits the desktop's usable area,
// never below 640 x 480.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize StartingWindowSize(int usableWidth, int usableHeight);

// A part of the desktop: the same four numbers, in desktop pixels.
using DesktopRect = PictureRect;
// Where a window of `size` goes in the desktop's usable area: centred, its top-left corner never
// outside the area. A kept size (one the player had) larger than the area is first reduced to
// it, side by side; the game's own starting size is taken as it is.
DesktopRect PlaceWindow(WindowSize size, bool keptSize, const DesktopRect& usable);
// The sides a window manager's frame adds around a window, in desktop pixels.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};
// As PlaceWindow, with the frame counted: the window and its frame centred in the usable area and,
// where a frame is known, inside it, the window reduced by the frame where it would not fit. The
// answer is the window's own rectangle, inside the frame.
DesktopRect PlaceFramedWindow(WindowSize size, bool keptSize, const DesktopRect& usable, const WindowFrame& frame);
// A window size worth keeping for the next run: no side larger than the usable area.
WindowSize KeptWindowSize(WindowSize size, const DesktopRect& usable);

// The sharp mode's enlargement bounded for a window larger than the desktop: never more than a
// window of the usable area takes, nor more than the renderer's largest texture (`maxTexture`,
// 0 when unknown) holds, and at least 1.
int BoundedSharpEnlargement(const PictureRect& placement, const DesktopRect& usable, int maxTexture);

// Whether a window or renderer that SDL's video driver `driver` could not make is tried once more
// on its X11 driver: only from Wayland (XWayland may serve where Wayland's own path fails), and
// only with an X display to go to.
bool RetryOnX11(const char* driver, bool haveXDisplay);

// How the window's renderer is made under SDL's video driver `driver`. With a GPU (a render node,
// or a renderer the user named) a GPU renderer is tried first. Without one, SDL's software
// renderer draws: on X11 into the window's own framebuffer, SDL's accelerated framebuffer turned
// off, since SDL's OpenGL renderer there is a software rasteriser that costs a quarter of a core
// and 80 MB; Wayland has no framebuffer of its own, so there SDL keeps presenting the software
// renderer's picture through the compositor's (software) EGL.
struct RendererChoice {
    bool tryGpuRenderer = true;
    bool acceleratedFramebuffer = true;
};
RendererChoice ChooseRenderer(const char* driver, bool haveRenderNode, bool rendererNamed);

// Whether frames are presented with vertical sync, and whether the schedule still paces them.
// Auto syncs only a GPU renderer on a monitor of 60 Hz (within 1 Hz), where the sync alone keeps
// 60 frames a second; On syncs whenever the renderer can and keeps the schedule where the monitor
// runs at another rate; Off never syncs. Without sync the schedule always paces.
struct PacingChoice {
    bool vsync = false;
    bool schedule = true;
    bool operator==(const PacingChoice&) const = default;
};
PacingChoice ChoosePacing(VsyncMode mode, bool gpuRenderer, int refreshHz);

// The 60 Hz schedule of frames on a clock of `ticksPerSecond`: frame n ends at start + n / 60 s,
// computed from the start each time so rounding never adds up. A frame that ends later than a
// whole period past its time starts the schedule again from then.
class FrameSchedule {
public:
    FrameSchedule(uint64_t ticksPerSecond, int framesPerSecond);
    // Called when a frame's work is done, at `now`: answers the time the frame is to end at (at
    // or before `now` when it is late and must not wait).
    uint64_t FrameEnd(uint64_t now);
    void Restart() { started_ = false; }

    // Frames that changed nothing may be slept through and run later, back to back (the
    // presenter's still frames). The end of the frame `frames` after the last one given an end.
    uint64_t EndAfter(int frames) const;
    // Of the next `frames` frames, how many would have started before `now`: the first starts at
    // the last frame's end, each next one at the end before it.
    int FramesStartedBefore(uint64_t now, int frames) const;
    // The next frame's end, however late it is run: a frame owed to the schedule never restarts it.
    uint64_t OwedFrameEnd();

private:
    uint64_t EndOf(uint64_t frame) const;

    uint64_t ticksPerSecond_;
    uint64_t framesPerSecond_;
    uint64_t start_ = 0;
    uint64_t frames_ = 0;
    bool started_ = false;
};
