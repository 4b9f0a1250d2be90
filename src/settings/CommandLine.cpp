/*
 * Turns the program's arguments into a CommandLine value, and later lays that value over a
 * GameSettings. Options that set a setting are looked up in the settings table, which also gives
 * their help lines and error texts; the others are matched by name in the parser. A bad option or
 * a request for help comes back as Action::Exit with a status, and nothing here ends the process.
 * Parsing records a setting only as key and text, so ApplyCommandLine has to run after
 * LoadSettings, which replaces the run's settings.
 */
#include "settings/CommandLine.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "settings/PlainText.h"
#include "settings/SettingsTable.h"

#ifndef BRICKFALL_VERSION
// Has to stay a string literal: --version joins it to the literals beside it.
#define BRICKFALL_VERSION "unknown"
#endif

namespace {

// Longest piece of an argument a message quotes.
constexpr size_t MaxQuotedChars = 80;

// What an option takes, for its messages: a level set's option says it in two words.
std::string OptionExpects(const Setting& s) { return s.Kind == SettingKind::Text ? "a level set" : ExpectedText(s); }

// Escaping keeps a line break inside an argument from splitting the message.
std::string Quoted(const std::string& arg) { return "'" + PrintableLine(arg, MaxQuotedChars) + "'"; }

// The result is a fresh one, so whatever was read from earlier arguments is dropped with the
// error.
CommandLine Fail(const std::string& line, std::ostream& err) {
    err << "brickfall: " << line << "\n" << UsageText();
    CommandLine result;
    result.Do = CommandLine::Action::Exit;
    result.ExitStatus = 2;
    return result;
}

// A usage or version that did not reach its reader (a full disk, a closed pipe) is a failure.
CommandLine Done(const std::string& text, std::ostream& out, std::ostream& err) {
    // A failed stream need not set errno, so an older value left here could name the wrong reason.
    // If it is still 0 after the write, the message leaves the reason out.
    errno = 0;
    // Without the flush the text could stay in the buffer, and a full disk would show only after
    // the test below.
    out << text << std::flush;
    CommandLine result;
    result.Do = CommandLine::Action::Exit;
    if (!out) {
        const int error = errno;
        err << "brickfall: cannot write to standard output" << (error ? std::string(" (") + std::strerror(error) + ")" : "")
            << "\n";
        result.ExitStatus = 1;
    }
    return result;
}


// The setting an option sets, and for a flag ("--window") the value it stands for.
struct OptionTarget {
    const Setting* setting = nullptr;
    std::string flagValue;   // "" for an option that takes a value
};

// An empty flagValue is how the caller tells an option that takes a value from a flag, so a choice
// that has a Flag needs a Name that is not empty. An unknown name gives a null setting.
OptionTarget TargetOf(const std::string& name) {
    for (const Setting& s : SettingsTable()) {
        // An argument such as "=x" has an empty name, which would otherwise match the first
        // setting without an option.
        if (!s.Option.empty() && s.Option == name) return {&s, ""};
        for (const SettingChoice& c : s.Choices)
            if (!c.Flag.empty() && c.Flag == name) return {&s, c.Name};
    }
    return {};
}

// One option's lines of --help: the option in a column of its own, its text beside it (a text
// of several lines goes on under itself).
std::string HelpLine(const std::string& option, const std::string& text) {
    // The hand-written lines in UsageText start their text at this column too, so the two change
    // together.
    constexpr size_t Column = 22;
    std::string line = "  " + option;
    // "--window" makes a line of 10 characters and gets 12 spaces. From 21 characters on, the text
    // starts two spaces after the option, past the column.
    line += line.size() + 2 > Column ? "  " : std::string(Column - line.size(), ' ');
    for (char c : text) line += c == '\n' ? "\n" + std::string(Column, ' ') : std::string(1, c);
    return line + "\n";
}

// "sharp (the default), pixel or smooth"
std::string ChoicesWithDefault(const Setting& s) {
    const std::vector<SettingChoice> choices = ChoicesOf(s);
    std::string out;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
        out += choices[i].Name + (choices[i].Name == s.Default ? " (the default)" : "");
    }
    return out;
}

}  // namespace

std::string SettingsOptionsHelp() {
    std::string out;
    for (const Setting& s : SettingsTable()) {
        for (const SettingChoice& c : s.Choices)
            if (!c.Flag.empty())
                out += HelpLine(c.Flag, c.FlagHelp + (c.Name == s.Default ? " (the default)" : ""));
        // Tested after the flags, because a setting may have flags and no option of its own.
        if (s.Option.empty()) continue;
        const std::string text = s.Kind == SettingKind::Choice ? s.OptionHelp + ": " + ChoicesWithDefault(s) : s.OptionHelp;
        out += HelpLine(s.Option + "=" + s.OptionValue, text);
    }
    return out;
}

// Options outside the settings table are written here by hand and matched by name in
// ParseCommandLine, so a new one needs both places. The range given for --video-scale repeats
// MaxVideoScale.
std::string UsageText() {
    return "Usage: brickfall [OPTION]...\n"
           "A brick-breaker with thirteen levels, bonuses and a high-score table.\n"
           "\n" +
           SettingsOptionsHelp() +
           "  --edit[=FILE]       open the level editor on FILE (a .levels file), or on the\n"
           "                      chosen level set\n"
           "  --replay=FILE       watch a kept game (a .bfr file) with its sound at x1;\n"
           "                      Space pauses, Right and Left change the speed, Escape ends\n"
           "  --video=OUT.webm    with --replay: render the replay unseen, as fast as it\n"
           "                      goes, to a video (.webm or .mp4), 60 frames a second, with\n"
           "                      the game's sound and music\n"
           "  --video-scale=N     the video's picture N times 640 x 480 (1 to 4; 1)\n"
           "  --verify=FILE       replay a kept game unseen and check the score it claims;\n"
           "                      the exit status is 1 when it does not match\n"
           "  --playtest[=SET[:LEVEL]]\n"
           "                      let the computer player play the levels of SET (a set's\n"
           "                      name or file; Brickfall is the game's own), or only LEVEL,\n"
           "                      or every shipped set, headless; prints a line a level.\n"
           "                      The arguments after it are its own (--runs=N,\n"
           "                      --seconds=S, --each-run, more sets); --playtest --help\n"
           "                      tells them\n"
           "  --no-music          play without music (a replay and its video too)\n"
           "  --no-sound          play without sound effects (a replay and its video too)\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "Options apply to this run only. The settings kept between runs are in\n"
           "$XDG_CONFIG_HOME/brickfall/brickfall.ini (~/.config/brickfall/brickfall.ini);\n"
           "see brickfall(6). Every game is kept as a replay in\n"
           "$XDG_STATE_HOME/brickfall/replays (~/.local/state/brickfall/replays).\n"
           "\n"
           "Keys besides the mouse: Alt+Enter or F11 switch between full screen and a window;\n"
           "Left and Right move the paddle, Space launches and fires, P pauses; the arrows,\n"
           "Space and Enter work the menu, the table and the intro. Game controllers: the\n"
           "left stick or the d-pad moves, A clicks, B is Escape, Start pauses, Back changes\n"
           "the music. F2 (or Y) on the game's menu opens the options screen, where every\n"
           "setting and the keys and buttons of play are chosen; F1 opens the help screen.\n";
}

// Arguments are read left to right and the first one that fails or asks for help ends the parse:
// "--help --bad" prints the usage with status 0, "--bad --help" fails with status 2.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return Done(UsageText(), out, err);
        if (arg == "--version") return Done("brickfall " BRICKFALL_VERSION "\n", out, err);

        // Only the first '=' splits, so "--replay=a=b.bfr" names the file "a=b.bfr". Without one,
        // substr takes the whole argument as the name.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool hasValue = equals != std::string::npos;

        const OptionTarget target = TargetOf(name);
        if (target.setting && target.flagValue.empty()) {
            const Setting& setting = *target.setting;
            // Both --scale=smooth and --scale smooth.
            std::string value;
            if (hasValue) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Moving i on keeps the loop from reading the value as an argument. The next
                // argument is taken even when it starts with a dash.
                value = args[++i];
            } else {
                return Fail("option " + name + " needs a value: " + OptionExpects(setting), err);
            }
            // A scratch copy: SetSettingText is called here for its verdict, and the real settings
            // change only in ApplyCommandLine.
            GameSettings trial;
            if (setting.Kind == SettingKind::Text && value.empty())
                return Fail("option " + name + " needs a value: " + OptionExpects(setting), err);
            if (!SetSettingText(setting, value, trial))
                return Fail("bad value " + Quoted(value) + " for " + name + ": " + OptionExpects(setting), err);
            line.Settings.emplace_back(setting.Key, value);
            continue;
        }

        if (name == "--edit") {
            // The value has to be joined with '='. In "--edit my.levels" the file name is read as
            // the next argument and refused as unexpected.
            line.Edit = hasValue ? arg.substr(equals + 1) : "";
            continue;
        }
        if (name == "--replay" || name == "--verify") {
            if (!hasValue || equals + 1 == arg.size()) return Fail("option " + name + " needs a value: a replay file", err);
            (name == "--replay" ? line.Replay : line.Verify) = arg.substr(equals + 1);
            continue;
        }
        if (name == "--playtest") {
            // A bare --playtest is accepted; only "--playtest=" with nothing after it is refused.
            if (hasValue && equals + 1 == arg.size())
                return Fail("option --playtest needs a value: a level set, SET:LEVEL for one of its levels", err);
            line.Playtest.emplace();
            if (hasValue) line.Playtest->push_back(arg.substr(equals + 1));
            // The rest is copied unparsed and the loop ends, so "--playtest --help" reaches the
            // playtest instead of printing this usage. "--playtest=A --runs=5" gives the list "A",
            // "--runs=5". Options meant for the game have to come before it.
            line.Playtest->insert(line.Playtest->end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
            break;
        }
        if (name == "--video") {
            if (!hasValue || equals + 1 == arg.size()) return Fail("option --video needs a value: a .webm or .mp4 file", err);
            line.Video = arg.substr(equals + 1);
            continue;
        }
        if (name == "--video-scale") {
            // A missing value becomes "" and goes through the same check as a wrong one, so one
            // message serves both.
            const std::string value = hasValue ? arg.substr(equals + 1) : "";
            int scale = 0;
            if (!ParseWhole(value, scale) || scale < 1 || scale > MaxVideoScale)
                return Fail("bad value " + Quoted(value) + " for --video-scale: a whole number from 1 to " +
                                std::to_string(MaxVideoScale), err);
            line.VideoScale = scale;
            continue;
        }

        // Options that take a value have already left the loop body above, so a setting found here
        // was named by one of its flags.
        const bool flag = target.setting || name == "--no-music" || name == "--no-sound";
        if (flag && hasValue) return Fail("option " + name + " takes no value", err);
        if (target.setting) {
            line.Settings.emplace_back(target.setting->Key, target.flagValue);
        } else if (name == "--no-music") {
            line.NoMusic = true;
        } else if (name == "--no-sound") {
            line.NoSound = true;
        } else if (arg.starts_with("-")) {
            return Fail("unknown option " + Quoted(arg), err);
        } else {
            return Fail("unexpected argument " + Quoted(arg), err);
        }
    }
    // Checked after the loop because the options may come in any order. --video needs no mention
    // here: with --playtest there is no replay, so the next check refuses it.
    if (line.Playtest && (line.Edit || line.Replay || line.Verify))
        return Fail("option --playtest is a run of its own: not with --edit, --replay or --verify", err);
    if (line.Video && !line.Replay) return Fail("option --video needs --replay=FILE: the game it shows", err);
    return line;
}

// Values are set in the order given, so of "--scale=smooth --scale=pixel" the last one holds. The
// results are not looked at because parsing has already tried each value. The two sound switches
// are only ever turned on, never reset.
void ApplyCommandLine(const CommandLine& line, GameSettings& settings) {
    for (const auto& [key, value] : line.Settings) SetSettingText(SettingOf(key), value, settings);
    if (line.NoMusic) settings.NoMusic = true;
    if (line.NoSound) settings.NoSound = true;
}
