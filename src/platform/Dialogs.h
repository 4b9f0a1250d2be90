// The modal message box. Every message also goes to standard error, so none is lost where the
// desktop cannot show a box; headless the call returns at once. Messages are kept in a list that
// tests can read.
#pragma once
#include <exception>
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

void MessageDlg(const std::string& message, TMsgDlgType type);
// An error's message in the box; standard error also gets the file it is about, when the
// message does not name it.
void MessageDlg(const std::exception& error, TMsgDlgType type);

// The title of a box of that type ("Error", "Warning" ...).
const char* MessageTitle(TMsgDlgType type);

// Messages shown so far (headless and windowed alike); tests take and clear them.
std::vector<std::string> TakeShownMessages();

// The box itself is the back end's: the window installs one that shows the message over it
// (headless none: the message goes to standard error only).
using MessageBoxShower = void (*)(const std::string& message, TMsgDlgType type);
void InstallMessageBoxShower(MessageBoxShower shower);
