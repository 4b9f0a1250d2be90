// The modal message box. Headless, the message goes to standard error and into a list that
// tests can read; the call returns at once.
#pragma once
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

void MessageDlg(const std::string& message, TMsgDlgType type);

// Messages shown so far (headless and windowed alike); tests take and clear them.
std::vector<std::string> TakeShownMessages();
