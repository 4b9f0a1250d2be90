// SDL's message box over the window. The message is on standard error already (the forms'
// message list), so a desktop that cannot show a box loses nothing.
#include "platform/window/MessageBox.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/window/FrontBuffer.h"
#include "platform/window/Window.h"
#include "platform/window/X11Desktop.h"

namespace {
// SDL's X11 box draws with a 12-point core font; a cautious width per character, and room for
// the box's frame, its icon and its margins.
constexpr int kBoxCharWidth = 9;
constexpr int kBoxFrameWidth = 80;
constexpr size_t kMinBoxColumns = 20;
// A line of that font, and the box's title, margins and button around the text.
constexpr int kBoxLineHeight = 16;
constexpr int kBoxChromeHeight = 110;
constexpr size_t kMinBoxRows = 5;

Uint32 BoxFlagsFor(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return SDL_MESSAGEBOX_WARNING;
        case TMsgDlgType::mtError: return SDL_MESSAGEBOX_ERROR;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// SIGTERM or SIGINT, or the window's close request, while the box is open: the box's process (SDL shows it from a child of the
// game) goes, and the quit is handed to the message loop once the box call returns. Everything
// here is safe in a signal handler; the children are read from the thread that showed the box.
volatile sig_atomic_t quitDuringBox = 0;
char boxChildrenPath[64];

extern "C" void EndBoxOnSignal(int) {
    quitDuringBox = 1;
    const int fd = open(boxChildrenPath, O_RDONLY);
    if (fd < 0) return;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i <= n; ++i) {
        if (i < n && buffer[i] >= '0' && buffer[i] <= '9') {
            pid = pid * 10 + (buffer[i] - '0');
            continue;
        }
        if (pid > 0) kill(pid, SIGKILL);   // it has this very handler: only SIGKILL ends it
        pid = 0;
    }
}

void EndBoxOnCloseRequest() { EndBoxOnSignal(0); }

// The quit signals and the window's close request end the box while it is open; their usual
// handling comes back after it.
class QuitSignalsEndTheBox {
public:
    QuitSignalsEndTheBox() {
        std::snprintf(boxChildrenPath, sizeof boxChildrenPath, "/proc/self/task/%ld/children", long(gettid()));
        quitDuringBox = 0;
        struct sigaction action{};
        action.sa_handler = EndBoxOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &term_);
        sigaction(SIGINT, &action, &interrupt_);
        closeWatch_ = std::make_unique<CloseRequestWatch>(MainWindow(), EndBoxOnCloseRequest);
    }
    ~QuitSignalsEndTheBox() {
        closeWatch_.reset();
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &interrupt_, nullptr);
        if (!quitDuringBox) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    QuitSignalsEndTheBox(const QuitSignalsEndTheBox&) = delete;
    QuitSignalsEndTheBox& operator=(const QuitSignalsEndTheBox&) = delete;

private:
    struct sigaction term_{}, interrupt_{};
    std::unique_ptr<CloseRequestWatch> closeWatch_;
};

// SDL shows the box from a child of the game. The child is ended with the game however the game
// goes, even killed outright: while a box is being shown, a child made by fork asks the kernel to
// end it when its parent goes (and goes at once if the parent is gone already).
volatile sig_atomic_t boxBeingShown = 0;
pid_t boxParent = 0;

extern "C" void BoxChildGoesWithItsParent() {
    if (!boxBeingShown) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxParent) _exit(0);
}

class BoxChildFollowsTheGame {
public:
    BoxChildFollowsTheGame() {
        static const bool registered = pthread_atfork(nullptr, nullptr, BoxChildGoesWithItsParent) == 0;
        (void)registered;
        boxParent = getpid();
        boxBeingShown = 1;
    }
    ~BoxChildFollowsTheGame() { boxBeingShown = 0; }
    BoxChildFollowsTheGame(const BoxChildFollowsTheGame&) = delete;
    BoxChildFollowsTheGame& operator=(const BoxChildFollowsTheGame&) = delete;
};

// Whatever the box left on the window goes: the game's picture is shown whole at once.
void DrawWindowAgain() {
    if (IDirectDraw* dd = CurrentDirectDraw()) PresentFrontBuffer(*dd);
    RepaintWidgetsAtOnce();
}

// The desktop the window is on, 0 x 0 when SDL cannot say.
void ScreenSizeOfWindow(int& width, int& height) {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(MainWindow()));
    const bool known = SDL_GetDesktopDisplayMode(display, &mode) == 0;
    width = known ? mode.w : 0;
    height = known ? mode.h : 0;
}
}  // namespace

size_t BoxColumns(int screenWidth) {
    const int columns = (screenWidth - kBoxFrameWidth) / kBoxCharWidth;
    return std::max(kMinBoxColumns, size_t(std::max(columns, 0)));
}

namespace {
size_t DigitsAt(const std::string& s, size_t at) {
    size_t n = 0;
    while (at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9') ++n;
    return n;
}

// The first "file:line:column" of a message, or "".
std::string PlaceNamedIn(const std::string& message) {
    for (size_t colon = message.find(':'); colon != std::string::npos; colon = message.find(':', colon + 1)) {
        const size_t line = DigitsAt(message, colon + 1);
        if (line == 0 || colon + 1 + line >= message.size() || message[colon + 1 + line] != ':') continue;
        const size_t column = DigitsAt(message, colon + 2 + line);
        if (column == 0) continue;
        size_t start = colon;
        while (start > 0 && message[start - 1] != ' ' && message[start - 1] != '\n' && message[start - 1] != ':') --start;
        if (start == colon) continue;
        return message.substr(start, colon + 2 + line + column - start);
    }
    return "";
}
}  // namespace

size_t BoxRows(int screenHeight) {
    const int rows = (screenHeight - kBoxChromeHeight) / kBoxLineHeight;
    return std::max(kMinBoxRows, size_t(std::max(rows, 0)));
}

std::string FitBoxText(const std::string& wrapped, const std::string& message, size_t rows) {
    std::vector<std::string> lines;
    for (size_t at = 0; at <= wrapped.size();) {
        const size_t end = std::min(wrapped.find('\n', at), wrapped.size());
        lines.push_back(wrapped.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() <= rows || rows < 2) return wrapped;
    lines.resize(rows - 1);
    std::string kept;
    for (const std::string& line : lines) kept += line + "\n";
    const std::string named = PlaceNamedIn(message);
    if (!named.empty() && kept.find(named) == std::string::npos) {
        lines.back() = named;
        kept.clear();
        for (const std::string& line : lines) kept += line + "\n";
    }
    return kept + "…";
}

std::string WrapBoxText(const std::string& text, size_t columns) {
    std::string out, line;
    size_t lineChars = 0;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
        line.clear();
        lineChars = 0;
    };
    size_t lastSpace = std::string::npos;   // in `line`
    size_t charsAtSpace = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            endLine();
            lastSpace = std::string::npos;
            continue;
        }
        const bool startsChar = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (startsChar && lineChars == columns) {
            if (c == ' ') {   // the break falls on a space: it goes
                endLine();
                lastSpace = std::string::npos;
                continue;
            }
            if (lastSpace != std::string::npos) {
                // The word that does not fit starts the next line.
                const std::string rest = line.substr(lastSpace + 1);
                const size_t restChars = lineChars - charsAtSpace - 1;
                line.resize(lastSpace);
                endLine();
                line = rest;
                lineChars = restChars;
            } else {
                endLine();   // a word longer than a line is cut
            }
            lastSpace = std::string::npos;
        }
        if (c == ' ') {
            lastSpace = line.size();
            charsAtSpace = lineChars;
        }
        line += c;
        if (startsChar) ++lineChars;
    }
    out += line;
    return out;
}

void ShowWindowMessageBox(const std::string& message, TMsgDlgType type) {
    if (!MainWindow()) return;
    if (IDirectDraw* dd = CurrentDirectDraw()) dd->FlipToGDISurface();
    SDL_ShowCursor(SDL_ENABLE);
    int width = 0, height = 0;
    ScreenSizeOfWindow(width, height);
    const std::string text = FitBoxText(WrapBoxText(message, BoxColumns(width)), message, BoxRows(height));
    {
        QuitSignalsEndTheBox quitSignals;
        BoxChildFollowsTheGame boxChild;
        if (SDL_ShowSimpleMessageBox(BoxFlagsFor(type), MessageTitle(type), text.c_str(), MainWindow()) != 0 &&
            !quitDuringBox)
            std::fprintf(stderr, "brickfall: the message box could not be shown: %s\n", SDL_GetError());
    }
    DrawWindowAgain();
}
