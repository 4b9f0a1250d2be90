#include "settings/CommandLine.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "settings/PlainText.h"

#ifndef BRICKFALL_VERSION
#define BRICKFALL_VERSION "unknown"
#endif

namespace {

struct Choice {
    const char* Name;
    int Value;
};

// An option that takes one of a few words.
struct ValueOption {
    const char* Name;
    const char* Expected;
    std::vector<Choice> Choices;
};

const ValueOption ScaleOption{"--scale", "sharp, pixel or smooth",
                              {{"sharp", int(ScaleMode::Sharp)}, {"pixel", int(ScaleMode::Pixel)},
                               {"smooth", int(ScaleMode::Smooth)}}};
const ValueOption VsyncOption{"--vsync", "auto, on or off",
                              {{"auto", int(VsyncMode::Auto)}, {"on", int(VsyncMode::On)}, {"off", int(VsyncMode::Off)}}};
const ValueOption LangOption{"--lang", "ru or en", {{"ru", 0}, {"en", 1}}};
const ValueOption ColorsOption{"--colors", "256 or 65536", {{"256", 256}, {"65536", 65536}}};
const ValueOption* const ValueOptions[] = {&ScaleOption, &VsyncOption, &LangOption, &ColorsOption};

// Longest piece of an argument a message quotes.
constexpr size_t MaxQuotedChars = 80;

std::string Quoted(const std::string& arg) { return "'" + PrintableLine(arg, MaxQuotedChars) + "'"; }

CommandLine Fail(const std::string& line, std::ostream& err) {
    err << "brickfall: " << line << "\n" << UsageText();
    CommandLine result;
    result.Do = CommandLine::Action::Exit;
    result.ExitStatus = 2;
    return result;
}

// A usage or version that did not reach its reader (a full disk, a closed pipe) is a failure.
CommandLine Done(const std::string& text, std::ostream& out, std::ostream& err) {
    errno = 0;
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

}  // namespace

std::string UsageText() {
    return "Usage: brickfall [OPTION]...\n"
           "A brick-breaker with thirteen levels, bonuses and a high-score table.\n"
           "\n"
           "  --window            play in a window\n"
           "  --fullscreen        play on the full screen (the default)\n"
           "  --scale=MODE        how the picture is enlarged: sharp (the default), pixel or smooth\n"
           "  --vsync=MODE        wait for the monitor's refresh: auto (the default), on or off\n"
           "  --lang=LANG         the game's language: ru (the default) or en\n"
           "  --colors=N          preselect 256 (the default) or 65536 colours on the intro screen\n"
           "  --levels=SET        play a level set: its name, or the path of a .levels file;\n"
           "                      Brickfall for the game's own thirteen levels\n"
           "  --edit[=FILE]       open the level editor on FILE (a .levels file), or on the\n"
           "                      chosen level set\n"
           "  --no-music          play without music\n"
           "  --no-sound          play without sound effects\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "Options apply to this run only. The settings kept between runs are in\n"
           "$XDG_CONFIG_HOME/brickfall/brickfall.ini (~/.config/brickfall/brickfall.ini);\n"
           "see brickfall(6).\n"
           "\n"
           "Keys besides the mouse: Alt+Enter or F11 switch between full screen and a window;\n"
           "Left and Right move the paddle, Space launches and fires, P pauses; the arrows,\n"
           "Space and Enter work the menu, the table and the intro. Game controllers: the\n"
           "left stick or the d-pad moves, A clicks, B is Escape, Start pauses, Back changes\n"
           "the music. F2 (or Y) on the game's menu opens the options screen, where every\n"
           "setting and the keys and buttons of play are chosen; F1 opens the help screen.\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return Done(UsageText(), out, err);
        if (arg == "--version") return Done("brickfall " BRICKFALL_VERSION "\n", out, err);

        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool hasValue = equals != std::string::npos;

        const ValueOption* option = nullptr;
        for (const ValueOption* o : ValueOptions)
            if (name == o->Name) option = o;
        if (option) {
            // Both --scale=smooth and --scale smooth.
            std::string value;
            if (hasValue) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Fail("option " + name + " needs a value: " + option->Expected, err);
            }
            const Choice* chosen = nullptr;
            for (const Choice& c : option->Choices)
                if (value == c.Name) chosen = &c;
            if (!chosen) return Fail("bad value " + Quoted(value) + " for " + name + ": " + option->Expected, err);
            if (option == &ScaleOption) line.Scale = ScaleMode(chosen->Value);
            if (option == &VsyncOption) line.Vsync = VsyncMode(chosen->Value);
            if (option == &LangOption) line.Language = chosen->Name;
            if (option == &ColorsOption) line.Colors = chosen->Value;
            continue;
        }

        if (name == "--levels") {
            if (!hasValue && i + 1 >= args.size()) return Fail("option --levels needs a value: a level set", err);
            const std::string value = hasValue ? arg.substr(equals + 1) : args[++i];
            if (value.empty()) return Fail("option --levels needs a value: a level set", err);
            line.LevelSet = value;
            continue;
        }

        if (name == "--edit") {
            line.Edit = hasValue ? arg.substr(equals + 1) : "";
            continue;
        }

        const bool flag = name == "--window" || name == "--fullscreen" || name == "--no-music" || name == "--no-sound";
        if (flag && hasValue) return Fail("option " + name + " takes no value", err);
        if (name == "--window") {
            line.Display = DisplayChoice::Window;
        } else if (name == "--fullscreen") {
            line.Display = DisplayChoice::FullScreen;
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
    return line;
}

void ApplyCommandLine(const CommandLine& line, GameSettings& settings) {
    if (line.Display) settings.Window.Display = *line.Display;
    if (line.Scale) settings.Window.Scale = *line.Scale;
    if (line.Vsync) settings.Window.Vsync = *line.Vsync;
    if (line.Language) settings.Language = *line.Language;
    if (line.Colors) settings.Colors = *line.Colors;
    if (line.LevelSet) settings.LevelSet = *line.LevelSet;
    if (line.NoMusic) settings.NoMusic = true;
    if (line.NoSound) settings.NoSound = true;
}
