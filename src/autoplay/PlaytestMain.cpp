/*
 * Turns the command's arguments into a list of levels, plays them headless one after another and
 * prints a line of figures for each. The arguments are read in full and every named set is found
 * before the platform starts, so a wrong one ends with status 2 and nothing to shut down.
 * PlayChoices then makes the runs in order and hands back its reports for the summary and the exit
 * status. A stop signal only leaves a request, which is looked for before each run and again after
 * the shutdown.
 */
#include "autoplay/PlaytestMain.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "autoplay/Playtest.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace autoplay {
namespace {

constexpr int DefaultRuns = 3;
constexpr int MostOfANumber = 1000000;

struct Choice {
    PlaySet set;
    int level = 0;   // 0: every level
};

struct Request {
    int runs = DefaultRuns;
    RunOptions options;
    bool eachRun = false;
    std::vector<std::string> named;   // SET[:LEVEL] as given
};

void Usage(const PlaytestCommand& command, FILE* to) {
    std::fprintf(to,
                 "Usage: %s [--runs=N] [--seconds=S] [--each-run] [SET[:LEVEL] ...]\n"
                 "Plays levels with the computer player, headless, and prints one line a level:\n"
                 "set, level, title, runs cleared, median game time of the cleared runs, lives and\n"
                 "balls lost a run, the share of bricks destroyed; then a summary.\n"
                 "  SET          a set's name, a set file of the game's sets folder without\n"
                 "               \".levels\", or a set file; \"Brickfall\" is the game's own levels.\n"
                 "               Without SET every shipped set is played.\n"
                 "  :LEVEL       only that level of the set (from 1)\n"
                 "  --runs=N     runs a level, each with another seed (default %d)\n"
                 "  --seconds=S  the limit of game time a run (default %d)\n"
                 "  --each-run   also a line a run, before its level's line (as the editor's check\n"
                 "               reads it): run N: cleared=0|1 seconds=S lives_lost=L bricks_left=B\n"
                 "Exit status 1 when a level played was never cleared, 2 on a wrong argument or\n"
                 "when stopped (SIGTERM, SIGINT).\n",
                 command.usage.c_str(), DefaultRuns, DefaultSeconds);
}

// A playtest told to end (the editor stopping its check, Ctrl+C) ends its run and leaves no run
// folder behind.
void OnStopSignal(int) { AskToStop(); }

void StopOnSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

// Takes a whole decimal number from 1 to MostOfANumber: "3x", "", "0" and "-2" are refused. A
// refusal leaves `value` as it was, so a default stays in force. A number too big for a long comes
// back from strtol as the largest long and fails the upper bound.
bool Number(const char* text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > MostOfANumber) return false;
    value = int(n);
    return true;
}

// One argument into `request`; false when it is none of the options.
bool TakeArgument(const std::string& arg, Request& request) {
    const char* a = arg.c_str();
    // 7 and 10 are the lengths of the two prefixes, so Number sees only what follows the equals
    // sign.
    if (arg.starts_with("--runs=")) return Number(a + 7, request.runs);
    if (arg.starts_with("--seconds=")) return Number(a + 10, request.options.seconds);
    if (arg == "--each-run") {
        request.eachRun = true;
        return true;
    }
    if (arg.empty() || arg[0] == '-') return false;
    request.named.push_back(arg);
    return true;
}

// The last colon splits off a level only when a valid number follows it: "Brickfall:3" is level 3
// of Brickfall, while "Brickfall:0" is looked up whole as a name and leaves the level at 0.
// Failures are told here, so the caller just returns.
bool ParseChoice(const PlaytestCommand& command, const std::string& arg, const std::string& data, Choice& choice) {
    std::string name = arg;
    const size_t colon = arg.rfind(':');
    if (colon != std::string::npos && Number(arg.c_str() + colon + 1, choice.level)) name = arg.substr(0, colon);
    std::string error;
    if (!FindSet(name, data, choice.set, error)) {
        std::fprintf(stderr, "%s: %s\n", command.program.c_str(), error.c_str());
        return false;
    }
    // Can be checked only once the set is found; PlayChoices takes the title at level - 1 without
    // a check of its own.
    if (choice.level > int(choice.set.titles.size())) {
        std::fprintf(stderr, "%s: %s has no level %d\n", command.program.c_str(), choice.set.name.c_str(), choice.level);
        return false;
    }
    return true;
}

// Every level chosen, `request.runs` runs each, a line a level (and a run when asked).
std::vector<LevelReport> PlayChoices(const std::vector<Choice>& choices, Request& request, const std::string& data) {
    std::vector<LevelReport> reports;
    for (const Choice& c : choices) {
        const int first = c.level > 0 ? c.level : 1;
        const int last = c.level > 0 ? c.level : int(c.set.titles.size());
        for (int level = first; level <= last; ++level) {
            LevelReport report{c.set.name, c.set.titles[size_t(level - 1)], level, {}};
            for (int run = 1; run <= request.runs; ++run) {
                // The level under way is not in `reports` yet, so a stop seen here leaves it
                // without a line.
                if (StopAsked()) return reports;
                // The seed is the run's number, so run 2 of a level has the same seed each time
                // the command is given.
                request.options.seed = uint32_t(run);
                report.runs.push_back(PlayOnce(c.set, level, data, request.options));
                if (request.eachRun) std::printf("%s\n", RunLine(run, report.runs.back()).c_str());
            }
            std::printf("%s\n", ReportLine(report).c_str());
            // Output to a pipe is held back in blocks; the flush lets its reader see each level as
            // it ends.
            std::fflush(stdout);
            reports.push_back(report);
        }
    }
    return reports;
}

}  // namespace

int PlaytestMain(const PlaytestCommand& command, const std::vector<std::string>& args, const std::string& dataFolder) {
    Request request;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            Usage(command, stdout);
            return 0;
        }
        if (!TakeArgument(arg, request)) {
            std::fprintf(stderr, "%s: wrong argument '%s' of the playtest\n", command.program.c_str(), arg.c_str());
            Usage(command, stderr);
            return 2;
        }
    }
    std::vector<Choice> choices;
    for (const std::string& arg : request.named) {
        Choice c;
        if (!ParseChoice(command, arg, dataFolder, c)) return 2;
        choices.push_back(c);
    }
    if (request.named.empty())
        for (const PlaySet& set : ShippedSets(dataFolder)) choices.push_back({set, 0});

    // Until here the signals end the process in their usual way; from here they only ask, so the
    // shutdown below is reached.
    StopOnSignals();
    if (!PlatformInit(PlatformOptions{true, false})) return 2;
    UseManualClock(true);
    const auto start = std::chrono::steady_clock::now();
    std::printf("%s\n", ReportHeader().c_str());
    std::vector<LevelReport> reports;
    // An exception must not skip PlatformShutdown. The reports are lost with it, but the lines
    // already printed stand.
    try {
        reports = PlayChoices(choices, request, dataFolder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", command.program.c_str(), e.what());
        PlatformShutdown();
        return 2;
    }
    PlatformShutdown();
    // A stop goes before the result: status 2 and no summary, even when it came during the last
    // run.
    if (StopAsked()) {
        std::fprintf(stderr, "%s: the playtest was stopped\n", command.program.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s; %.0f s of machine time\n", ReportSummary(reports).c_str(), seconds);
    // One level without a cleared run is enough for status 1; a level cleared in one run of three
    // still counts as cleared.
    for (const LevelReport& r : reports)
        if (r.Cleared() == 0) return 1;
    return 0;
}

}  // namespace autoplay
