#include "platform/Dialogs.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Display.h"
#include "platform/Exceptions.h"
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

Uint32 BoxFlagsFor(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return SDL_MESSAGEBOX_WARNING;
        case TMsgDlgType::mtError: return SDL_MESSAGEBOX_ERROR;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}


void ShowBox(const std::string& message, const std::string& detail, TMsgDlgType type) {
    shownMessages.push_back(message);
    std::fprintf(stderr, "brickfall: %s: %s\n", TitleFor(type), detail.c_str());
    if (IsHeadless() || !MainWindow()) return;
    if (IDirectDraw* dd = CurrentDirectDraw()) dd->FlipToGDISurface();
    SDL_ShowCursor(SDL_ENABLE);
    // A desktop that cannot show the box (no message system, no fonts) still had the message
    // on standard error above.
    if (SDL_ShowSimpleMessageBox(BoxFlagsFor(type), TitleFor(type), message.c_str(), MainWindow()) != 0)
        std::fprintf(stderr, "brickfall: the message box could not be shown: %s\n", SDL_GetError());
}
}  // namespace

// Modal over the game: the display leaves full screen first so the box can be seen.
void MessageDlg(const std::string& message, TMsgDlgType type) { ShowBox(message, message, type); }

void MessageDlg(const std::exception& error, TMsgDlgType type) {
    const std::string message = error.what();
    const auto* ours = dynamic_cast<const Exception*>(&error);
    if (ours == nullptr || ours->FileName.empty() || message.find(ours->FileName) != std::string::npos) {
        ShowBox(message, message, type);
        return;
    }
    ShowBox(message, message + ": " + ours->FileName, type);
}

std::vector<std::string> TakeShownMessages() {
    std::vector<std::string> taken;
    taken.swap(shownMessages);
    return taken;
}
