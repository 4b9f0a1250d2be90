// The program's one SDL window and its renderer, full screen or a window, and the pointer over it.
#include "platform/window/Window.h"

#include <unistd.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Presentation.h"
#include "platform/core/ScreenQuery.h"
#include "platform/window/Presenter.h"
#include "platform/window/X11Desktop.h"

namespace {
constexpr int kDisplayWidth = kLogicalWidth;
constexpr int kDisplayHeight = kLogicalHeight;
// The name of the desktop entry (packaging/io.github.brickfall.Brickfall.desktop), its StartupWMClass.
constexpr const char* kWindowClass = "io.github.brickfall.Brickfall";
// The generator's icon, in the game folder and in the installed data folder alike.
constexpr const char* kIconFile = "icons/brickfall-128.png";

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
bool switched = false;             // the display was switched in this run, at lastSwitchMs
uint64_t lastSwitchMs = 0;

// The desktop's usable area (without its panels) of `display`; the whole display when SDL
// cannot say.
// SDL's window-less drivers (the tests') have no desktop to fit: an empty area, and the window
// is centred on the display as it is.
DesktopRect AskUsableArea(int display, const SDL_Rect& whole) {
    const char* driver = SDL_GetCurrentVideoDriver();
    DesktopRect area;
    if (driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0) {
        SDL_Rect usable = whole;
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = whole;
        area = DesktopRect{usable.x, usable.y, usable.w, usable.h};
    }
    SetUsableDesktop(area);
    return area;
}

int WindowDisplay() { return window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0; }

SDL_Rect DisplayBounds(int display) {
    SDL_Rect bounds{0, 0, kLogicalWidth, kLogicalHeight};
    SDL_GetDisplayBounds(display, &bounds);
    return bounds;
}

// A window manager frames a window some time after it is shown.
constexpr int kFrameWaitSteps = 100;
constexpr Uint32 kFrameWaitStepMs = 10;

// The window manager's frame around the window once it is there; none without a window manager
// or where SDL cannot tell (Wayland).
WindowFrame AwaitFrame() {
    WindowFrame frame;
    if (!UnderX11WindowManager(window)) return frame;
    for (int step = 0; step < kFrameWaitSteps; ++step) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
            (frame.top > 0 || frame.left > 0 || frame.bottom > 0 || frame.right > 0))
            return frame;
        SDL_Delay(kFrameWaitStepMs);
    }
    return WindowFrame{};
}

// The window, framed, centred in and fitting the usable area.
void FitWithFrame(WindowSize size, bool kept, const DesktopRect& usable) {
    if (usable.w <= 0 || usable.h <= 0) return;
    const WindowFrame frame = AwaitFrame();
    const DesktopRect place = PlaceFramedWindow(size, kept, usable, frame);
    windowSize = WindowSize{place.w, place.h};
    SDL_SetWindowSize(window, place.w, place.h);
    SDL_SetWindowPosition(window, place.x, place.y);
}

bool Fail(std::string* failure, const char* what) {
    *failure = std::string(what) + ": " + SDL_GetError();
    return false;
}
}  // namespace

namespace {
bool OpenWindowAndRenderer(std::string* failure) {
    const PlatformOptions& options = ActivePlatformOptions();
    // The desktop matches the running window to the desktop entry by this class (X11) or
    // application id (Wayland); one set from outside stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return Fail(failure, "SDL video");
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = kDisplayWidth;
        desktop.h = kDisplayHeight;
    }
    // Without a GPU (no render node: a virtual X server, a remote desktop, a VM) SDL's own
    // software renderer draws our one texture (ChooseRenderer). The choice must come before any
    // OpenGL is loaded.
    const RendererChoice choice = ChooseRenderer(SDL_GetCurrentVideoDriver(), access("/dev/dri", F_OK) == 0,
                                                 SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr);
    if (!choice.acceleratedFramebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const DesktopRect usable = AskUsableArea(0, SDL_Rect{0, 0, desktop.w, desktop.h});
    const bool kept = options.WindowWidth > 0 && options.WindowHeight > 0;
    DesktopRect place = PlaceWindow(kept ? WindowSize{options.WindowWidth, options.WindowHeight}
                                         : StartingWindowSize(usable.w > 0 ? usable.w : desktop.w,
                                                              usable.h > 0 ? usable.h : desktop.h),
                                    kept, usable);
    if (usable.w <= 0) place.x = place.y = SDL_WINDOWPOS_CENTERED;
    windowSize = WindowSize{place.w, place.h};
    displayNow = options.Display;
    windowShown = displayNow == DisplayChoice::Window;
    if (displayNow == DisplayChoice::Window)
        window = SDL_CreateWindow("Brickfall", place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE);
    else
        window = SDL_CreateWindow("Brickfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    if (!window) return Fail(failure, "SDL window");
    if (displayNow == DisplayChoice::Window) FitWithFrame(windowSize, kept, usable);
    renderer = choice.tryGpuRenderer ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return Fail(failure, "SDL renderer");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The close button asks the forms (see TForm::OnCloseQuery); only signals end the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    AttachPresentation(window, renderer);
    ChoosePacingForWindow();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_StartTextInput();
    return true;
}
}  // namespace

bool OpenMainWindow(std::string* failure) {
    if (OpenWindowAndRenderer(failure)) return true;
    const char* x = SDL_getenv("DISPLAY");
    if (!RetryOnX11(SDL_GetCurrentVideoDriver(), x != nullptr && *x != 0)) return false;
    std::fprintf(stderr, "brickfall: %s on Wayland; trying X11\n", failure->c_str());
    CloseMainWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    return OpenWindowAndRenderer(failure);
}

bool OnADesktop(std::string* failure) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool windowless = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    if (!windowless || SDL_getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0))
        *failure = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
        *failure = std::string("the display ") + (x && *x ? x : wayland) + " cannot be opened";
    return false;
}

void CloseMainWindow() {
    if (renderer) ReleasePresentation();
    AttachPresentation(nullptr, nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    lastPointerHidden = false;
    pointerConfined = false;
    lastWidgetPaint = 0;
    switched = false;
}

void SetWindowIcon() {
    if (!window) return;
    const std::string path = ResolveFileName(kIconFile);
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        std::fprintf(stderr, "brickfall: the window's icon %s cannot be read: %s\n", path.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

SDL_Window* MainWindow() { return window; }
SDL_Renderer* MainRenderer() { return renderer; }

DisplayChoice CurrentDisplayChoice() { return window ? displayNow : ActivePlatformOptions().Display; }

bool SwitchedWithinMs(uint64_t ms) { return switched && SDL_GetTicks64() - lastSwitchMs < ms; }

// The size a window keeps: the last one it had as a plain (not maximized) window.
void NoteWindowSize() {
    if (!window || displayNow != DisplayChoice::Window) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // A window dragged larger than the desktop is kept at the largest size that fits it.
    const int display = WindowDisplay();
    if (w > 0 && h > 0) windowSize = KeptWindowSize(WindowSize{w, h}, AskUsableArea(display, DisplayBounds(display)));
}


void WindowPlacement(DisplayChoice* display, int* width, int* height, bool* known) {
    *display = displayNow;
    *width = windowSize.width;
    *height = windowSize.height;
    *known = window && windowShown;
}

void RepaintWidgetsAtOnce() { lastWidgetPaint = 0; }

bool TakeWidgetRepaint(uint64_t nowMs) {
    if (lastWidgetPaint != 0 && nowMs - lastWidgetPaint < kWidgetRepaintIntervalMs) return false;
    lastWidgetPaint = nowMs;
    return true;
}

namespace {
// A point of one size in another (window coordinates and output pixels may differ); unchanged
// when either size is unknown.
void Rescale(int* x, int* y, int fromWidth, int fromHeight, int toWidth, int toHeight) {
    if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0) return;
    *x = int(int64_t(*x) * toWidth / fromWidth);
    *y = int(int64_t(*y) * toHeight / fromHeight);
}

struct WindowAndOutput {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
};

WindowAndOutput Sizes() {
    WindowAndOutput s;
    if (!window || !renderer) return s;
    SDL_GetRendererOutputSize(renderer, &s.outputWidth, &s.outputHeight);
    SDL_GetWindowSize(window, &s.windowWidth, &s.windowHeight);
    return s;
}
}  // namespace

bool WindowToDisplay(int wx, int wy, int* dx, int* dy) {
    // Pointer events come in window coordinates, which may differ from output pixels.
    const WindowAndOutput s = Sizes();
    Rescale(&wx, &wy, s.windowWidth, s.windowHeight, s.outputWidth, s.outputHeight);
    const LogicalPoint p = OutputToLogical(CurrentPlacement(), wx, wy);
    *dx = p.x;
    *dy = p.y;
    pointerOverPicture = p.overPicture;
    return p.overPicture;
}

void DisplayToWindow(int dx, int dy, int* wx, int* wy) {
    const PictureRect placement = CurrentPlacement();
    // The middle of the picture pixel, in output pixels, then in window coordinates.
    int ox = placement.x + int((int64_t(dx) * 2 + 1) * placement.w / (2 * kLogicalWidth));
    int oy = placement.y + int((int64_t(dy) * 2 + 1) * placement.h / (2 * kLogicalHeight));
    const WindowAndOutput s = Sizes();
    Rescale(&ox, &oy, s.outputWidth, s.outputHeight, s.windowWidth, s.windowHeight);
    *wx = ox;
    *wy = oy;
}

void WarpSystemPointer(int dx, int dy) {
    if (!window) return;
    int wx = 0, wy = 0;
    DisplayToWindow(dx, dy, &wx, &wy);
    SDL_WarpMouseInWindow(window, wx, wy);
}

// The system pointer is hidden over a form that draws its own (the game form): in full screen all
// over, in a window over the picture only, so the bars show where the window ends. In a window,
// play holds the pointer inside it.
void UpdatePointer(TApplication& app) {
    TForm* form = app.ActiveForm();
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
    const int display = WindowDisplay();
    const SDL_Rect bounds = DisplayBounds(display);
    if (choice == DisplayChoice::Window) {
        const DesktopRect usable = AskUsableArea(display, bounds);
        const bool fits = usable.w > 0;
        const DesktopRect place = PlaceWindow(windowSize, fits, fits ? usable : DesktopRect{bounds.x, bounds.y, bounds.w, bounds.h});
        windowSize = WindowSize{place.w, place.h};
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowSize(window, place.w, place.h);
        SDL_SetWindowPosition(window, place.x, place.y);
        if (!PlaceWithoutWindowManager(window, SDL_Rect{place.x, place.y, place.w, place.h}) && fits)
            FitWithFrame(windowSize, true, usable);
        windowShown = true;
    } else {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        PlaceWithoutWindowManager(window, bounds);
    }
    ChoosePacingForWindow();
    RepaintWidgetsAtOnce();
    lastSwitchMs = SDL_GetTicks64();
    switched = true;
}

bool DesktopColorCount(int* count) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *count = SDL_BITSPERPIXEL(mode.format) > 8 ? -1 : 1 << SDL_BITSPERPIXEL(mode.format);
    return true;
}
