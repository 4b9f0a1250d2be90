// The editor's check of a level: the game's own program, started again as
// `brickfall --playtest=COPY:1 --runs=1 --each-run`, has the computer player play a temporary
// copy of the level once in a child process, while the editor goes on; the editor asks now and
// then whether it has finished.
#pragma once
#include <sys/types.h>

#include <string>

namespace editor {

struct CheckResult {
    bool cleared = false;
    int seconds = 0;      // of game time
    int livesLost = 0;
    int bricksLeft = 0;
};

// The running program itself (its file as the kernel keeps it, /proc/self/exe).
std::string CheckProgram();

// A run's line of the playtest's --each-run; false when `line` is none.
bool ParseCheckLine(const std::string& line, CheckResult& result);

class LevelCheck {
public:
    LevelCheck() = default;
    ~LevelCheck();   // a check still running is stopped
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;

    // Starts `program` (a game's program, or what answers as one) with --playtest on level 1 of
    // the set `setText` (written to a private temporary file); false with
    // `error` when it cannot start. A check running is stopped first.
    bool Start(const std::string& program, const std::string& setText, std::string& error);
    bool Running() const { return child_ > 0; }

    enum class State { Running, Done, Failed };
    // Never waits: takes what the child wrote so far; once it has ended, Done with `result` or
    // Failed with `error`.
    State Poll(CheckResult& result, std::string& error);
    void Stop();

private:
    void TakeOutput();   // what the child wrote so far, without waiting
    void Finish();   // closes the pipe, removes the temporary copy
    pid_t child_ = -1;
    int output_ = -1;
    std::string copy_, text_;
};

}  // namespace editor
