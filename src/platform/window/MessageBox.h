// The modal message box over the window (the message box back end of the window).
#pragma once
#include <cstddef>
#include <string>

#include "platform/Dialogs.h"

// Shows the box over the window, the desktop seen around it (full screen is left for it). The
// box runs in a process of its own, so that SIGTERM, SIGINT and the window's close request end
// the program also while it is open: they close the box and stay queued for the message loop.
// After the box the whole window is drawn again.
void ShowWindowMessageBox(const std::string& message, TMsgDlgType type);

// The box's text in lines of at most `columns` characters, broken between words where it can.
std::string WrapBoxText(const std::string& text, size_t columns);
// The characters a line of the box may hold on a screen `screenWidth` pixels wide.
size_t BoxColumns(int screenWidth);
// The lines the box may hold on a screen `screenHeight` pixels high, its button still on it.
size_t BoxRows(int screenHeight);
// Wrapped text of more than `rows` lines, cut to fit: its first lines, then the place it names
// (a "file:line:column" that the cut would lose), then "…".
std::string FitBoxText(const std::string& wrapped, const std::string& message, size_t rows);
