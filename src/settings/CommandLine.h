// The command line: options that override the settings file for one run and are never saved,
// and --help and --version, which need no display. Read before anything is started.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/Settings.h"

constexpr int MaxVideoScale = 4;

struct CommandLine {
    enum class Action { Run, Exit };
    Action Do = Action::Run;
    int ExitStatus = 0;   // for Action::Exit: 0 after --help or --version (1 when they could not be written), 2 after a bad option

    // The settings the options gave, in their order: each setting's key and its value as given
    // (checked against the settings' table).
    std::vector<std::pair<std::string, std::string>> Settings;
    std::optional<std::string> Edit;   // --edit: "" for the chosen set's file
    // --replay=FILE plays a kept game in a window; --verify=FILE replays it unseen and checks
    // the score it claims. Each is a whole run of its own.
    std::optional<std::string> Replay;
    std::optional<std::string> Verify;
    // --video=OUT.webm (or .mp4) with --replay renders the replay to a video file instead of a
    // window, its picture --video-scale times the game's.
    std::optional<std::string> Video;
    int VideoScale = 1;
    // --playtest[=SET[:LEVEL]]: the computer player plays headless, a run of its own. It holds
    // the set the option named (when it named one) and every argument after the option, which
    // are the playtest's own (--runs=N, --seconds=S, --each-run, more sets).
    std::optional<std::vector<std::string>> Playtest;
    bool NoMusic = false;
    bool NoSound = false;
};

// Reads the arguments after the program's name. --help and --version print to `out` (a failed
// write gives a line on `err` and status 1); an unknown option or a bad value prints one line
// naming it (cut short, control characters escaped), then the usage, to `err`.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options laid over the settings in force.
void ApplyCommandLine(const CommandLine& line, GameSettings& settings);

// The lines of --help for the options that set a setting, from the settings table.
std::string SettingsOptionsHelp();

// The usage text, as --help prints it.
std::string UsageText();
