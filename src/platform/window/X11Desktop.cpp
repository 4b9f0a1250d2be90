// An X server without a window manager (a kiosk, a virtual server) acts on no full-screen request:
// there the window is moved and sized by itself. Kept apart because the X11 headers' names
// (Display, Window, None ...) clash with ours.
#include "platform/window/X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {
// A window manager that follows the desktop conventions names its check window on the root.
bool HasWindowManager(::Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type == XA_WINDOW && items == 1;
}


// The window's X11 side; false off X11.
bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}
}  // namespace

bool UnderX11WindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    return X11Info(window, &info) && HasWindowManager(info.info.x11.display);
}

bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& place) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return false;
    ::Display* display = info.info.x11.display;
    if (HasWindowManager(display)) return false;
    XMoveResizeWindow(display, info.info.x11.window, place.x, place.y, unsigned(place.w), unsigned(place.h));
    XRaiseWindow(display, info.info.x11.window);
    XFlush(display);
    return true;
}

namespace {
constexpr Uint32 kCloseWatchStepMs = 50;

struct CloseWatchState {
    ::Display* display;
    ::Window window;
    void (*onClose)();
    SDL_atomic_t* stop;
};

// Whether the window manager asked for the window to close since the last look; every other
// message to the window stays queued for the program's own thread. Xlib locks the connection
// itself: SDL starts it for threads.
bool CloseRequested(const CloseWatchState& state, Atom protocols, Atom deleteWindow) {
    std::vector<XEvent> others;
    XEvent event;
    bool requested = false;
    while (XCheckTypedWindowEvent(state.display, state.window, ClientMessage, &event)) {
        if (event.xclient.message_type == protocols && Atom(event.xclient.data.l[0]) == deleteWindow)
            requested = true;
        else
            others.push_back(event);
    }
    for (auto it = others.rbegin(); it != others.rend(); ++it) XPutBackEvent(state.display, &*it);
    return requested;
}

int WatchForClose(void* data) {
    auto* state = static_cast<CloseWatchState*>(data);
    const Atom protocols = XInternAtom(state->display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(state->display, "WM_DELETE_WINDOW", False);
    while (!SDL_AtomicGet(state->stop)) {
        if (CloseRequested(*state, protocols, deleteWindow)) {
            state->onClose();
            break;
        }
        SDL_Delay(kCloseWatchStepMs);
    }
    delete state;
    return 0;
}
}  // namespace

CloseRequestWatch::CloseRequestWatch(SDL_Window* window, void (*onClose)()) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return;
    auto* state = new CloseWatchState{info.info.x11.display, info.info.x11.window, onClose, &stop_};
    thread_ = SDL_CreateThread(WatchForClose, "close watch", state);
    if (!thread_) delete state;
}

CloseRequestWatch::~CloseRequestWatch() {
    if (!thread_) return;
    SDL_AtomicSet(&stop_, 1);
    SDL_WaitThread(thread_, nullptr);
}
