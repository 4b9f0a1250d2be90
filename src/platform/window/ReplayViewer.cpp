// The replay's window: each flip's front buffer through its palette into a texture, the caption
// above it, and the pace of the chosen speed kept by the real clock (the game's clock is the
// journal's). Each flip also takes a frame's worth of the offline mix, queued on the audio
// device at x1 a few frames ahead of what it plays.
#include "platform/window/ReplayViewer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <iterator>
#include <vector>

#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/audio/AudioOutput.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/ScreenBackEnd.h"

namespace {
// Puts its own present and pace hooks into the screen back end and restores the earlier one at the
// close. Present takes the flip's sound and draws its picture; Pace handles the keys, holds the
// flip while paused and sleeps until its time. Before the first turn shown, flips are neither
// drawn nor paced and only the mix moves on. The helpers use the file-wide viewer mostly without a
// check, so it is set before the hooks go in and freed after they come out.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kNormalSpeed = 1;   // ReplaySpeeds[1] is x1
constexpr int kCaptionPoints = 14;
constexpr int kCaptionMargin = 6;
constexpr const char* kCaptionFont = "DejaVu Sans";
constexpr int kPausedWaitMs = 50;
constexpr int kSoundBufferSamples = 1024;
constexpr uint32_t kCushionFrames = 3;   // queued ahead when the sound (re)starts
// From this length on a flip's sound is dropped, which holds the queue near 8 / 60 s, about 133
// ms.
constexpr uint32_t kMostQueuedFrames = 8;
// In bytes, as SDL counts its queue: 735 x 2 x 4 = 5880.
constexpr uint32_t kFrameBytes = kOfflineSamplesPerFrame * kOfflineChannels * sizeof(float);

struct Viewer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
    SDL_Texture* caption = nullptr;
    SDL_Rect captionPlace{};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kLogicalWidth) * kLogicalHeight);
    uint64_t showFrom = 0;
    std::string captionText;
    int speed = kNormalSpeed;
    bool paused = false;
    // When the next flip may return, on the scale of SDL_GetTicks64. It keeps fractions, since a
    // frame of 16.67 ms rounded to whole milliseconds would drift.
    double nextFrameMs = 0;
    ScreenBackEnd before;
    bool installed = false;
    // True even when no audio device could be opened: the mix then runs unheard.
    bool mixing = false;
    SDL_AudioDeviceID sound = 0;
    std::vector<float> mixed;
};
Viewer* viewer = nullptr;

bool Showing() { return viewer && JournalTurn() >= viewer->showFrom; }

// Any speed below 1 reads x1/2 and the others are cut to whole numbers, so an entry of 1.5 would
// read x1.
std::string SpeedText() {
    const double s = ReplaySpeeds[viewer->speed];
    return s < 1 ? "x1/2" : "x" + std::to_string(int(s));
}

// Run again whenever the speed or the pause changes. Without a font or surface there is no
// caption, and Show leaves it out.
void MakeCaption() {
    if (viewer->caption) SDL_DestroyTexture(viewer->caption);
    viewer->caption = nullptr;
    TTF_Font* font = FontFor(kCaptionFont, kCaptionPoints);
    if (!font) return;
    const std::string text = viewer->captionText + "  " + SpeedText() + (viewer->paused ? "  (paused: Space)" : "");
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 0, 255});
    if (!s) return;
    viewer->caption = SDL_CreateTextureFromSurface(viewer->renderer, s);
    viewer->captionPlace = SDL_Rect{kCaptionMargin, kCaptionMargin, s->w, s->h};
    SDL_FreeSurface(s);
}

// Draws from the stored textures alone, so Key can refresh the caption while no flips come.
void Show() {
    SDL_RenderClear(viewer->renderer);
    SDL_RenderCopy(viewer->renderer, viewer->picture, nullptr, nullptr);
    if (viewer->caption) SDL_RenderCopy(viewer->renderer, viewer->caption, nullptr, &viewer->captionPlace);
    SDL_RenderPresent(viewer->renderer);
}

// The device plays at a fixed rate, so the mix matches the flips only at x1 and while they keep
// coming.
bool Heard() { return Showing() && viewer->sound && !viewer->paused && viewer->speed == kNormalSpeed; }

// The mix moves on a frame with every flip; heard, it joins the device's queue, which is kept a
// few frames long whatever the drift between the two clocks.
void TakeSound() {
    if (!viewer->mixing) return;
    MixOffline(kOfflineSamplesPerFrame, viewer->mixed);
    if (!Heard()) return;
    const uint32_t queued = SDL_GetQueuedAudioSize(viewer->sound);
    // Empty means the sound is starting or ran dry. Three frames of silence, 50 ms, go first so
    // that a slightly late flip does not leave a gap.
    if (queued == 0) {
        const std::vector<float> cushion(size_t(kCushionFrames) * kOfflineSamplesPerFrame * kOfflineChannels, 0.0f);
        SDL_QueueAudio(viewer->sound, cushion.data(), Uint32(cushion.size() * sizeof(float)));
    }
    if (queued < kMostQueuedFrames * kFrameBytes)
        SDL_QueueAudio(viewer->sound, viewer->mixed.data(), Uint32(viewer->mixed.size() * sizeof(float)));
}

// What was queued for another speed is not heard at this one.
void SoundChanged() {
    if (viewer->sound && !Heard()) SDL_ClearQueuedAudio(viewer->sound);
}

void OpenSound(const OfflineMixParts& parts) {
    viewer->mixing = parts.effects || parts.music;
    if (!viewer->mixing) return;
    StartOfflineMix(parts, PlayingWithoutMusic);
    // A missing device is no failure: the sound id stays 0, Heard answers false and the replay is
    // shown silently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kOfflineRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOfflineChannels;
    want.samples = kSoundBufferSamples;
    // With no changes allowed SDL converts to the device's own format, so kFrameBytes holds;
    // without a callback the device plays from the queue.
    viewer->sound = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // SDL opens a device paused, so it has to be started; if none opened, the subsystem is given
    // back at once.
    if (viewer->sound)
        SDL_PauseAudioDevice(viewer->sound, 0);
    else
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CloseSound() {
    // An open device implies one audio subsystem start still to be matched.
    if (viewer->sound) {
        SDL_CloseAudioDevice(viewer->sound);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (viewer->mixing) StopOfflineMix();
}

void Present(IDirectDraw& dd) {
    TakeSound();
    if (!Showing() || !dd.Primary()) return;
    ConvertToXrgb(*dd.Primary(), dd.PrimaryPalette(), viewer->pixels.data(), kLogicalWidth);
    SDL_UpdateTexture(viewer->picture, nullptr, viewer->pixels.data(), kLogicalWidth * int(sizeof(uint32_t)));
    Show();
}

void Key(SDL_Keycode key) {
    if (key == SDLK_ESCAPE && Application) Application->Terminate();
    if (key == SDLK_SPACE) viewer->paused = !viewer->paused;
    if (key == SDLK_RIGHT && viewer->speed + 1 < int(std::size(ReplaySpeeds))) ++viewer->speed;
    if (key == SDLK_LEFT && viewer->speed > 0) --viewer->speed;
    // Has to follow the changes above, since Heard reads the new speed and pause.
    SoundChanged();
    MakeCaption();
    Show();
}

void TakeEvents(int waitMs) {
    SDL_Event e;
    // Only the first event is waited for; the rest are drained without waiting.
    bool any = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
    while (any) {
        if (e.type == SDL_QUIT && Application) Application->Terminate();
        // Repeats are ignored, or holding Space would flicker between paused and running.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) Key(e.key.keysym.sym);
        any = SDL_PollEvent(&e) != 0;
    }
}

// The flip returns at its time by the speed; while paused it waits here.
// A watched game is paced by its own speed, every frame seen.
void Pace(int /*unchangedFramesAhead*/) {
    if (!Showing()) return;
    TakeEvents(0);
    while (viewer->paused && Application && !Application->Terminated()) TakeEvents(kPausedWaitMs);
    const double now = double(SDL_GetTicks64());
    // Counts on from the last due time rather than from now, so late wake-ups do not add up. From
    // 1000 at x1 the next is 1016.7; at 1010 that sleeps 6 ms. The lower bound forgets lost time:
    // after a pause until 5000 it gives 4983.3, so the flip returns at once and no burst follows.
    viewer->nextFrameMs = std::max(viewer->nextFrameMs + kFrameMs / ReplaySpeeds[viewer->speed], now - kFrameMs);
    if (viewer->nextFrameMs > now) SDL_Delay(Uint32(viewer->nextFrameMs - now));
}
}  // namespace

bool OpenReplayViewer(const ReplayViewerOptions& options, std::string* failure) {
    CloseReplayViewer();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *failure = SDL_GetError();
        return false;
    }
    auto v = new Viewer();
    v->showFrom = options.showFromTurn;
    v->captionText = options.caption;
    const Uint32 flags = options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    v->window = SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth,
                                 kLogicalHeight, flags);
    if (v->window) v->renderer = SDL_CreateRenderer(v->window, -1, 0);
    if (v->renderer) {
        // Scales the picture to the window or full screen with its proportions kept; the caption's
        // place is in these units too.
        SDL_RenderSetLogicalSize(v->renderer, kLogicalWidth, kLogicalHeight);
        v->picture = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kLogicalWidth,
                                       kLogicalHeight);
    }
    // Set before the check, because CloseReplayViewer frees through this pointer whatever was
    // made.
    viewer = v;
    // Each step needs the one before, so a missing texture stands for a failure of any of the
    // three.
    if (!v->picture) {
        *failure = SDL_GetError();
        CloseReplayViewer();
        return false;
    }
    MakeCaption();
    OpenSound(options.sound);
    v->before = CurrentScreenBackEnd();
    ScreenBackEnd screen = v->before;
    screen.present = Present;
    screen.paceFrame = Pace;
    InstallScreenBackEnd(screen);
    v->installed = true;
    return true;
}

void CloseReplayViewer() {
    if (!viewer) return;
    if (viewer->installed) InstallScreenBackEnd(viewer->before);
    CloseSound();
    // Textures go before their renderer, which would otherwise free them itself, and the renderer
    // before its window.
    if (viewer->caption) SDL_DestroyTexture(viewer->caption);
    if (viewer->picture) SDL_DestroyTexture(viewer->picture);
    if (viewer->renderer) SDL_DestroyRenderer(viewer->renderer);
    if (viewer->window) SDL_DestroyWindow(viewer->window);
    delete viewer;
    viewer = nullptr;
}

double ReplayViewerSpeed() { return viewer ? ReplaySpeeds[viewer->speed] : ReplaySpeeds[kNormalSpeed]; }
bool ReplayViewerPaused() { return viewer && viewer->paused; }
