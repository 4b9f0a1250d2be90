// A level set: one text file of a name, an author and 1 to 13 levels, each under a header line
// and written as a level source. Players make and share these; the game compiles the chosen one
// into the list and level files it plays.
//
//     # comments start with '#'
//     name My castles
//     author Someone
//     difficulty 3             <- optional: 1 to 5 marks, as the computer player measured it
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
// The marks of a set's difficulty line; a set without the line has none (0).
constexpr int kMinDifficulty = 1;
constexpr int kMaxDifficulty = 5;

struct LevelSet {
    std::string name, author;
    int difficulty = 0;                // kMinDifficulty..kMaxDifficulty, 0 when the file gives none
    std::vector<std::string> titles;   // of each level, as its header line gives it
    std::vector<Level> levels;
};

// A UTF-8 byte order mark, which some text editors put at the start of a file: the reader skips it.
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A set file's lines in their parts, each line as the file has it (without its newline): the
// lines before the first level line, then each level from its "level" line to the line before
// the next one. Split as the reader splits them, so the editor can write back what it read.
struct SetTextPart {
    int firstLine = 1;                // of the file, counted from 1
    int column = 1;                   // of the word "level" (levels only)
    std::string title;                // the level's title (levels only)
    std::vector<std::string> lines;   // the "level" line first (levels only)
};
struct SetTextParts {
    SetTextPart head;
    std::vector<SetTextPart> levels;
};
SetTextParts SplitSetText(const std::string& text);
// The first word of a line and the trimmed text after it, as the set reader takes them.
struct SetLineWords {
    std::string key, rest;
    int column = 1;   // of the first word
};
SetLineWords SplitSetLine(const std::string& line);

// The legend every set is written with (data/levels/legend.txt, built into the program).
const Legend& BuiltinLegend();

// Parses a set file; throws SourceFault "<file>:<line>:<column>: <what>" on the first fault of
// the text, with the level it is in. The levels are named `file` (so their faults name it too).
LevelSet ParseLevelSet(const std::string& text, const std::string& file, const Legend& legend = BuiltinLegend());

// Every fault of a parsed set, each as "<file>:<line>:<column>: <what>".
std::vector<std::string> CheckPlayerSet(const LevelSet& set);

// Parses and checks: the set ready to play, or SourceFault with its first fault.
LevelSet CompileLevelSet(const std::string& text, const std::string& file);

// The legend character whose brick `b` is, '\0' when none is.
char LegendCharacterOf(const BrickRec& b, const Legend& legend = BuiltinLegend());

// The text of a set of parsed levels; a level's grid is written from its bricks with the
// legend's characters, so a set read back gives the same bricks.
std::string LevelSetText(const LevelSet& set, const Legend& legend = BuiltinLegend());

}  // namespace lv
