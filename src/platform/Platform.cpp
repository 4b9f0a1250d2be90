// Start-up and shutdown: the one place that chooses the back end (the SDL window, or headless
// for tests and replays) and installs it, and the journal the environment asks for. Before
// start-up and after shutdown the platform is headless.
#include "platform/Platform.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Journal.h"
#include "platform/Presentation.h"
#include "platform/drawing/Fonts.h"
#include "platform/headless/HeadlessBackEnd.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackEnd.h"

namespace {
bool initialised = false;
bool windowBackEnd = false;        // the window is the back end (else headless)
int headlessWidth = kLogicalWidth;
int headlessHeight = kLogicalHeight;
int headlessColors = -1;

// Why the window could not be opened, for the one line the program prints before it ends.
std::string windowFailure;

const bool headlessFromTheStart = (StartHeadlessBackEnd(), true);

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
}  // namespace

// Headless is chosen (tests, a replay), never a way out of a missing display: a program that
// cannot open its window says so and ends instead of running unseen.
bool PlatformInit(const PlatformOptions& opts) {
    PlatformOptions options = opts;
    recordPath = FromEnvironment("BRICKFALL_RECORD");
    replayPath = FromEnvironment("BRICKFALL_REPLAY");
    if (!replayPath.empty()) options.Headless = true;   // a replay needs no window
    SetActivePlatformOptions(options);
    initialised = true;
    windowFailure.clear();
    StartFonts();
    UseManualClock(options.Headless);
    windowBackEnd = !options.Headless;
    if (windowBackEnd) {
        if (!StartWindowBackEnd(&windowFailure)) return false;
    } else {
        StartHeadlessBackEnd();
    }
    StartJournal();
    return true;
}

const std::string& WindowFailure() { return windowFailure; }

void PlatformShutdown() {
    StopJournal();
    if (windowBackEnd) StopWindowBackEnd();
    windowBackEnd = false;
    StartHeadlessBackEnd();
    StopFonts();
    QuitSdl();
    initialised = false;
}

void ShowGameIcon() {
    if (windowBackEnd) SetWindowIcon();
}

bool IsHeadless() { return !initialised || ActivePlatformOptions().Headless; }

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string full(path, size_t(n));
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash == 0 ? 1 : slash);
}

// The real window's forms see the one logical screen, whatever the desktop's size.
int ScreenWidth() { return MainWindow() ? kLogicalWidth : headlessWidth; }

int ScreenHeight() { return MainWindow() ? kLogicalHeight : headlessHeight; }

void SetHeadlessScreenSize(int width, int height) {
    headlessWidth = width;
    headlessHeight = height;
}

int DisplayColorCount() {
    int count = 0;
    if (!IsHeadless() && DesktopColorCount(&count)) return count;
    return headlessColors;
}

void SetHeadlessColorCount(int count) { headlessColors = count; }

void CurrentWindowPlacement(DisplayChoice* display, int* width, int* height) {
    const PlatformOptions& options = ActivePlatformOptions();
    DisplayChoice now = options.Display;
    int w = 0, h = 0;
    bool known = false;
    if (MainWindow()) WindowPlacement(&now, &w, &h, &known);
    if (display) *display = now;
    if (width) *width = known ? w : options.WindowWidth;
    if (height) *height = known ? h : options.WindowHeight;
}

void ApplyPlayerOptions(const PlatformOptions& changed) {
    PlatformOptions options = ActivePlatformOptions();
    options.Display = changed.Display;
    options.Scale = changed.Scale;
    options.Vsync = changed.Vsync;
    options.KeyboardPaddleSpeed = changed.KeyboardPaddleSpeed;
    options.ControllerDeadZone = changed.ControllerDeadZone;
    options.FocusLoss = changed.FocusLoss;
    options.Order = changed.Order;
    SetActivePlatformOptions(options);
    if (!windowBackEnd || !MainWindow()) return;
    SetDisplayChoice(changed.Display);
    // The next picture is drawn whole, by the new scaling and pacing.
    ForgetRenderTargets();
    ChoosePacingForWindow();
    RepaintWidgetsAtOnce();
}
