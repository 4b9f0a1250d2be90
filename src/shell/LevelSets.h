// The player's level sets: set files (see levels/LevelSet.h) in $XDG_DATA_HOME/brickfall/levels/
// and in an installed game's share/brickfall/sets/. The chosen set is compiled when the game form
// starts into the files the game reads ("levels", "level1" ...), in a folder of its own beside
// the sets that also keeps the set's own high-score table; the file lookup finds them there
// before the game's own. That folder is named by the set's file and a short hash of its whole
// path ("castles-0123456789abcdef.play"), so two files of one name never share it; it is worked
// without following links (a link found there is named and removed). A set that does not
// compile is named with its first fault and the game plays its own thirteen levels.
#pragma once
#include <string>
#include <vector>

// The game's own thirteen levels, as the menu and the settings file name them.
constexpr const char* BuiltinLevelSetName = "Brickfall";

struct LevelSetEntry {
    std::string id;      // what --levels and level_set take: the file's name without ".levels"
    std::string name;    // the set's own name
    std::string path;    // "" for the game's own levels
    std::string label;   // for the menu: the name, and the file's name (or path) where names repeat
    std::string fault;   // the first fault of a set that cannot be played, "" for one that can
    std::string author;  // as the set gives it, "" when it gives none
    int difficulty = 0;  // the set's marks (1-5), 0 when it gives none
};

// Where the player's sets lie: $XDG_DATA_HOME/brickfall/levels.
std::string UserLevelSetFolder();

// The game's own levels first, then the player's sets, then the installed ones, each folder in
// the order of the file names. A set whose name cannot be read is listed by its file's name;
// every set is compiled to tell its first fault.
std::vector<LevelSetEntry> AvailableLevelSets();

// The set's author, marks and first fault as its file is now; its label stays.
void RereadLevelSet(LevelSetEntry& set);

// The folder the set file is compiled into, with its table: "<file name>-<hash>.play" beside
// the player's sets.
std::string LevelSetPlayFolder(const std::string& path);

// A set file named relative to the folder the program was started from, made absolute before
// the program enters its game folder; any other value as it is.
std::string LevelSetArgument(const std::string& nameOrFile);

// Chooses the set for the games to come: an id or a set's name (without regard to case), a
// set file's name ("castles.levels", in the sets' folders, else in the current one) or the path
// of a set file; "" or BuiltinLevelSetName for the game's own (a player's set of that name is chosen by
// its file). Returns what names the choice again, for the settings file: the id where that
// finds the same file, else its file's name, else its path; BuiltinLevelSetName for the
// game's own; "" when nothing matches (then a line on stderr and the game's own levels).
std::string ChooseLevelSet(const std::string& nameOrFile);
const std::string& ChosenLevelSet();   // its id, BuiltinLevelSetName for the game's own
// Whether `set` is the one chosen (the same file, however it was named).
bool IsChosenLevelSet(const LevelSetEntry& set);

// The file the editor opens for the chosen set: the set's own file, or for the game's own
// levels a new set in the player's folder.
std::string LevelSetFileToEdit();

// The game's LevelCount for a set of `levels` levels, 0 for the game's own thirteen: one more
// than the levels, where the game wraps back to its first.
int LevelCountOf(int levels);

// Compiles the set of `text` (read from `file`, for messages) into the play folder
// "<folderName>.play" beside the sets and points the file lookup at it; the number of levels, or
// 0 with `fault` set (also on stderr).
int PrepareLevelSetText(const std::string& text, const std::string& file, const std::string& folderName,
                        std::string& fault);

// Compiles the chosen set and points the file lookup at it. Returns the number of levels to
// play (0 for the game's own). On a fault the lookup stays on the game's own levels, 0 is
// returned and `fault` says which set and where (also on stderr).
int PrepareChosenLevelSet(std::string& fault);
