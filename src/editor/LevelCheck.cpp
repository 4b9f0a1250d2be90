/*
 * Runs one playtest in a child process and reads its result from the child's standard output.
 * Start writes the level to a temporary file, makes a pipe and spawns the program; each Poll
 * drains the pipe into text_ and, once the child has ended, searches that text for a result line.
 * child_, output_ and copy_ record what is still held: Finish releases the pipe and the file,
 * while the child must first be reaped by Poll or Stop.
 */
#include "editor/LevelCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/TextFiles.h"

extern char** environ;

namespace editor {

namespace {

// The running program's own file, as the kernel keeps it: the check plays the very game the
// editor belongs to, wherever it was installed, with no search of PATH and no shell.
constexpr const char* RunningProgram = "/proc/self/exe";
constexpr const char* ProgramName = "brickfall";   // the child's argv[0]
constexpr const char* CopyPrefix = "brickfall-check-";
constexpr const char* PlaytestOption = "--playtest=";
constexpr const char* FirstLevel = ":1";
constexpr const char* OneRun = "--runs=1";
constexpr const char* EachRun = "--each-run";
// A journaled or replayed session's journal is the editor's own: the check neither writes into
// it nor replays it.
constexpr const char* JournalVariables[] = {"BRICKFALL_RECORD=", "BRICKFALL_REPLAY="};

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// The environment for the child: the editor's own, without the journal's variables.
std::vector<char*> ChildEnvironment() {
    std::vector<char*> kept;
    for (char** e = environ; *e != nullptr; ++e) {
        // The names end in '=', so the prefix test matches a whole variable name:
        // BRICKFALL_RECORDER=1 would be kept.
        const auto names = [e](const char* variable) { return std::strncmp(*e, variable, std::strlen(variable)) == 0; };
        if (std::none_of(std::begin(JournalVariables), std::end(JournalVariables), names)) kept.push_back(*e);
    }
    kept.push_back(nullptr);
    return kept;
}

}  // namespace

std::string CheckProgram() { return RunningProgram; }

// %n stores how many characters were matched and is not among the five conversions counted;
// comparing it with the length rejects a line with anything after bricks_left. A false return may
// still have changed some of the result's numbers.
bool ParseCheckLine(const std::string& line, CheckResult& result) {
    int run = 0, cleared = 0, used = 0;
    if (std::sscanf(line.c_str(), "run %d: cleared=%d seconds=%d lives_lost=%d bricks_left=%d%n", &run, &cleared,
                    &result.seconds, &result.livesLost, &result.bricksLeft, &used) != 5 ||
        size_t(used) != line.size())
        return false;
    result.cleared = cleared != 0;
    return true;
}

LevelCheck::~LevelCheck() { Stop(); }

bool LevelCheck::Start(const std::string& program, const std::string& setText, std::string& error) {
    Stop();
    int fd = -1;
    std::error_code ignored;
    if (!MakeTemporaryFile(std::filesystem::temp_directory_path(ignored).string(), CopyPrefix, 0600, fd, copy_)) {
        error = Why("cannot write a copy of the level");
        return false;
    }
    const bool written = write(fd, setText.data(), setText.size()) == ssize_t(setText.size());
    close(fd);
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the program started; the copy that dup2 makes as
    // its standard output does not inherit the flag.
    if (!written || pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = Why("cannot write a copy of the level");
        Finish();
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string level = PlaytestOption + copy_ + FirstLevel;
    const char* argv[] = {ProgramName, level.c_str(), OneRun, EachRun, nullptr};
    std::vector<char*> environment = ChildEnvironment();
    const int spawned =
        posix_spawn(&child_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (spawned != 0) {
        child_ = -1;
        // posix_spawn returns its error code, while Why reads errno; the message is built before
        // Finish, whose calls could change errno.
        errno = spawned;
        error = Why("cannot start " + program);
        Finish();
        return false;
    }
    // Without this, the read loop in TakeOutput would wait for a child that is silent but still
    // running.
    fcntl(output_, F_SETFL, O_NONBLOCK);
    text_.clear();
    return true;
}

LevelCheck::State LevelCheck::Poll(CheckResult& result, std::string& error) {
    if (child_ <= 0) return State::Failed;
    TakeOutput();
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) != child_) return State::Running;
    TakeOutput();   // what it wrote just before it ended
    // The process is reaped, so its number may be reused: Stop must not signal it. A further Poll
    // returns Failed and leaves the error text alone.
    child_ = -1;
    Finish();
    std::istringstream lines(text_);
    for (std::string line; std::getline(lines, line);)
        if (ParseCheckLine(line, result)) return State::Done;
    // A child ended by a signal has no exit status and is shown as -1.
    error = "the computer player gave no result (exit status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return State::Failed;
}

void LevelCheck::TakeOutput() {
    char buffer[4096];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) text_.append(buffer, size_t(n));
}

void LevelCheck::Stop() {
    if (child_ > 0) {
        kill(child_, SIGTERM);
        // Waits until the child has really ended, so it leaves no zombie and the copy is not
        // removed under it.
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    Finish();
}

void LevelCheck::Finish() {
    if (output_ >= 0) close(output_);
    output_ = -1;
    if (!copy_.empty()) unlink(copy_.c_str());
    copy_.clear();
}

}  // namespace editor
