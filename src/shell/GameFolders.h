// Where the game runs from. Built in place, the data lies beside the executable and that folder
// becomes the current directory, so "Records" is written there too. Installed, the executable's
// folder holds no data: the current directory becomes $XDG_DATA_HOME/brickfall (by default
// ~/.local/share/brickfall, created on first start), where "Records" lives, and data files not
// found there are read from the installed data folder, share/brickfall.
#pragma once
#include <string>

// Returns the folder made current.
std::string EnterGameFolder();
