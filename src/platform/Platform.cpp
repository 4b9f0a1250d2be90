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
#include "platform/Journal.h"
#include "platform/WindowInternal.h"

namespace {
constexpr int kDisplayWidth = 640;
constexpr int kDisplayHeight = 480;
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
    window = SDL_CreateWindow("Brickfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_StartTextInput();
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

// Window pixels, or display pixels while the game form owns the display.
void PointerPosition(TApplication& app, int wx, int wy, int* x, int* y) {
    if (FormOwnsDisplay(InputForm(app))) {
        WindowToDisplay(wx, wy, x, y);
    } else {
        *x = wx;
        *y = wy;
    }
}

uint16_t VirtualKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return VK::Back;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK::Return;
        case SDLK_PAUSE: return VK::Pause;
        case SDLK_ESCAPE: return VK::Escape;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return VK::End;
        case SDLK_HOME: return VK::Home;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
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
            if (form) form->WindowState = TWindowState::wsMinimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (form) form->WindowState = TWindowState::wsNormal;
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
    TMouseButton button;
    switch (e.type) {
        case SDL_QUIT:
            PostCloseOfMainForm(app);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(app, e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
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
            PostKey(app, e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            PostText(app, e.text.text);
            break;
        default:
            break;
    }
}

// The system pointer is hidden over a form that draws its own (the game form).
void UpdatePointer(TApplication& app) {
    TForm* form = InputForm(app);
    bool hide = form && form->CursorHidden;
    if (hide == lastPointerHidden) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    lastPointerHidden = hide;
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
    CloseFonts();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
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

int ScreenWidth() {
    SDL_DisplayMode mode{};
    if (!IsHeadless() && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.w;
    return headlessWidth;
}

int ScreenHeight() {
    SDL_DisplayMode mode{};
    if (!IsHeadless() && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.h;
    return headlessHeight;
}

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
    if (!window) return;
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
    SDL_SetRenderDrawColor(renderer, ColorRed(form->Color), ColorGreen(form->Color), ColorBlue(form->Color), 255);
    SDL_RenderClear(renderer);
    form->PaintWidgets();
    SDL_RenderPresent(renderer);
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

SDL_Rect LetterboxRect(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return SDL_Rect{0, 0, 0, 0};
    // The largest size of the same shape that fits.
    double scale = std::min(double(windowWidth) / pictureWidth, double(windowHeight) / pictureHeight);
    int w = int(pictureWidth * scale), h = int(pictureHeight * scale);
    return SDL_Rect{(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void WindowToDisplay(int wx, int wy, int* dx, int* dy) {
    int ww = kDisplayWidth, wh = kDisplayHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &ww, &wh);
    if (window) {
        // Pointer events come in window coordinates, which may differ from output pixels.
        int lw = 0, lh = 0;
        SDL_GetWindowSize(window, &lw, &lh);
        if (lw > 0 && lh > 0) {
            wx = int(int64_t(wx) * ww / lw);
            wy = int(int64_t(wy) * wh / lh);
        }
    }
    SDL_Rect r = LetterboxRect(ww, wh, kDisplayWidth, kDisplayHeight);
    if (r.w <= 0 || r.h <= 0) {
        *dx = wx;
        *dy = wy;
        return;
    }
    *dx = std::clamp(int(int64_t(wx - r.x) * kDisplayWidth / r.w), 0, kDisplayWidth - 1);
    *dy = std::clamp(int(int64_t(wy - r.y) * kDisplayHeight / r.h), 0, kDisplayHeight - 1);
}

void LeaveFullScreen() {
    if (window) SDL_SetWindowFullscreen(window, 0);
}

void EnterFullScreen() {
    if (window) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

namespace {
GameScreen (*gameScreenQuery)() = nullptr;
}

void SetGameScreenQuery(GameScreen (*query)()) { gameScreenQuery = query; }

GameScreen CurrentGameScreen() { return gameScreenQuery ? gameScreenQuery() : GameScreen::Other; }
