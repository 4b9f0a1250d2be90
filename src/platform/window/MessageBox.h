// The modal message box over the window (the message box back end of the window).
#pragma once
#include <string>

#include "platform/Dialogs.h"

// Shows the box over the window, the desktop seen around it (full screen is left for it).
void ShowWindowMessageBox(const std::string& message, TMsgDlgType type);
