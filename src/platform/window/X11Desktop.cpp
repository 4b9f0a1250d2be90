// An X server without a window manager (a kiosk, a virtual server) acts on no full-screen request:
// there the window is moved and sized by itself. Kept apart because the X11 headers' names
// (Display, Window, None ...) clash with ours.
#include "platform/window/X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
