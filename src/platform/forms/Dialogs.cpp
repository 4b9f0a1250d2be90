// The message list and the box's title; the box itself is the back end's (headless: none).
#include "platform/Dialogs.h"

#include <cstdio>

#include "platform/Exceptions.h"

namespace {
std::vector<std::string> shownMessages;
MessageBoxShower boxShower = nullptr;
}  // namespace

void InstallMessageBoxShower(MessageBoxShower shower) { boxShower = shower; }

const char* MessageTitle(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return "Warning";
        case TMsgDlgType::mtError: return "Error";
        case TMsgDlgType::mtInformation: return "Information";
        case TMsgDlgType::mtConfirmation: return "Confirm";
    }
    return "";
}

namespace {
void ShowBox(const std::string& message, const std::string& detail, TMsgDlgType type) {
    shownMessages.push_back(message);
    std::fprintf(stderr, "brickfall: %s: %s\n", MessageTitle(type), detail.c_str());
    // A desktop that cannot show the box still had the message on standard error above.
    if (boxShower) boxShower(message, type);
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
