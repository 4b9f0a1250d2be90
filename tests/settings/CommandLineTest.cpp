// The command line as a table: each option, unknown options and bad values, what is printed
// first and the exit status, on the parser and on the real program (without a display: --help,
// --version and a bad option start nothing).
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SettingsFiles.h"
#include "settings/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// Checks the command line twice over: on ParseCommandLine, with string streams in place of the
// output, and on the real program started as a child process. The parser returns a CommandLine
// that says whether to run or exit, and ApplyCommandLine then lays its options over a
// GameSettings. ExitCases is shared by both halves, so the parser and the program must agree on
// status and first lines. RunProgram forks, redirects the output to files beside the settings
// folder, and gives back the exit status and the text. Tests that use --lang call
// UseTheGamesLanguages first.
struct OptionCase {
    std::vector<std::string> args;
    std::function<bool(const GameSettings&)> holds;   // on the settings afterwards
};

TEST(CommandLineOptions, EachOptionSetsItsValueForTheRun) {
    UseTheGamesLanguages();
    // Where two options contradict each other the last one wins, in either order. An option that
    // takes a value accepts it after '=' or as the next argument, and the value may contain
    // spaces.
    const std::vector<OptionCase> cases = {
        {{}, [](const GameSettings& s) { return s.Window.Display == DisplayChoice::FullScreen && !s.NoMusic; }},
        {{"--window"}, [](const GameSettings& s) { return s.Window.Display == DisplayChoice::Window; }},
        {{"--window", "--fullscreen"}, [](const GameSettings& s) { return s.Window.Display == DisplayChoice::FullScreen; }},
        {{"--fullscreen", "--window"}, [](const GameSettings& s) { return s.Window.Display == DisplayChoice::Window; }},
        {{"--scale=sharp"}, [](const GameSettings& s) { return s.Window.Scale == ScaleMode::Sharp; }},
        {{"--scale=pixel"}, [](const GameSettings& s) { return s.Window.Scale == ScaleMode::Pixel; }},
        {{"--scale=smooth"}, [](const GameSettings& s) { return s.Window.Scale == ScaleMode::Smooth; }},
        {{"--scale", "smooth"}, [](const GameSettings& s) { return s.Window.Scale == ScaleMode::Smooth; }},
        {{"--vsync=auto"}, [](const GameSettings& s) { return s.Window.Vsync == VsyncMode::Auto; }},
        {{"--vsync=on"}, [](const GameSettings& s) { return s.Window.Vsync == VsyncMode::On; }},
        {{"--vsync=off"}, [](const GameSettings& s) { return s.Window.Vsync == VsyncMode::Off; }},
        {{"--lang=en"}, [](const GameSettings& s) { return s.Language == "en"; }},
        {{"--lang=ru"}, [](const GameSettings& s) { return s.Language == "ru"; }},
        {{"--colors=65536"}, [](const GameSettings& s) { return s.Colors == 65536; }},
        {{"--colors=256"}, [](const GameSettings& s) { return s.Colors == 256; }},
        {{"--levels=castles"}, [](const GameSettings& s) { return s.LevelSet == "castles"; }},
        {{"--levels", "my sets/a.levels"}, [](const GameSettings& s) { return s.LevelSet == "my sets/a.levels"; }},
        {{"--no-music"}, [](const GameSettings& s) { return s.NoMusic && !s.NoSound; }},
        {{"--no-sound"}, [](const GameSettings& s) { return s.NoSound && !s.NoMusic; }},
        {{"--window", "--scale=pixel", "--vsync=off", "--lang=en", "--colors=65536", "--no-music", "--no-sound"},
         [](const GameSettings& s) {
             return s.Window.Display == DisplayChoice::Window && s.Window.Scale == ScaleMode::Pixel &&
                    s.Window.Vsync == VsyncMode::Off && s.Language == "en" && s.Colors == 65536 && s.NoMusic &&
                    s.NoSound;
         }},
    };
    for (const OptionCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::ostringstream out, err;
        const CommandLine line = ParseCommandLine(c.args, out, err);
        // A valid option prints nothing and lets the game run. An error message here would mean
        // the option was refused.
        EXPECT_EQ(line.Do, CommandLine::Action::Run);
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(err.str().empty());
        // Laid over settings that say otherwise, as a file would.
        GameSettings s;
        s.Window.Display = DisplayChoice::FullScreen;
        s.Window.Scale = ScaleMode::Sharp;
        s.Window.Vsync = VsyncMode::Auto;
        s.Colors = 256;
        s.Language = "ru";
        // The base settings already have 256 colours and "ru". For these two options the base is
        // switched to the other value, since the check would otherwise hold even if the option did
        // nothing.
        if (c.args == std::vector<std::string>{"--colors=256"}) s.Colors = 65536;
        if (c.args == std::vector<std::string>{"--lang=ru"}) s.Language = "en";
        ApplyCommandLine(line, s);
        EXPECT_TRUE(c.holds(s));
    }
}

struct ExitCase {
    // Needs at least one argument, because the tests name each case by args.front().
    std::vector<std::string> args;
    int status;
    std::string firstOut;   // the first line on stdout ("" none)
    std::string firstErr;   // the first line on stderr ("" none)
};

// Must stay above ExitCases, which copies it: globals in one source file are initialised in the
// order they are defined.
const std::string UsageFirst = "Usage: brickfall [OPTION]...";

// Status 0 goes with text on stdout, status 2 with a message on stderr, and the other stream stays
// empty. An empty value is treated in two ways: "--scale=" is a bad value '', since the choices
// are fixed, while "--levels=" counts as a missing value. "--help=me" is an unknown option and not
// help with a value.
const std::vector<ExitCase> ExitCases = {
    {{"--help"}, 0, UsageFirst, ""},
    {{"-h"}, 0, UsageFirst, ""},
    {{"--window", "--help"}, 0, UsageFirst, ""},
    {{"--version"}, 0, "brickfall " BRICKFALL_VERSION, ""},
    {{"--bogus"}, 2, "", "brickfall: unknown option '--bogus'"},
    {{"-x"}, 2, "", "brickfall: unknown option '-x'"},
    {{"--help=me"}, 2, "", "brickfall: unknown option '--help=me'"},
    {{"level5"}, 2, "", "brickfall: unexpected argument 'level5'"},
    {{"--scale=big"}, 2, "", "brickfall: bad value 'big' for --scale: sharp, pixel or smooth"},
    {{"--scale="}, 2, "", "brickfall: bad value '' for --scale: sharp, pixel or smooth"},
    {{"--scale"}, 2, "", "brickfall: option --scale needs a value: sharp, pixel or smooth"},
    {{"--vsync=maybe"}, 2, "", "brickfall: bad value 'maybe' for --vsync: auto, on or off"},
    {{"--lang=de"}, 2, "", "brickfall: bad value 'de' for --lang: ru or en"},
    {{"--colors=16"}, 2, "", "brickfall: bad value '16' for --colors: 256 or 65536"},
    {{"--colors=Smooth"}, 2, "", "brickfall: bad value 'Smooth' for --colors: 256 or 65536"},
    {{"--levels"}, 2, "", "brickfall: option --levels needs a value: a level set"},
    {{"--levels="}, 2, "", "brickfall: option --levels needs a value: a level set"},
    {{"--window=yes"}, 2, "", "brickfall: option --window takes no value"},
    {{"--no-music=1"}, 2, "", "brickfall: option --no-music takes no value"},
    {{"--playtest="}, 2, "", "brickfall: option --playtest needs a value: a level set, SET:LEVEL for one of its levels"},
    {{"--edit", "--playtest=glass"}, 2, "",
     "brickfall: option --playtest is a run of its own: not with --edit, --replay or --verify"},
    // The first bad option is the one named, even before --help.
    {{"--bogus", "--help"}, 2, "", "brickfall: unknown option '--bogus'"},
};

// Text without a newline comes back whole, since find then gives npos, and empty text gives "". An
// expected "" therefore means that the stream has no first line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CommandLineOptions, HelpVersionAndBadOptionsEndTheRun) {
    UseTheGamesLanguages();
    for (const ExitCase& c : ExitCases) {
        SCOPED_TRACE(c.args.front());
        std::ostringstream out, err;
        const CommandLine line = ParseCommandLine(c.args, out, err);
        EXPECT_EQ(line.Do, CommandLine::Action::Exit);
        EXPECT_EQ(line.ExitStatus, c.status);
        EXPECT_EQ(FirstLine(out.str()), c.firstOut);
        EXPECT_EQ(FirstLine(err.str()), c.firstErr);
        // A bad option is followed by the usage.
        if (c.status == 2) {
            // The newline in front makes sure that the usage starts on a line of its own after the
            // message.
            EXPECT_NE(err.str().find("\n" + UsageFirst + "\n"), std::string::npos);
        }
    }
}

// --edit opens the editor instead of the intro, on a file or on the chosen set's.
TEST(CommandLineOptions, EditTakesAnOptionalFile) {
    // The three calls share the streams, so the check at the end covers an error from each of
    // them.
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine({"--edit=my sets/a.levels"}, out, err).Edit, "my sets/a.levels");
    // An optional without a value does not equal "", so this passes only if Edit is set and empty,
    // which is how --edit without a file differs from no --edit at all.
    EXPECT_EQ(ParseCommandLine({"--edit"}, out, err).Edit, "");
    EXPECT_FALSE(ParseCommandLine({"--window"}, out, err).Edit.has_value());
    EXPECT_TRUE(err.str().empty());
}

// --playtest hands the set it names and every argument after it to the playtest, which reads
// them itself (its --help too); what comes before is the game's.
TEST(CommandLineOptions, PlaytestTakesItsSetAndEveryArgumentAfterIt) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> playtest;
    };
    // What follows --playtest is not looked at by the game's parser: in "--playtest --seconds=60"
    // the second argument is not taken as the set, and in the last case --help does not end the
    // run. A set given after '=' becomes the first element of the list.
    const Case cases[] = {
        {{"--playtest=Brickfall:1"}, {"Brickfall:1"}},
        {{"--playtest=glass:2", "--runs=1", "--each-run"}, {"glass:2", "--runs=1", "--each-run"}},
        {{"--no-sound", "--playtest", "--seconds=60"}, {"--seconds=60"}},
        {{"--playtest"}, {}},
        {{"--playtest=my sets/a.levels", "--window", "--help", "bombs"}, {"my sets/a.levels", "--window", "--help", "bombs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::ostringstream out, err;
        const CommandLine line = ParseCommandLine(c.args, out, err);
        EXPECT_EQ(line.Do, CommandLine::Action::Run) << err.str();
        // Stops the test here when the list is missing, because the next line dereferences it.
        ASSERT_TRUE(line.Playtest.has_value());
        EXPECT_EQ(*line.Playtest, c.playtest);
        EXPECT_TRUE(line.Settings.empty()) << "an option after --playtest was taken as the game's";
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    EXPECT_FALSE(ParseCommandLine({"--window"}, out, err).Playtest.has_value());
}

// --video with --replay names the video to make; its scale is 1 unless given.
TEST(CommandLineOptions, VideoTakesAFileAndAScale) {
    struct Case {
        std::vector<std::string> args;
        std::string video;
        int scale;
    };
    // The three options may come in any order, as the second case shows. The third gives the
    // largest scale that is accepted, so it has to change together with MaxVideoScale.
    const Case cases[] = {
        {{"--replay=a.bfr", "--video=out.webm"}, "out.webm", 1},
        {{"--video-scale=3", "--video=my films/out.mp4", "--replay=a.bfr"}, "my films/out.mp4", 3},
        {{"--replay=a.bfr", "--video=o.webm", "--video-scale=4"}, "o.webm", MaxVideoScale},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const CommandLine line = ParseCommandLine(c.args, out, err);
        EXPECT_EQ(line.Do, CommandLine::Action::Run) << c.video << err.str();
        EXPECT_EQ(line.Video, c.video);
        EXPECT_EQ(line.VideoScale, c.scale) << c.video;
    }
    std::ostringstream out, err;
    // --replay alone asks for no video, which is a missing value and not an empty file name.
    EXPECT_FALSE(ParseCommandLine({"--replay=a.bfr"}, out, err).Video.has_value());
}

// A hostile argument is named on one short line that a terminal shows as it stands.
TEST(CommandLineOptions, ABadArgumentIsQuotedShortAndEscaped) {
    UseTheGamesLanguages();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string firstErr;
    };
    // 102400 characters, far more than a terminal line should ever show.
    const std::string longValue(100 * 1024, 'v');
    const std::string eighty(80, 'a');
    // The limit of 80 counts the characters of the argument, with its dashes: "--" and 78 letters
    // are kept, then "..." follows. 79 x and two ж are 81 characters in 83 bytes, so one ж stays
    // and the other is cut. Control characters and broken bytes come out as escapes such as \x1B,
    // while valid UTF-8 letters pass unchanged. One literal is split after \x9B because the digits
    // that follow would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"a long option is cut to 80 characters", {"--" + longValue},
         "brickfall: unknown option '--" + std::string(78, 'v') + "...'"},
        {"a long value is cut too", {"--scale=" + longValue},
         "brickfall: bad value '" + std::string(80, 'v') + "...' for --scale: sharp, pixel or smooth"},
        {"80 characters are not cut", {eighty}, "brickfall: unexpected argument '" + eighty + "'"},
        {"characters, not bytes, are counted", {std::string(79, 'x') + "жж"},
         "brickfall: unexpected argument '" + std::string(79, 'x') + "ж...'"},
        {"a newline stays on the line", {"--lang=en\n--bogus"},
         "brickfall: bad value 'en\\n--bogus' for --lang: ru or en"},
        {"an escape sequence reaches no terminal", {"--\x1b]0;owned\x07\x1b[2J"},
         "brickfall: unknown option '--\\x1B]0;owned\\x07\\x1B[2J'"},
        {"a C1 control and a byte that is not UTF-8", {"x\xC2\x9B" "31m\xFF"},
         "brickfall: unexpected argument 'x\\xC2\\x9B31m\\xFF'"},
        {"tabs, CR and DEL", {"--colors=\t2\r5\x7F"},
         "brickfall: bad value '\\t2\\r5\\x7F' for --colors: 256 or 65536"},
        {"UTF-8 stays as it is", {"--lang=русский"}, "brickfall: bad value 'русский' for --lang: ru or en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        const CommandLine line = ParseCommandLine(c.args, out, err);
        EXPECT_EQ(line.ExitStatus, 2);
        const std::string first = FirstLine(err.str());
        EXPECT_EQ(first, c.firstErr);
        // The length of the argument must not carry over into the message: cut to 80 characters,
        // even the long ones leave a line well below 400 bytes.
        EXPECT_LT(first.size(), 400u);
        // The usage follows at once: the message was one line.
        EXPECT_EQ(err.str().substr(first.size() + 1, UsageFirst.size()), UsageFirst);
    }
}

TEST(CommandLineOptions, TheHelpTheManualAndTheSettingsDocListEveryOption) {
    UseTheGamesLanguages();
    // The list is kept by hand. A new option is checked against the help and the two documents
    // only once it is added here.
    const std::vector<std::string> options = {"--window", "--fullscreen", "--scale", "--vsync", "--lang", "--colors", "--levels", "--edit",
                                              "--playtest", "--no-music", "--no-sound", "--help", "--version"};
    const std::string manual = Slurp(BRICKFALL_SOURCE_DIR "/packaging/brickfall.6");
    const std::string readme = Slurp(BRICKFALL_SOURCE_DIR "/docs/settings.md");
    for (const std::string& option : options) {
        // The space in front keeps the match to places where the option starts a word.
        EXPECT_NE(UsageText().find(" " + option), std::string::npos) << option;
        // The manual escapes its dashes.
        std::string escaped;
        // "--no-music" becomes "\-\-no\-music", the way the manual page source spells it.
        for (char ch : option) escaped += ch == '-' ? "\\-" : std::string(1, ch);
        EXPECT_NE(manual.find(escaped), std::string::npos) << option;
        // The settings document puts options in backquotes. Just the opening one is searched for,
        // so that a value may follow the name.
        EXPECT_NE(readme.find("`" + option), std::string::npos) << option;
    }
    // These are the keys of the settings file, which both documents have to name as well. They
    // contain no dashes, so they are searched for as they stand.
    for (const char* key : {"music_volume", "sound_volume", "colors", "display", "window_width",
                                   "window_height", "scale", "vsync", "language", "level_set", "keyboard_paddle_speed",
                                   "controller_dead_zone"}) {
        EXPECT_NE(manual.find(key), std::string::npos) << key;
        EXPECT_NE(readme.find(key), std::string::npos) << key;
    }
}

// The real program, without a display, its settings in the test's folder.
struct ProgramRun {
    // Stays -1 for a program that did not end by itself, such as one killed at the deadline, so it
    // cannot be taken for an expected status.
    int status = -1;
    std::string out, err;
};

// read may return less than was asked for, so it is repeated until it gives 0 at the end of the
// file. An error gives a negative number and ends the loop too, with the text read so far.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    return text;
}

// Standard output goes to a file of the test, or to `outPath` when given (it is not read back then),
// or, for ClosedPipe, into a pipe nobody reads (`brickfall --version | true`).
const std::string ClosedPipe = "|closed";
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& configHome,
                      const std::string& stdoutPath = "") {
    // The path runs through configHome, so that folder must exist before the call or the ".."
    // cannot be resolved. The tests therefore create it first. Each run overwrites the two files
    // of the run before.
    const std::string outPath = stdoutPath.empty() ? configHome + "/../stdout" : stdoutPath;
    const std::string errPath = configHome + "/../stderr";
    const pid_t child = fork();
    // From here to execv the code runs in the child. It leaves by _exit and not by exit, so that
    // the copied test program does not run its exit handlers or write out its buffers a second
    // time.
    if (child == 0) {
        int outFd = -1;
        if (stdoutPath == ClosedPipe) {
            int ends[2];
            if (pipe(ends) != 0) _exit(126);
            // With the reading end closed here and the parent holding no copy, the first write to
            // the pipe fails.
            close(ends[0]);
            outFd = ends[1];
            // An ignored signal stays ignored across execv, so the setting is put back to the
            // default. The program itself must then see to it that a broken pipe ends in a message
            // and not in death by the signal.
            signal(SIGPIPE, SIG_DFL);   // as a shell leaves it
        } else {
            // The test's own file is emptied first, so nothing from an earlier run is read back. A
            // path given by the caller is opened without being cut.
            outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | (stdoutPath.empty() ? O_TRUNC : 0), 0600);
        }
        int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Descriptors 1 and 2 survive execv, so the program writes into these files without
        // knowing it.
        dup2(outFd, 1);
        dup2(errFd, 2);
        // Without both variables the program finds no X11 or Wayland display, even when the tests
        // are run from a desktop.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Settings are looked for in the test's folder, so the runs neither read nor change those
        // of the user who starts the tests.
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // execv wants pointers to non-const characters but does not change them. The pointers lead
        // into `args`, which lives until the program is replaced, and the list has to end with a
        // null pointer.
        std::vector<char*> argv{const_cast<char*>(BRICKFALL_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(BRICKFALL_PROGRAM, argv.data());
        // Reached only when execv fails. 127 is none of the statuses the tests expect, so a
        // program that could not be started is not mistaken for one that refused its arguments.
        _exit(127);
    }
    ProgramRun run;
    // Anything that gets as far as starting the game is stopped: these runs must not.
    int wstatus = 0;
    // The steady clock does not jump when the system time is set, so the limit stays at 20
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // WNOHANG makes waitpid return 0 while the child still runs, which leaves room to check the
    // deadline every 5 milliseconds.
    while (waitpid(child, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The second wait collects the killed child, so no zombie is left, and it fills
            // wstatus with the signal. The status below then becomes -1.
            waitpid(child, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    int fd = -1;
    // A pipe or a device such as /dev/full has nothing to read back, so run.out stays empty for
    // those.
    if (stdoutPath.empty()) {
        fd = open(outPath.c_str(), O_RDONLY);
        run.out = ReadAll(fd);
        close(fd);
    }
    fd = open(errPath.c_str(), O_RDONLY);
    run.err = ReadAll(fd);
    close(fd);
    return run;
}

class CommandLineProgram : public SettingsFolder {};

TEST_F(CommandLineProgram, ExitStatusesAndFirstLinesWithoutADisplay) {
    const std::string config = root + "/config";
    fs::create_directories(config);
    // The same table as for the parser, now through main, the real streams and the exit status
    // that a shell would see.
    for (const ExitCase& c : ExitCases) {
        SCOPED_TRACE(c.args.front());
        const ProgramRun run = RunProgram(c.args, config);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(FirstLine(run.out), c.firstOut);
        EXPECT_EQ(FirstLine(run.err), c.firstErr);
    }
    // None of them wrote a setting.
    EXPECT_TRUE(fs::is_empty(config));
}

TEST_F(CommandLineProgram, HelpNeedsNoSettingsFileAndReadsNone) {
    // A file whose every line is bad: --help says nothing of it.
    WriteFile("junk\ncolors = 3\n");
    const ProgramRun run = RunProgram({"--help"}, root + "/config");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The whole output is compared, so an extra line before or after the usage fails the test as
    // well.
    EXPECT_EQ(run.out, UsageText());
    // The bad file must also be left as it was, neither repaired nor written anew with defaults.
    EXPECT_EQ(ReadFile(), "junk\ncolors = 3\n");
}

// The playtest runs in the real program without a display: a set of one brick is cleared and its
// run's line printed (as the editor's check reads it), and no setting is written; an argument the
// playtest does not know ends it with status 2.
TEST_F(CommandLineProgram, PlaytestPlaysWithoutADisplay) {
    const std::string config = root + "/config";
    fs::create_directories(config);
    const std::string set = root + "/one.levels";
    // The stream is a temporary, so it is closed and its text is on file at the end of this
    // statement, before the program reads it. The grid has a single brick, the r, which one run
    // can clear.
    std::ofstream(set) << "name One\nlevel one brick\npicture 1\nmusic 1\ngrid\n"
                          "........r........  .................\n";
    // ":1" after the path picks the first level of the set. The path is absolute, so the folder
    // the tests are started from does not matter.
    const ProgramRun run = RunProgram({"--playtest=" + set + ":1", "--runs=1", "--each-run"}, config);
    EXPECT_EQ(run.status, 0) << run.err;
    // The newline in front ties the match to the start of a line. The seconds are left open, since
    // the test is about the brick being cleared and not how fast.
    EXPECT_NE(run.out.find("\nrun 1: cleared=1 seconds="), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(config));

    // Zero runs is refused by the playtest itself, and the usage that follows is its own and not
    // that of the game.
    const ProgramRun bad = RunProgram({"--playtest=" + set, "--runs=0"}, config);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(FirstLine(bad.err), "brickfall: wrong argument '--runs=0' of the playtest");
    EXPECT_NE(bad.err.find("\nUsage: brickfall --playtest[=SET[:LEVEL]] [--runs=N]"), std::string::npos) << bad.err;
}

TEST_F(CommandLineProgram, HelpAndVersionThatCannotBeWrittenExitWithStatusOne) {
    // Must come before the first run, because RunProgram places its stderr file by way of this
    // folder.
    fs::create_directories(root + "/config");
    struct Case {
        std::string out;
        std::string reason;
    };
    std::vector<Case> cases = {{ClosedPipe, "Broken pipe"}};
    // /dev/full accepts being opened but fails each write for lack of space. Where the system has
    // no such device, the closed pipe is tested alone.
    if (access("/dev/full", W_OK) == 0) cases.push_back({"/dev/full", "No space left on device"});
    for (const Case& c : cases)
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(option) + " > " + c.out);
            const ProgramRun run = RunProgram({option}, root + "/config", c.out);
            // Status 1 tells lost output apart from a bad option, which gives 2. A script that
            // reads the version can then notice that it got nothing.
            EXPECT_EQ(run.status, 1);
            // The complete stderr is compared, so the failure must be reported once, with the
            // system's reason in brackets, and without the usage after it.
            EXPECT_EQ(run.err, "brickfall: cannot write to standard output (" + c.reason + ")\n");
        }
}

}  // namespace
