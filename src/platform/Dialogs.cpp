/*
 * Records each message, then prints it to standard error when there is no window to show it over,
 * or else blocks in an SDL box.
 */
#include "platform/Dialogs.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/WindowInternal.h"

namespace {
std::vector<std::string> shownMessages;

const char* TitleFor(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return "Warning";
        case TMsgDlgType::mtError: return "Error";
        case TMsgDlgType::mtInformation: return "Information";
        case TMsgDlgType::mtConfirmation: return "Confirm";
    }
    return "";
}

// SDL has no confirmation icon, so mtConfirmation shares the information one.
Uint32 BoxFlagsFor(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return SDL_MESSAGEBOX_WARNING;
        case TMsgDlgType::mtError: return SDL_MESSAGEBOX_ERROR;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}
}  // namespace

// Modal over the game: the display leaves full screen first so the box can be seen.
void MessageDlg(const std::string& message, TMsgDlgType type) {
    // Recorded before the headless return, so the list gets the message on either path.
    shownMessages.push_back(message);
    if (IsHeadless() || !MainWindow()) {
        std::fprintf(stderr, "%s: %s\n", TitleFor(type), message.c_str());
        return;
    }
    if (IDirectDraw* dd = CurrentDirectDraw()) dd->FlipToGDISurface();
    // Nothing here hides the cursor again once the box closes.
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowSimpleMessageBox(BoxFlagsFor(type), TitleFor(type), message.c_str(), MainWindow());
}

std::vector<std::string> TakeShownMessages() {
    std::vector<std::string> taken;
    // Swapping with an empty vector also clears the list: a second call straight after returns
    // nothing.
    taken.swap(shownMessages);
    return taken;
}
