// Where the game runs from. Built in place, the data lies beside the executable and that folder
// becomes the current directory, so "Records" is written there too. Installed, the executable's
// folder holds no data (or cannot be written): the current directory becomes
// $XDG_DATA_HOME/brickfall (by default ~/.local/share/brickfall, created on first start), where
// "Records" lives, and data files not found there are read from the data folder of the installed
// tree (the install's configured one, or share/brickfall or share/games/brickfall), or the
// executable's own folder when the data lies beside it.
//
// The choice does not ask whether the user may write into an installed tree: root may write
// anywhere, and an installed game still keeps its scores per user.
#pragma once
#include <string>
#include <vector>

struct GameFolders {
    std::string current;              // made the current directory; "Records" is written here
    std::vector<std::string> data;    // read after `current`; empty when everything lies there
};

// The folders of a program whose executable lies in `programFolder`, by the rule above; reads
// XDG_DATA_HOME and HOME.
GameFolders ChooseGameFolders(const std::string& programFolder);

// Creates `folders.current` when missing, makes it the current directory and hands the data
// folders to the file lookup. Returns the folder made current, or "" when it cannot be made,
// entered or written (then `failure`, when given, says why).
std::string EnterGameFolder(const GameFolders& folders, std::string* failure = nullptr);

// $XDG_DATA_HOME/brickfall (by default ~/.local/share/brickfall), made or not: the player's own
// files of the game (an installed game's scores, level sets) lie here.
std::string UserGameFolder();

// $XDG_STATE_HOME/brickfall (by default ~/.local/state/brickfall), made or not: the game left in
// play waits here.
std::string UserStateFolder();

// Both for the running executable.
std::string EnterGameFolder(std::string* failure = nullptr);
