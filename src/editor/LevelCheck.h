// The editor's check of a level: the computer player (brickfall-autoplay, beside the game's
// program) plays a temporary copy of the level once in a child process, while the editor goes
// on; the editor asks now and then whether it has finished.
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

// brickfall-autoplay in the folder of the running program.
std::string CheckProgram();

// A run's line of brickfall-autoplay --each-run; false when `line` is none.
bool ParseCheckLine(const std::string& line, CheckResult& result);

class LevelCheck {
public:
    LevelCheck() = default;
    ~LevelCheck();   // a check still running is stopped
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;

    // Starts `program` on level 1 of the set `setText` (written to a temporary file); false with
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
