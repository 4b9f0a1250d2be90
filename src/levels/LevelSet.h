// A level set: one text file of a name, an author and 1 to 13 levels, each under a header line
// and written as a level source. Players make and share these; the game compiles the chosen one
// into the list and level files it plays.
//
//     # comments start with '#'
//     name My castles
//     author Someone
//     level The gate           <- "level", then a title of the player's own (may be empty)
//     picture 3
//     music 12
//     grid
//     .................  .................
//     ..rrrrrrrrrrrrr..  ....4.....1......
//     level The keep
//     ...
//
// Pictures 1-13 and music 1-22 are the game's own; levels may share them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "levels/LevelSource.h"

namespace lv {

constexpr int kMaxSetLevels = 13;
constexpr size_t kMaxSetFileBytes = 1 << 20;   // a full set is about 10 KB
constexpr const char* kSetFileSuffix = ".levels";

struct LevelSet {
    std::string name, author;
    std::vector<std::string> titles;   // of each level, as its header line gives it
    std::vector<Level> levels;
};

// The legend every set is written with (data/levels/legend.txt, built into the program).
const Legend& BuiltinLegend();

// Parses a set file; throws std::runtime_error "<file>:<line>:<column>: <what>" on the first
// fault of the text. The levels are named `file` (so their faults name it too).
LevelSet ParseLevelSet(const std::string& text, const std::string& file, const Legend& legend = BuiltinLegend());

// Every fault of a parsed set, each as "<file>:<line>:<column>: <what>".
std::vector<std::string> CheckPlayerSet(const LevelSet& set);

// Parses and checks: the set ready to play, or std::runtime_error with its first fault.
LevelSet CompileLevelSet(const std::string& text, const std::string& file);

// The legend character whose brick `b` is, '\0' when none is.
char LegendCharacterOf(const BrickRec& b, const Legend& legend = BuiltinLegend());
// The grid cell (column, row) of a brick; false when the brick sits on no cell.
bool GridCellOf(const BrickRec& b, int& column, int& row);

// The text of a set of parsed levels; a level's grid is written from its bricks with the
// legend's characters, so a set read back gives the same bricks.
std::string LevelSetText(const LevelSet& set, const Legend& legend = BuiltinLegend());

}  // namespace lv
