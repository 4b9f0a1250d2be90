#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Forms.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/WindowInternal.h"
#include "platform/window/X11Desktop.h"

namespace {
constexpr int kDisplayWidth = kLogicalWidth;
constexpr int kDisplayHeight = kLogicalHeight;
constexpr uint64_t kRepaintIntervalMs = 1000 / 60;
constexpr int kIdleWaitMs = 100;   // longest wait without a timer, so a repaint is never far

PlatformOptions options;
bool initialised = false;
int headlessWidth = kDisplayWidth;
int headlessHeight = kDisplayHeight;
int headlessColors = -1;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
uint64_t lastWidgetPaint = 0;
bool lastPointerHidden = false;
bool pointerOverPicture = false;   // the last pointer event was on the picture, not on a bar

// Full screen or a window, now; and the window's size, kept while it is full screen.
DisplayChoice displayNow = DisplayChoice::FullScreen;
WindowSize windowSize;
bool windowShown = false;          // the player has had a window in this run
bool pointerConfined = false;
bool pausePosted = false;          // a Pause key for a lost window is waiting in the queue

// Why the window could not be opened, for the one line the program prints before it ends.
std::string windowFailure;

void Fail(const char* what) {
    windowFailure = std::string(what) + ": " + SDL_GetError();
}

bool OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Fail("SDL video");
        return false;
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = kDisplayWidth;
        desktop.h = kDisplayHeight;
    }
    // Without a GPU (no render node: a virtual X server, a remote desktop) SDL's OpenGL renderer
    // is a software rasteriser that costs a quarter of a core and 80 MB; SDL's own software
    // renderer draws our one texture for a fraction of that. The choice must come before any
    // OpenGL is loaded.
    const bool gpu = access("/dev/dri", F_OK) == 0 || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect usable{0, 0, desktop.w, desktop.h};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = SDL_Rect{0, 0, desktop.w, desktop.h};
    windowSize = options.WindowWidth > 0 && options.WindowHeight > 0
                     ? WindowSize{options.WindowWidth, options.WindowHeight}
                     : StartingWindowSize(usable.w, usable.h);
    displayNow = options.Display;
    windowShown = displayNow == DisplayChoice::Window;
    if (displayNow == DisplayChoice::Window)
        window = SDL_CreateWindow("Brickfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowSize.width,
                                  windowSize.height, SDL_WINDOW_RESIZABLE);
    else
        window = SDL_CreateWindow("Brickfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Fail("SDL window");
        return false;
    }
    renderer = gpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Fail("SDL renderer");
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    ChoosePacingForWindow();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_StartTextInput();
    StartControllers();
    return true;
}

// The program journals its session into BRICKFALL_RECORD, or replays BRICKFALL_REPLAY headless.
std::string recordPath;
std::string replayPath;

std::string FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// The journal of a whole program notes the desktop, so that its replay sees the same one.
constexpr char kDesktopNote[] = "brickfall screen=%dx%d colors=%d";

std::string DesktopNote() {
    char note[96];
    std::snprintf(note, sizeof note, kDesktopNote, ScreenWidth(), ScreenHeight(), DisplayColorCount());
    return note;
}

void TakeDesktopNote(const std::string& note) {
    int width = 0, height = 0, colors = 0;
    if (std::sscanf(note.c_str(), kDesktopNote, &width, &height, &colors) != 3 || width <= 0 || height <= 0) return;
    SetHeadlessScreenSize(width, height);
    SetHeadlessColorCount(colors);
}

void StartJournal() {
    if (IsRecording() || IsReplaying()) return;   // a second start of the platform goes on with it
    if (!replayPath.empty()) {
        if (StartReplay(replayPath, true))
            TakeDesktopNote(ReplayNote());
        else
            std::fprintf(stderr, "%s: no journal to replay\n", replayPath.c_str());
        return;
    }
    if (!recordPath.empty() && !StartRecording(recordPath, DesktopNote()))
        std::fprintf(stderr, "%s: the journal cannot be written\n", recordPath.c_str());
}

void StopJournal() {
    if (IsRecording()) StopRecording();
    if (!IsReplaying() || replayPath.empty()) return;
    const std::string& mismatch = ReplayMismatch();
    std::fprintf(stderr, "%s: %llu of %llu turns replayed%s%s\n", replayPath.c_str(),
                 (unsigned long long)JournalTurn(), (unsigned long long)ReplayTurns(),
                 mismatch.empty() ? "" : "; the replay went another way at ", mismatch.c_str());
    StopReplay();
}

// The form that the window's input belongs to.
TForm* InputForm(TApplication& app) { return app.ActiveForm(); }

// Both forms see the one 640 x 480 picture, wherever it lies in the window.
void PointerPosition(TApplication&, int wx, int wy, int* x, int* y) {
    pointerOverPicture = WindowToDisplay(wx, wy, x, y);
}

}  // namespace

uint16_t VirtualKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return VK::Back;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK::Return;
        case SDLK_PAUSE: return VK::Pause;
        case SDLK_ESCAPE: return VK::Escape;
        case SDLK_SPACE: return VK::Space;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return VK::End;
        case SDLK_HOME: return VK::Home;
        case SDLK_LEFT: return VK::Left;
        case SDLK_UP: return VK::Up;
        case SDLK_RIGHT: return VK::Right;
        case SDLK_DOWN: return VK::Down;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return uint16_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint16_t(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return uint16_t(112 + (key - SDLK_F1));
    return 0;
}

namespace {

void PostPointer(TApplication& app, MsgKind kind, int wx, int wy, TMouseButton button) {
    TMsg msg;
    msg.Kind = kind;
    msg.Button = button;
    PointerPosition(app, wx, wy, &msg.X, &msg.Y);
    app.Post(msg);
}

bool ButtonOf(uint8_t sdlButton, TMouseButton* button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: *button = TMouseButton::mbLeft; return true;
        case SDL_BUTTON_RIGHT: *button = TMouseButton::mbRight; return true;
        case SDL_BUTTON_MIDDLE: *button = TMouseButton::mbMiddle; return true;
        default: return false;
    }
}

void PostCloseOfMainForm(TApplication& app) {
    TMsg msg;
    msg.Kind = MsgKind::Close;
    msg.Target = app.MainForm;
    app.Post(msg);
}

// Alt+Enter and F11 switch between full screen and a window; the game never sees them.
bool IsDisplaySwitch(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT) != 0;
}

// A window that is minimized or loses the focus during play pauses the game as the Pause key does.
// A window manager may take the focus away for a moment while it puts a window on or off the
// full screen; that is not the player leaving.
constexpr uint64_t kSwitchSettlesMs = 500;
bool switched = false;             // the display was switched in this run, at lastSwitchMs
uint64_t lastSwitchMs = 0;

void PauseForLostWindow(TApplication& app, bool minimized) {
    if (displayNow != DisplayChoice::Window || pausePosted || CurrentGameScreen() != GameScreen::Play) return;
    if (!minimized && switched && SDL_GetTicks64() - lastSwitchMs < kSwitchSettlesMs) return;
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = VK::Pause;
    app.Post(msg);
    pausePosted = true;
}

// The size a window keeps: the last one it had as a plain (not maximized) window.
void NoteWindowSize() {
    if (displayNow != DisplayChoice::Window) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) windowSize = WindowSize{w, h};
}

void PostKey(TApplication& app, SDL_Keycode key) {
    uint16_t vk = VirtualKey(key);
    if (vk == 0) return;
    TMsg msg;
    msg.Kind = MsgKind::KeyDown;
    msg.Key = vk;
    app.Post(msg);
    // The form library's key press sees these keys as characters too.
    if (vk == VK::Back || vk == VK::Return || vk == VK::Escape) {
        TMsg ch;
        ch.Kind = MsgKind::Char;
        ch.Char = char(vk);
        app.Post(ch);
    }
}

void PostText(TApplication& app, const char* utf8) {
    for (char c : Utf8ToCp1251(utf8)) {
        TMsg msg;
        msg.Kind = MsgKind::Char;
        msg.Char = c;
        app.Post(msg);
    }
}

void HandleWindowEvent(TApplication& app, const SDL_WindowEvent& e) {
    TForm* form = InputForm(app);
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostCloseOfMainForm(app);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Full screen, a minimized game form ends the game; a window only pauses it.
            if (displayNow == DisplayChoice::FullScreen) {
                if (form) form->WindowState = TWindowState::wsMinimized;
            } else {
                PauseForLostWindow(app, true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PauseForLostWindow(app, false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (form) form->WindowState = TWindowState::wsNormal;
            NoteWindowSize();
            lastWidgetPaint = 0;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowSize();
            lastWidgetPaint = 0;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            ChoosePacingForWindow();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (form) {
                TMsg msg;
                msg.Kind = MsgKind::Paint;
                msg.Target = form;
                app.Post(msg);
            }
            lastWidgetPaint = 0;
            break;
        default:
            break;
    }
}

void HandleEvent(TApplication& app, const SDL_Event& e) {
    if (MapWindowInput(app, e)) return;
    TMouseButton button;
    switch (e.type) {
        case SDL_QUIT:
            PostCloseOfMainForm(app);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(app, e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            // Only the presentation's targets held pixels; the game's surfaces are in memory.
            ForgetRenderTargets();
            lastWidgetPaint = 0;
            break;
        case SDL_RENDER_DEVICE_RESET:
            ForgetRenderTargets();
            if (IDirectDraw* dd = CurrentDirectDraw()) dd->LoseAllSurfaces();
            break;
        case SDL_MOUSEMOTION:
            PostPointer(app, MsgKind::MouseMove, e.motion.x, e.motion.y, TMouseButton::mbLeft);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ButtonOf(e.button.button, &button)) PostPointer(app, MsgKind::MouseDown, e.button.x, e.button.y, button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (!ButtonOf(e.button.button, &button)) break;
            PostPointer(app, MsgKind::MouseUp, e.button.x, e.button.y, button);
            if (button == TMouseButton::mbLeft) PostPointer(app, MsgKind::Click, e.button.x, e.button.y, button);
            break;
        case SDL_KEYDOWN:
            if (IsDisplaySwitch(e.key)) {
                if (!e.key.repeat)
                    SetDisplayChoice(displayNow == DisplayChoice::Window ? DisplayChoice::FullScreen
                                                                         : DisplayChoice::Window);
                break;
            }
            PostKey(app, e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            PostText(app, e.text.text);
            break;
        default:
            break;
    }
}

// The system pointer is hidden over a form that draws its own (the game form): in full screen all
// over, in a window over the picture only, so the bars show where the window ends. In a window,
// play holds the pointer inside it.
void UpdatePointer(TApplication& app) {
    TForm* form = InputForm(app);
    bool hide = form && form->CursorHidden && (displayNow == DisplayChoice::FullScreen || pointerOverPicture);
    if (hide != lastPointerHidden) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        lastPointerHidden = hide;
    }
    const bool confine = displayNow == DisplayChoice::Window && CurrentGameScreen() == GameScreen::Play;
    if (confine != pointerConfined) {
        SDL_SetWindowMouseGrab(window, confine ? SDL_TRUE : SDL_FALSE);
        pointerConfined = confine;
    }
}
}  // namespace

// Without a desktop SDL falls back on its window-less drivers; those count only when asked for
// by name (SDL_VIDEODRIVER, as the tests do).
bool OnADesktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool windowless = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    if (!windowless || SDL_getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0))
        windowFailure = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
        windowFailure = std::string("the display ") + (x && *x ? x : wayland) + " cannot be opened";
    return false;
}

// Headless is chosen (tests, a replay), never a way out of a missing display: a program that
// cannot open its window says so and ends instead of running unseen.
bool PlatformInit(const PlatformOptions& opts) {
    options = opts;
    recordPath = FromEnvironment("BRICKFALL_RECORD");
    replayPath = FromEnvironment("BRICKFALL_REPLAY");
    if (!replayPath.empty()) options.Headless = true;   // a replay needs no window
    initialised = true;
    windowFailure.clear();
    if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "SDL_ttf: %s\n", SDL_GetError());
    UseManualClock(options.Headless);
    if (!options.Headless && (!OpenWindow() || !OnADesktop())) return false;
    StartJournal();
    return true;
}

const std::string& WindowFailure() { return windowFailure; }

void PlatformShutdown() {
    StopJournal();
    StopControllers();
    CloseFonts();
    if (renderer) ReleasePresentation();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    lastPointerHidden = false;
    pointerConfined = false;
    pausePosted = false;
    lastWidgetPaint = 0;
    switched = false;
    if (TTF_WasInit()) TTF_Quit();
    if (SDL_WasInit(0)) SDL_Quit();
    initialised = false;
}

bool IsHeadless() { return !initialised || options.Headless; }

const PlatformOptions& ActivePlatformOptions() { return options; }

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string full(path, size_t(n));
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash == 0 ? 1 : slash);
}

// The real window's forms see the one logical screen, whatever the desktop's size.
int ScreenWidth() { return window ? kLogicalWidth : headlessWidth; }

int ScreenHeight() { return window ? kLogicalHeight : headlessHeight; }

void SetHeadlessScreenSize(int width, int height) {
    headlessWidth = width;
    headlessHeight = height;
}

int DisplayColorCount() {
    SDL_DisplayMode mode{};
    if (!IsHeadless() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return SDL_BITSPERPIXEL(mode.format) > 8 ? -1 : 1 << SDL_BITSPERPIXEL(mode.format);
    return headlessColors;
}

void SetHeadlessColorCount(int count) { headlessColors = count; }

// ---- the window's side of the loop ----

SDL_Window* MainWindow() { return window; }
SDL_Renderer* MainRenderer() { return renderer; }

void PumpWindowEvents(TApplication& app) {
    StepHeldInput(app);
    if (!window) return;
    if (pausePosted && app.QueueLength() == 0) pausePosted = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(app, e);
    UpdatePointer(app);
}

void RepaintWidgetForm(TApplication& app) {
    if (!renderer) return;
    TForm* form = app.ActiveForm();
    if (!form || FormOwnsDisplay(form)) return;
    uint64_t now = SDL_GetTicks64();
    if (lastWidgetPaint != 0 && now - lastWidgetPaint < kRepaintIntervalMs) return;
    lastWidgetPaint = now;
    // The form paints its 640 x 480 picture, which is then shown like the game's.
    SDL_Texture* canvas = WidgetCanvas();
    if (!canvas || SDL_SetRenderTarget(renderer, canvas) != 0) return;
    SDL_SetRenderDrawColor(renderer, ColorRed(form->Color), ColorGreen(form->Color), ColorBlue(form->Color), 255);
    SDL_RenderClear(renderer);
    form->PaintWidgets();
    SDL_SetRenderTarget(renderer, nullptr);
    PresentPicture(canvas, 0, kLogicalHeight, true);
}

void WaitForInput(TApplication& app, uint64_t nextDueMs) {
    uint64_t now = TickCountMs();
    if (!window) {
        // Headless nothing waits; with the manual clock the next timer is simply due now.
        if (ManualClockInUse() && nextDueMs != UINT64_MAX && nextDueMs > now) AdvanceClock(nextDueMs - now);
        return;
    }
    int timeout = kIdleWaitMs;
    if (nextDueMs != UINT64_MAX) timeout = int(std::min<uint64_t>(nextDueMs > now ? nextDueMs - now : 0, kIdleWaitMs));
    TForm* form = app.ActiveForm();
    if (form && !FormOwnsDisplay(form)) timeout = std::min(timeout, int(kRepaintIntervalMs));
    SDL_WaitEventTimeout(nullptr, timeout);
}

bool FormOwnsDisplay(const TForm* form) {
    IDirectDraw* dd = CurrentDirectDraw();
    return form && dd && dd->Exclusive() && dd->ExclusiveForm() == form && form->Visible();
}

bool WindowToDisplay(int wx, int wy, int* dx, int* dy) {
    if (window && renderer) {
        // Pointer events come in window coordinates, which may differ from output pixels.
        int ow = 0, oh = 0, lw = 0, lh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_GetWindowSize(window, &lw, &lh);
        if (lw > 0 && lh > 0) {
            wx = int(int64_t(wx) * ow / lw);
            wy = int(int64_t(wy) * oh / lh);
        }
    }
    const LogicalPoint p = OutputToLogical(CurrentPlacement(), wx, wy);
    *dx = p.x;
    *dy = p.y;
    return p.overPicture;
}

void DisplayToWindow(int dx, int dy, int* wx, int* wy) {
    const PictureRect placement = CurrentPlacement();
    // The middle of the picture pixel, in output pixels, then in window coordinates.
    int ox = placement.x + int((int64_t(dx) * 2 + 1) * placement.w / (2 * kLogicalWidth));
    int oy = placement.y + int((int64_t(dy) * 2 + 1) * placement.h / (2 * kLogicalHeight));
    if (window && renderer) {
        int ow = 0, oh = 0, lw = 0, lh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_GetWindowSize(window, &lw, &lh);
        if (ow > 0 && oh > 0) {
            ox = int(int64_t(ox) * lw / ow);
            oy = int(int64_t(oy) * lh / oh);
        }
    }
    *wx = ox;
    *wy = oy;
}

// A message box is seen over the full screen only when the window leaves it for a while.
void LeaveFullScreen() {
    if (window && displayNow == DisplayChoice::FullScreen) SDL_SetWindowFullscreen(window, 0);
}

void EnterFullScreen() {
    if (window && displayNow == DisplayChoice::FullScreen)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SetDisplayChoice(DisplayChoice choice) {
    if (!window || choice == displayNow) return;
    displayNow = choice;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect bounds{0, 0, kLogicalWidth, kLogicalHeight};
    SDL_GetDisplayBounds(display, &bounds);
    if (choice == DisplayChoice::Window) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowSize.width, windowSize.height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        PlaceWithoutWindowManager(window, SDL_Rect{bounds.x + (bounds.w - windowSize.width) / 2,
                                                   bounds.y + (bounds.h - windowSize.height) / 2, windowSize.width,
                                                   windowSize.height});
        windowShown = true;
    } else {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        PlaceWithoutWindowManager(window, bounds);
    }
    ChoosePacingForWindow();
    lastWidgetPaint = 0;
    lastSwitchMs = SDL_GetTicks64();
    switched = true;
}

void CurrentWindowPlacement(DisplayChoice* display, int* width, int* height) {
    const bool known = window && windowShown;
    if (display) *display = window ? displayNow : options.Display;
    if (width) *width = known ? windowSize.width : options.WindowWidth;
    if (height) *height = known ? windowSize.height : options.WindowHeight;
}

namespace {
GameScreen (*gameScreenQuery)() = nullptr;
}

void SetGameScreenQuery(GameScreen (*query)()) { gameScreenQuery = query; }

GameScreen CurrentGameScreen() { return gameScreenQuery ? gameScreenQuery() : GameScreen::Other; }
