// SDL's message box over the window. The message is on standard error already (the forms'
// message list), so a desktop that cannot show a box loses nothing.
#include "platform/window/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Display.h"
#include "platform/window/Window.h"

namespace {
Uint32 BoxFlagsFor(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return SDL_MESSAGEBOX_WARNING;
        case TMsgDlgType::mtError: return SDL_MESSAGEBOX_ERROR;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}
}  // namespace

void ShowWindowMessageBox(const std::string& message, TMsgDlgType type) {
    if (!MainWindow()) return;
    if (IDirectDraw* dd = CurrentDirectDraw()) dd->FlipToGDISurface();
    SDL_ShowCursor(SDL_ENABLE);
    if (SDL_ShowSimpleMessageBox(BoxFlagsFor(type), MessageTitle(type), message.c_str(), MainWindow()) != 0)
        std::fprintf(stderr, "brickfall: the message box could not be shown: %s\n", SDL_GetError());
}
