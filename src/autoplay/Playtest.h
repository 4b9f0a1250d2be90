// The playtest: the computer player on every level of level sets, a few runs a level with
// different seeds of the game's random numbers, each run a new game started as the program
// starts one, headless; one line of figures a level and a summary.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "autoplay/PlayLevel.h"

namespace autoplay {

// The game's own thirteen levels go by this name.
constexpr const char* OwnSetName = "Brickfall";

struct PlaySet {
    std::string name, author;
    std::string file;              // the set file; for the game's own levels the one the build writes
    bool own = false;              // the game's own level files are played
    std::vector<std::string> titles;
    std::string text;              // the set file's text
};

// The sets that ship with the game: its own levels, then the sets of `dataFolder`/sets.
std::vector<PlaySet> ShippedSets(const std::string& dataFolder);
// A set by its name (without regard to case) among the shipped ones, or a set file; false with
// `error` said when there is none or it does not compile.
bool FindSet(const std::string& nameOrFile, const std::string& dataFolder, PlaySet& set, std::string& error);

// The set compiled into `folder` as the files the game reads ("levels", "level1" ...), as a
// player's chosen set is; the number of its levels.
int PrepareSet(const PlaySet& set, const std::string& folder);
// A new game shown headless on the current data, as the program shows it, on a set of
// `setLevels` levels (0 for the game's own). A run's journal starts just before it.
void ShowNewGame(int setLevels);
void CloseGame();

// One run of level `level` of `set` in a new game, the game's data read from `dataFolder`.
LevelResult PlayOnce(const PlaySet& set, int level, const std::string& dataFolder, const RunOptions& options);

struct LevelReport {
    std::string set, title;
    int level = 0;
    std::vector<LevelResult> runs;
    int Cleared() const;
};

// "Brickfall   3  stone walls ...  3/3  2:31  0.3  0.7  100%  **"; the header names the columns.
std::string ReportHeader();
std::string ReportLine(const LevelReport& report);
// One run as the editor's check reads it: "run 1: cleared=1 seconds=151 lives_lost=1 bricks_left=0".
std::string RunLine(int run, const LevelResult& result);
// How many levels were played, cleared in every run, cleared in none, and the game time.
std::string ReportSummary(const std::vector<LevelReport>& reports);
// How hard the level played: one to five marks, from the median time of the cleared runs, one
// more when a run was not cleared or lost a life (five when none was cleared).
int Difficulty(const LevelReport& report);
// The median game time of the cleared runs, "-" when none cleared, as m:ss.
std::string MedianTime(const LevelReport& report);

}  // namespace autoplay
