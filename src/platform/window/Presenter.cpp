// The window's side of the one 640 x 480 picture: scaling modes, letterbox bars, vertical sync
// and the frame schedule. The widget forms hand over a 640 x 480 texture, which SDL's renderer
// scales (nearest-neighbour and bilinear textures, a render target for the sharp mode's
// whole-number step). The game's picture goes the same way on a renderer that scales it itself;
// where the renderer draws in memory, it is scaled straight into the window's surface instead, and
// only the part of the window that changed is drawn and sent.
#include "platform/window/Presenter.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/window/GamePicture.h"
#include "platform/window/SurfacePicture.h"

namespace {
constexpr int kFramesPerSecond = 60;

struct Presenter {
    SDL_Renderer* renderer = nullptr;   // the renderer the textures below belong to
    SDL_Texture* canvas = nullptr;      // the widget forms' 640 x 480 picture
    SDL_Texture* enlarged = nullptr;    // the sharp mode's whole-number enlargement
    int enlargedFactor = 0;
    SDL_Texture* enlargedFrom = nullptr;  // the picture the enlargement holds
    bool keepsPicture = false;          // the renderer's picture outlives a present
    bool gpu = false;
    int maxTexture = 0;
    // What the window shows now.
    SDL_Texture* shownPicture = nullptr;  // nullptr too while the game's picture is drawn in memory
    SurfacePicture surface;             // the game's picture drawn straight into the window
    PictureRect shownPlacement;
    int shownOutputWidth = 0;
    int shownOutputHeight = 0;
    uint64_t presents = 0;              // pictures sent to the window so far
    PacingChoice pacing;
    FrameSchedule schedule{1000000000ull, kFramesPerSecond};
    uint64_t lastFrameEnd = 0;
    int owedFrames = 0;                 // still frames slept through, to run before input is taken
    uint64_t wakeUps = 0;               // sleeps and waits of the pacing so far
    bool sleepsThroughStillFrames = true;
};
Presenter presenter;
// The window and renderer the picture goes to (none headless).
SDL_Window* attachedWindow = nullptr;
SDL_Renderer* attachedRenderer = nullptr;

// When BRICKFALL_FRAME_TIMES names a file, the wall-clock time each frame ends at (microseconds)
// is kept and written there when the window closes, one a line with the time the frame worked
// before it waited (microseconds): the frame intervals of `make cost`.
std::vector<std::pair<int64_t, int64_t>> frameTimes;
const char* FrameTimesFile() {
    static const char* path = std::getenv("BRICKFALL_FRAME_TIMES");
    return path && *path ? path : nullptr;
}

void NoteFrameTime(uint64_t workNs) {
    if (!FrameTimesFile()) return;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    frameTimes.emplace_back(int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000, int64_t(workNs / 1000));
}

void WriteFrameTimes() {
    if (!FrameTimesFile() || frameTimes.empty()) return;
    if (FILE* f = std::fopen(FrameTimesFile(), "w")) {
        for (const auto& [at, worked] : frameTimes) std::fprintf(f, "%lld %lld\n", (long long)at, (long long)worked);
        std::fclose(f);
    }
    frameTimes.clear();
}

// The textures belong to one renderer; a new renderer starts afresh.
DesktopRect usableDesktop;   // the window's desktop, without its panels

Presenter& PresenterFor(SDL_Renderer* renderer) {
    if (presenter.renderer != renderer) {
        ReleasePresentation();
        presenter.renderer = renderer;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            // SDL's software renderer draws straight into the window's surface, which keeps what
            // was drawn; other renderers' pictures are undefined after a present.
            const bool software = info.name && std::strcmp(info.name, "software") == 0;
            presenter.keepsPicture = software;
            presenter.gpu = !software && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
            presenter.maxTexture = std::min(info.max_texture_width, info.max_texture_height);
        }
    }
    return presenter;
}

ScaleMode CurrentScaleMode() { return ActivePlatformOptions().Scale; }

void FillLetterbox(SDL_Renderer* renderer, int outputWidth, int outputHeight, const PictureRect& picture) {
    const SDL_Rect bars[] = {
        {0, 0, outputWidth, picture.y},
        {0, picture.y + picture.h, outputWidth, outputHeight - picture.y - picture.h},
        {0, picture.y, picture.x, picture.h},
        {picture.x + picture.w, picture.y, outputWidth - picture.x - picture.w, picture.h},
    };
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
}

SDL_Rect ToSdl(const PictureRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// The sharp mode's enlargement, made at the factor the placement needs; nullptr when the renderer
// cannot hold it (the picture is then drawn smooth).
SDL_Texture* Enlargement(Presenter& p, int factor) {
    if (p.enlarged && p.enlargedFactor == factor) return p.enlarged;
    if (p.enlarged) SDL_DestroyTexture(p.enlarged);
    p.enlarged = nullptr;
    p.enlargedFactor = 0;
    p.enlargedFrom = nullptr;
    if (p.maxTexture > 0 && kLogicalWidth * factor > p.maxTexture) return nullptr;
    p.enlarged = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   kLogicalWidth * factor, kLogicalHeight * factor);
    if (!p.enlarged) return nullptr;
    SDL_SetTextureBlendMode(p.enlarged, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(p.enlarged, SDL_ScaleModeLinear);
    p.enlargedFactor = factor;
    return p.enlarged;
}

// The whole picture into its place: nearest-neighbour where it is a whole multiple, bilinear for
// smooth, and for sharp a whole-number nearest-neighbour enlargement reduced bilinearly. The
// enlargement keeps what it was given, so of the picture it holds only rows first..end-1 are
// enlarged again.
void DrawWhole(Presenter& p, SDL_Texture* picture, const PictureRect& placement, int outputWidth, int outputHeight,
               int firstChangedRow, int endChangedRow) {
    SDL_Renderer* r = p.renderer;
    const SDL_Rect dst = ToSdl(placement);
    const ScaleMode mode = CurrentScaleMode();
    SDL_Texture* source = picture;
    if (mode != ScaleMode::Smooth && IsWholeMultiple(placement)) {
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    } else if (SDL_Texture* big = mode != ScaleMode::Smooth ? Enlargement(p, BoundedSharpEnlargement(placement, usableDesktop, p.maxTexture)) : nullptr;
               big && SDL_SetRenderTarget(r, big) == 0) {
        // The enlargement first, then the window: its bars and the enlargement reduced.
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
        SDL_Rect rows{0, 0, kLogicalWidth, kLogicalHeight};
        if (p.enlargedFrom == picture) rows = SDL_Rect{0, firstChangedRow, kLogicalWidth, endChangedRow - firstChangedRow};
        const int f = p.enlargedFactor;
        const SDL_Rect enlargedRows{0, rows.y * f, rows.w * f, rows.h * f};
        if (rows.h > 0) SDL_RenderCopy(r, picture, &rows, &enlargedRows);
        p.enlargedFrom = picture;
        SDL_SetRenderTarget(r, nullptr);
        source = big;
    } else {
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    }
    FillLetterbox(r, outputWidth, outputHeight, placement);
    SDL_RenderCopy(r, source, nullptr, &dst);
}

uint64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

void SleepUntilAbsolute(uint64_t when) {
    timespec t{time_t(when / 1000000000ull), long(when % 1000000000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// Waits for the window's next event until `until`; without one it returns at `until` or up to a
// millisecond after it (SDL waits in whole milliseconds; rounding up spares a second wake-up).
bool WaitForEventUntil(uint64_t until) {
    const uint64_t now = NowNs();
    if (until > now && SDL_WaitEventTimeout(nullptr, int((until - now + 999999ull) / 1000000ull)) == 1) return true;
    if (NowNs() < until) SleepUntilAbsolute(until);
    return false;
}

// The frame sleeps to its time in one absolute sleep: a high-resolution timer wakes it within a
// fraction of a millisecond on an idle machine, and an absolute end never lets lateness add up.
constexpr PacingClock kRealClock{NowNs, SleepUntilAbsolute, WaitForEventUntil};
const PacingClock* pacingClock = &kRealClock;

void SleepUntilNs(uint64_t when) {
    ++presenter.wakeUps;
    pacingClock->sleepUntil(when);
}

// Frames the game said show nothing new are slept through at most this many at a time (half a
// second), and never past a timer's time less this margin.
constexpr int kLongestStillSleep = 30;
constexpr uint64_t kTimerMarginNs = 2000000;

// How many of the `unchanged` frames after this one may be slept through: none for a frame run
// for a message (its handler has yet to change what the game said), none while input is queued
// or held, a controller is in (SDL then polls instead of waiting), a journal is replayed, or
// vertical sync paces; none past the next timer's time.
int StillFramesToSleepThrough(const Presenter& p, int unchanged, uint64_t now) {
    if (!p.sleepsThroughStillFrames || unchanged <= 0 || p.pacing.vsync || IsReplaying()) return 0;
    if (!Application || Application->HandlingMessage() || Application->QueueLength() > 0) return 0;
    if (HeldInputToStep() || SDL_NumJoysticks() > 0) return 0;
    int frames = std::min(unchanged, kLongestStillSleep);
    const uint64_t due = Application->NextTimerDue();
    if (due != UINT64_MAX) {
        const uint64_t ticks = PeekTickCountMs();
        const uint64_t dueNs = now + (due > ticks ? due - ticks : 0) * 1000000ull;
        while (frames > 0 && p.schedule.EndAfter(frames) + kTimerMarginNs > dueNs) --frames;
    }
    return frames;
}

// Waits through up to `still` frames after this one for the window's first event; answers how
// many of them the wait went past: they are owed to the schedule and run next, back to back,
// without taking input, so that input reaches the frame it would have reached.
int WaitThroughStillFrames(Presenter& p, int still) {
    ++p.wakeUps;
    const uint64_t until = p.schedule.EndAfter(still);
    const uint64_t woke = pacingClock->waitForEvent(until) ? pacingClock->now() : until;
    return p.schedule.FramesStartedBefore(woke, still);
}
}  // namespace

void UsePacingClock(const PacingClock* clock) { pacingClock = clock ? clock : &kRealClock; }

void SleepThroughStillFrames(bool allowed) {
    presenter.sleepsThroughStillFrames = allowed;
    presenter.owedFrames = 0;
}

bool CatchingUpStillFrames() { return presenter.owedFrames > 0; }

uint64_t PacingWakeUps() { return presenter.wakeUps; }

void AttachPresentation(SDL_Window* window, SDL_Renderer* renderer) {
    attachedWindow = window;
    attachedRenderer = renderer;
}

PictureRect CurrentPlacement() {
    SDL_Renderer* r = attachedRenderer;
    int w = kLogicalWidth, h = kLogicalHeight;
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
    return PicturePlacement(CurrentScaleMode(), w, h);
}

SDL_Texture* WidgetCanvas() {
    SDL_Renderer* r = attachedRenderer;
    if (!r) return nullptr;
    Presenter& p = PresenterFor(r);
    if (!p.canvas) {
        p.canvas = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kLogicalWidth,
                                     kLogicalHeight);
        if (p.canvas) SDL_SetTextureBlendMode(p.canvas, SDL_BLENDMODE_NONE);
    }
    return p.canvas;
}

void PresentPicture(SDL_Texture* picture, int firstChangedRow, int endChangedRow, bool redraw) {
    SDL_Renderer* r = attachedRenderer;
    if (!r || !picture) return;
    Presenter& p = PresenterFor(r);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const PictureRect placement = PicturePlacement(CurrentScaleMode(), ow, oh);
    redraw |= picture != p.shownPicture || ow != p.shownOutputWidth || oh != p.shownOutputHeight ||
              !(placement == p.shownPlacement);
    // A picture that did not change is not sent again: the window keeps showing it (what spoils
    // it, an expose, a resize, a restore, a lost target, forgets it and has it drawn whole). With
    // vertical sync a frame without a present is paced by PaceWindowFrame alone, and a picture
    // that is presented is drawn whole, since the renderer's picture is undefined after a present.
    const bool changed = endChangedRow > firstChangedRow;
    if (!changed && !redraw) return;
    if (!redraw && p.keepsPicture && !p.pacing.vsync && CurrentScaleMode() != ScaleMode::Smooth &&
        IsWholeMultiple(placement)) {
        // Every picture row covers whole window rows: only the changed rows are drawn again.
        const int scale = placement.h / kLogicalHeight;
        const SDL_Rect from{0, firstChangedRow, kLogicalWidth, endChangedRow - firstChangedRow};
        const SDL_Rect to{placement.x, placement.y + firstChangedRow * scale, placement.w,
                          (endChangedRow - firstChangedRow) * scale};
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
        SDL_RenderCopy(r, picture, &from, &to);
    } else {
        DrawWhole(p, picture, placement, ow, oh, firstChangedRow, endChangedRow);
    }
    p.shownPicture = picture;
    p.shownPlacement = placement;
    p.shownOutputWidth = ow;
    p.shownOutputHeight = oh;
    p.surface.Forget();
    SDL_RenderPresent(r);
    ++p.presents;
}

void PresentGamePicture(GamePicture& picture, const PictureChanges& changes, bool redraw) {
    SDL_Renderer* r = attachedRenderer;
    if (!r) return;
    Presenter& p = PresenterFor(r);
    // A renderer that draws in memory lets the picture be drawn straight into the window's surface
    // and only the changed part be sent; with vertical sync every frame is a whole present.
    if (p.keepsPicture && !p.pacing.vsync) {
        const bool whole = redraw || p.shownPicture;
        if (whole || !changes.None())
            SDL_RenderFlush(r);   // what the renderer still holds lands before the picture goes over it
        bool sent = false;
        if (p.surface.Present(attachedWindow, CurrentScaleMode(), picture.Pixels(), changes, whole, &sent)) {
            p.presents += sent ? 1 : 0;
            p.shownPicture = nullptr;
            return;
        }
    }
    const RowSpan rows = ChangedRows(changes, kLogicalHeight);
    PresentPicture(picture.Texture(r, changes), rows.first, rows.end, redraw);
}

void ForgetWindowPicture() {
    presenter.shownPicture = nullptr;
    presenter.surface.Forget();
}

void ForgetRenderTargets() {
    // Targets lost their pixels; making them again on the next use also draws everything again.
    if (presenter.enlarged) SDL_DestroyTexture(presenter.enlarged);
    presenter.enlarged = nullptr;
    presenter.enlargedFactor = 0;
    presenter.enlargedFrom = nullptr;
    if (presenter.canvas) SDL_DestroyTexture(presenter.canvas);
    presenter.canvas = nullptr;
    ForgetWindowPicture();
}

void ReleasePresentation() {
    WriteFrameTimes();
    ForgetRenderTargets();
    presenter.renderer = nullptr;
}

void ChoosePacingForWindow() {
    SDL_Renderer* r = attachedRenderer;
    SDL_Window* w = attachedWindow;
    if (!r || !w) return;
    Presenter& p = PresenterFor(r);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w);
    const int refresh = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
    PacingChoice choice = ChoosePacing(ActivePlatformOptions().Vsync, p.gpu, refresh);
    if (SDL_RenderSetVSync(r, choice.vsync ? 1 : 0) != 0 && choice.vsync) choice = PacingChoice{false, true};
    p.pacing = choice;
    p.schedule.Restart();
    ForgetWindowPicture();
}

bool PresentsWithVsync() { return presenter.renderer && presenter.pacing.vsync; }

uint64_t WindowPresents() { return presenter.presents; }

void PaceWindowFrame(int unchangedFramesAhead) {
    Presenter& p = presenter;
    const uint64_t now = pacingClock->now();
    const uint64_t period = 1000000000ull / kFramesPerSecond;
    if (p.pacing.vsync && !p.pacing.schedule) {
        // The present waited for the monitor; one that came back at once (a minimized or hidden
        // window) gets the rest of its period here, so the game never runs fast.
        const uint64_t worked = p.lastFrameEnd != 0 ? now - p.lastFrameEnd : 0;
        if (p.lastFrameEnd != 0 && now < p.lastFrameEnd + period / 2) SleepUntilNs(p.lastFrameEnd + period);
        p.lastFrameEnd = pacingClock->now();
        NoteFrameTime(worked);
        return;
    }
    const uint64_t worked = p.lastFrameEnd != 0 && now > p.lastFrameEnd ? now - p.lastFrameEnd : 0;
    uint64_t end = 0;
    if (p.owedFrames > 0) {
        --p.owedFrames;
        end = p.schedule.OwedFrameEnd();
    } else {
        end = p.schedule.FrameEnd(now);
        if (const int still = StillFramesToSleepThrough(p, unchangedFramesAhead, now); still > 0)
            p.owedFrames = WaitThroughStillFrames(p, still);
    }
    if (p.owedFrames == 0 && end > pacingClock->now()) SleepUntilNs(end);
    p.lastFrameEnd = pacingClock->now();
    NoteFrameTime(worked);
}

void SetUsableDesktop(const DesktopRect& usable) { usableDesktop = usable; }
