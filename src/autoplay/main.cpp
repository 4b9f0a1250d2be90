// brickfall-autoplay: the computer player on level sets, headless, as fast as the machine goes.
//
//   brickfall-autoplay [--runs=N] [--seconds=S] [--each-run] [SET[:LEVEL] ...]
//
// SET is a set's name ("Brickfall" for the game's own levels), the name of a set file in the
// game's sets folder without ".levels", or a set file. Without a SET every shipped set is played.
// One line a level, then a summary; the exit status is 1 when a level played was never cleared.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "autoplay/Playtest.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {

constexpr int DefaultRuns = 3;

struct Choice {
    autoplay::PlaySet set;
    int level = 0;   // 0: every level
};

void Usage(FILE* to) {
    std::fprintf(to,
                 "Usage: brickfall-autoplay [--runs=N] [--seconds=S] [--each-run] [SET[:LEVEL] ...]\n"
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
                 "Exit status 1 when a level played was never cleared, 2 on a wrong argument.\n",
                 DefaultRuns, autoplay::DefaultSeconds);
}

bool Number(const char* text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 1000000) return false;
    value = int(n);
    return true;
}

bool ParseChoice(const std::string& arg, const std::string& data, Choice& choice) {
    std::string name = arg;
    const size_t colon = arg.rfind(':');
    if (colon != std::string::npos && Number(arg.c_str() + colon + 1, choice.level)) name = arg.substr(0, colon);
    std::string error;
    if (!autoplay::FindSet(name, data, choice.set, error)) {
        std::fprintf(stderr, "brickfall-autoplay: %s\n", error.c_str());
        return false;
    }
    if (choice.level > int(choice.set.titles.size())) {
        std::fprintf(stderr, "brickfall-autoplay: %s has no level %d\n", choice.set.name.c_str(), choice.level);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = DefaultRuns;
    autoplay::RunOptions options;
    std::vector<std::string> named;
    bool eachRun = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            Usage(stdout);
            return 0;
        }
        bool ok = true;
        if (!std::strncmp(a, "--runs=", 7)) ok = Number(a + 7, runs);
        else if (!std::strncmp(a, "--seconds=", 10)) ok = Number(a + 10, options.seconds);
        else if (!std::strcmp(a, "--each-run")) eachRun = true;
        else if (a[0] == '-') ok = false;
        else named.push_back(a);
        if (!ok) {
            Usage(stderr);
            return 2;
        }
    }
    const std::string data = ExecutableFolder();
    std::vector<Choice> choices;
    for (const std::string& arg : named) {
        Choice c;
        if (!ParseChoice(arg, data, c)) return 2;
        choices.push_back(c);
    }
    if (named.empty())
        for (const autoplay::PlaySet& set : autoplay::ShippedSets(data)) choices.push_back({set, 0});

    if (!PlatformInit(PlatformOptions{true, false})) return 2;
    UseManualClock(true);
    const auto start = std::chrono::steady_clock::now();
    std::vector<autoplay::LevelReport> reports;
    std::printf("%s\n", autoplay::ReportHeader().c_str());
    try {
        for (const Choice& c : choices) {
            const int first = c.level > 0 ? c.level : 1;
            const int last = c.level > 0 ? c.level : int(c.set.titles.size());
            for (int level = first; level <= last; ++level) {
                autoplay::LevelReport report{c.set.name, c.set.titles[size_t(level - 1)], level, {}};
                for (int run = 1; run <= runs; ++run) {
                    options.seed = uint32_t(run);
                    report.runs.push_back(autoplay::PlayOnce(c.set, level, data, options));
                    if (eachRun) std::printf("%s\n", autoplay::RunLine(run, report.runs.back()).c_str());
                }
                std::printf("%s\n", autoplay::ReportLine(report).c_str());
                std::fflush(stdout);
                reports.push_back(report);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brickfall-autoplay: %s\n", e.what());
        PlatformShutdown();
        return 2;
    }
    PlatformShutdown();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s; %.0f s of machine time\n", autoplay::ReportSummary(reports).c_str(), seconds);
    for (const autoplay::LevelReport& r : reports)
        if (r.Cleared() == 0) return 1;
    return 0;
}
