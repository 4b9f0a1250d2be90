// The front buffer into the window: each flip finds the areas of the primary surface that changed
// since the last one and converts only those through the primary palette; the presenter then
// draws only the part of the window they cover, where the renderer allows.
#include "platform/window/FrontBuffer.h"

#include <SDL.h>

#include <map>

#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/window/GamePicture.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"

namespace {
struct WindowPicture {
    GamePicture picture;
    bool leftFullScreen = false;                 // the desktop was shown for a message box
};

// One picture for each display object alive (there is one at a time in the game).
std::map<const IDirectDraw*, WindowPicture>& pictures = *new std::map<const IDirectDraw*, WindowPicture>();
}  // namespace

// The window shows the primary surface only while the form owning the display is the one
// on screen; the intro form paints itself. Scaling, bars and pacing are the presenter's.
void PresentFrontBuffer(IDirectDraw& dd) {
    IDirectDrawSurface* primary = dd.Primary();
    if (!MainRenderer() || !primary || !FormOwnsDisplay(Application ? Application->ActiveForm() : dd.ExclusiveForm()))
        return;
    WindowPicture& shown = pictures[&dd];
    bool redraw = false;
    if (shown.leftFullScreen) {
        EnterFullScreen();
        shown.leftFullScreen = false;
        redraw = true;
    }
    const PictureChanges changes = shown.picture.Take(*primary, dd.PrimaryPalette(), &dd.LastFlipChanges());
    PresentGamePicture(shown.picture, changes, redraw);
}

// Windowed, the window leaves full screen so that a message box can be seen over it; the next
// present takes full screen back.
void ShowDesktopForBox(IDirectDraw& dd) {
    WindowPicture& shown = pictures[&dd];
    if (!shown.leftFullScreen) LeaveFullScreen();
    shown.leftFullScreen = true;
}

// The window's texture went with the renderer's targets.
void ForgetFrontBuffer(IDirectDraw& dd) {
    auto it = pictures.find(&dd);
    if (it != pictures.end()) it->second.picture.ForgetTexture();
}

void ReleaseFrontBuffer(IDirectDraw& dd) {
    auto it = pictures.find(&dd);
    if (it == pictures.end()) return;
    const bool leftFullScreen = it->second.leftFullScreen;
    pictures.erase(it);
    if (leftFullScreen) EnterFullScreen();
}
