// Reading the settings file: every key with good, bad and edge values, and the shapes a line can
// take, on text and on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SettingsFiles.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace {

// In these three functions the last word stands for every value not tested before it, so a new
// enumerator would be shown under that word until it gets its own branch.
const char* DisplayName(DisplayChoice d) { return d == DisplayChoice::Window ? "window" : "fullscreen"; }
const char* ScaleName(ScaleMode m) { return m == ScaleMode::Sharp ? "sharp" : m == ScaleMode::Pixel ? "pixel" : "smooth"; }
const char* VsyncName(VsyncMode m) { return m == VsyncMode::Auto ? "auto" : m == VsyncMode::On ? "on" : "off"; }

// Each key's field, read out as text.
const std::map<std::string, std::function<std::string(const GameSettings&)>> Fields = {
    {"music_volume", [](const GameSettings& s) { return std::to_string(s.MusicVolume); }},
    {"sound_volume", [](const GameSettings& s) { return std::to_string(s.SoundVolume); }},
    {"colors", [](const GameSettings& s) { return std::to_string(s.Colors); }},
    {"display", [](const GameSettings& s) { return std::string(DisplayName(s.Window.Display)); }},
    {"window_width", [](const GameSettings& s) { return std::to_string(s.Window.WindowWidth); }},
    {"window_height", [](const GameSettings& s) { return std::to_string(s.Window.WindowHeight); }},
    {"scale", [](const GameSettings& s) { return std::string(ScaleName(s.Window.Scale)); }},
    {"vsync", [](const GameSettings& s) { return std::string(VsyncName(s.Window.Vsync)); }},
    {"language", [](const GameSettings& s) { return s.Language; }},
    {"level_set", [](const GameSettings& s) { return s.LevelSet; }},
    {"keyboard_paddle_speed", [](const GameSettings& s) { return std::to_string(s.Window.KeyboardPaddleSpeed); }},
    {"controller_dead_zone", [](const GameSettings& s) { return std::to_string(s.Window.ControllerDeadZone); }},
};

// Tells which keys need the [controls] header above them. Under the wrong header a key is passed
// over without a problem, so a key left out here would fail its good cases with the default value.
bool InControls(const std::string& key) { return key == "keyboard_paddle_speed" || key == "controller_dead_zone"; }

// An empty expected text marks a refused value, so a row cannot ask for an empty value to be
// accepted.
struct KeyCase {
    std::string key;
    std::string value;      // as written after "key = "
    std::string expected;   // the field afterwards; "" for a bad value (the default stays)
};

// The rows sit on both sides of each limit: 186000 is taken and 186001 is not, 200 is taken as a
// width and 199 is not, yet 0 is taken although it lies below 200. Words match in any case and
// come back in lower case. The number of twenty nines is beyond 64 bits and must be refused, not
// wrapped into range.
const std::vector<KeyCase> KeyCases = {
    {"music_volume", "0", "0"},
    {"music_volume", "600", "600"},
    {"music_volume", "186000", "186000"},
    {"music_volume", "186001", ""},
    {"music_volume", "-1", ""},
    {"music_volume", "+600", ""},
    {"music_volume", "60 0", ""},
    {"music_volume", "0x100", ""},
    {"music_volume", "", ""},
    {"music_volume", "99999999999999999999", ""},
    {"music_volume", "loud", ""},
    {"sound_volume", "180000", "180000"},
    {"sound_volume", "1", "1"},
    {"sound_volume", "200000", ""},
    {"sound_volume", "1.5", ""},
    {"colors", "256", "256"},
    {"colors", "65536", "65536"},
    {"colors", "16", ""},
    {"colors", "65535", ""},
    {"colors", "high", ""},
    {"display", "window", "window"},
    {"display", "fullscreen", "fullscreen"},
    {"display", "Window", "window"},
    {"display", "full screen", ""},
    {"display", "windowed", ""},
    {"window_width", "0", "0"},
    {"window_width", "200", "200"},
    {"window_width", "1280", "1280"},
    {"window_width", "16384", "16384"},
    {"window_width", "199", ""},
    {"window_width", "16385", ""},
    {"window_width", "-640", ""},
    {"window_height", "960", "960"},
    {"window_height", "0", "0"},
    {"window_height", "100", ""},
    {"scale", "sharp", "sharp"},
    {"scale", "pixel", "pixel"},
    {"scale", "smooth", "smooth"},
    {"scale", "SMOOTH", "smooth"},
    {"scale", "bilinear", ""},
    {"vsync", "auto", "auto"},
    {"vsync", "on", "on"},
    {"vsync", "off", "off"},
    {"vsync", "yes", ""},
    {"vsync", "1", ""},
    {"language", "ru", "ru"},
    {"language", "en", "en"},
    {"language", "EN", "en"},
    {"language", "de", ""},
    {"language", "english", ""},
    {"level_set", "Castles of mine", "Castles of mine"},
    {"level_set", "/home/ann/sets/a.levels", "/home/ann/sets/a.levels"},
    {"level_set", "", ""},
    {"keyboard_paddle_speed", "25", "25"},
    {"keyboard_paddle_speed", "400", "400"},
    {"keyboard_paddle_speed", "100", "100"},
    {"keyboard_paddle_speed", "24", ""},
    {"keyboard_paddle_speed", "401", ""},
    {"keyboard_paddle_speed", "0", ""},
    {"controller_dead_zone", "0", "0"},
    {"controller_dead_zone", "32767", "32767"},
    {"controller_dead_zone", "32768", ""},
    {"controller_dead_zone", "-5", ""},
};

TEST(SettingsText, EveryKeyTakesItsValuesAndNamesTheBadOnes) {
    UseTheGamesLanguages();
    const GameSettings defaults;
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        // The key sits on line 3, after a comment and its section's header.
        const std::string text = std::string("# settings\n") + (InControls(c.key) ? "[controls]\n" : "\n") + c.key +
                                 " = " + c.value + "\n";
        std::vector<std::string> problems;
        const GameSettings got = ParseSettings(text, defaults, problems);
        // at() throws for a key that has no entry in Fields, so a new key in KeyCases needs its
        // reader there too.
        const auto& field = Fields.at(c.key);
        if (!c.expected.empty()) {
            EXPECT_EQ(field(got), c.expected);
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            EXPECT_EQ(field(got), field(defaults));
            // This has to stop the test, because the next line reads problems[0].
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_TRUE(problems[0].starts_with("line 3: " + c.key)) << problems[0];
        }
        // No other key moved.
        for (const auto& [key, other] : Fields)
            if (key != c.key) {
                EXPECT_EQ(other(got), other(defaults)) << key;
            }
    }
}

TEST(SettingsText, TheDefaultsAreTheGamesOwn) {
    std::vector<std::string> problems;
    // An empty text has no lines to read and none to complain about, so what comes back is the
    // defaults passed in.
    const GameSettings s = ParseSettings("", GameSettings{}, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.MusicVolume, -1);   // the game's start values stay
    EXPECT_EQ(s.SoundVolume, -1);
    EXPECT_EQ(s.Colors, 256);
    EXPECT_EQ(s.Language, "ru");
    EXPECT_EQ(s.Window.Display, DisplayChoice::FullScreen);
    EXPECT_EQ(s.Window.WindowWidth, 0);
    EXPECT_EQ(s.Window.Scale, ScaleMode::Sharp);
    EXPECT_EQ(s.Window.Vsync, VsyncMode::Auto);
    EXPECT_EQ(s.Window.KeyboardPaddleSpeed, 100);
    EXPECT_EQ(s.Window.ControllerDeadZone, 8000);
}

// The number of badLines is also the number of problems expected, so an empty list means the text
// is read without complaint. A musicVolume of -1 means that no line gave the key a usable value.
struct ShapeCase {
    const char* name;
    std::string text;
    int musicVolume;            // what the file gives music_volume
    std::vector<int> badLines;  // the lines named, in order
};

const std::string Megabyte(1 << 20, 'x');
// The literal is split after \0 because an octal escape takes up to three digits: in one piece,
// \000 would be a single NUL and the two zeros would be lost.
constexpr char WithNulText[] = "music_volume = 6\0" "00\nmusic_volume = 5\n";
// The length is given because a string made from the pointer alone would end at the NUL inside.
// The 1 taken off is the literal's own closing NUL.
const std::string WithNul(WithNulText, sizeof WithNulText - 1);

// Must stay below Megabyte and WithNul, since the globals of a file are built from top to bottom
// and these rows copy them. Some rows differ by little: "[ ]" leads back to the top keys, while
// "[]" is a bad line. A header without its ] opens no section, so the music_volume after it is
// still a top key. The last row's # and its y's make exactly SettingsMaxLine characters, the
// newline not counted.
const std::vector<ShapeCase> ShapeCases = {
    {"spaces and tabs around key and value", " \tmusic_volume\t=  600 \t\n", 600, {}},
    {"no spaces", "music_volume=600\n", 600, {}},
    {"keys are not case sensitive", "Music_Volume = 600\n", 600, {}},
    {"the last line has no newline", "# a\nmusic_volume = 600", 600, {}},
    {"CR LF line ends", "# a\r\nmusic_volume = 600\r\n", 600, {}},
    {"a byte-order mark", "\xEF\xBB\xBF" "music_volume = 600\n", 600, {}},
    {"comments with # and ;, blank lines", "# music_volume = 1\n; music_volume = 2\n\n   \nmusic_volume = 3\n", 3, {}},
    {"a UTF-8 comment", "# громкость музыки\nmusic_volume = 600\n", 600, {}},
    {"the last of two lines wins", "music_volume = 600\nmusic_volume = 1200\n", 1200, {}},
    {"a bad line after a good one keeps the good value", "music_volume = 600\nmusic_volume = x\n", 600, {2}},
    {"unknown keys and sections are no problem",
     "future_key = 7\n[network]\nmusic_volume = 5\nport = 1\n[controls]\nmusic_volume = 6\n", -1, {}},
    {"a top key inside [controls] is not that key", "[controls]\nmusic_volume = 600\n", -1, {}},
    {"a section header for the top again", "[controls]\n[ ]\nmusic_volume = 600\n", 600, {}},
    {"an empty section header", "[]\nmusic_volume = 600\n", 600, {1}},
    {"no '='", "music_volume 600\nmusic_volume = 1200\n", 1200, {1}},
    {"an empty key", "= 600\n", -1, {1}},
    {"a header without its ]", "[controls\nmusic_volume = 600\n", 600, {1}},
    {"a value with a trailing comment is no number", "music_volume = 600 # loud\n", -1, {1}},
    {"junk bytes", "music_volume = 6\x01" "00\nsound_volume = 1\n", -1, {1}},
    {"a NUL byte", WithNul, 5, {1}},
    {"bytes that are not UTF-8", "# caf\xE9\nmusic_volume = 600\n", 600, {1}},
    {"an overlong UTF-8 form", "# \xC0\xAF\nmusic_volume = 600\n", 600, {1}},
    {"a cut UTF-8 sequence at the end", "music_volume = 600\n# \xD0", 600, {2}},
    {"a line of a megabyte", "music_volume = 600\n# " + Megabyte + "\nsound_volume = 1\n", 600, {2}},
    {"a megabyte line that looks like a key", "music_volume = 600\nmusic_volume = 1" + Megabyte + "\n", 600, {2}},
    {"the longest line taken", "music_volume = 600\n#" + std::string(SettingsMaxLine - 1, 'y') + "\n", 600, {}},
};

TEST(SettingsText, LineShapes) {
    for (const ShapeCase& c : ShapeCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const GameSettings got = ParseSettings(c.text, GameSettings{}, problems);
        EXPECT_EQ(got.MusicVolume, c.musicVolume);
        // The loop below indexes badLines by the problem's number, so the two sizes must agree
        // before it starts.
        ASSERT_EQ(problems.size(), c.badLines.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_TRUE(problems[i].starts_with("line " + std::to_string(c.badLines[i]) + ": ")) << problems[i];
            // A message is one short line, whatever the line held.
            EXPECT_EQ(problems[i].find('\n'), std::string::npos);
            EXPECT_LT(problems[i].size(), 200u) << problems[i];
        }
    }
}

// Adds nothing to SettingsFolder; it gives these tests a suite name of their own.
class SettingsRead : public SettingsFolder {};

TEST_F(SettingsRead, AFileGivesItsValuesAndNamesEachBadLineOnceOnStderr) {
    WriteFile("# mine\nmusic_volume = 30000\nsound_volume = lots\ncolors = 65536\nscale = pixel\nbroken\n"
              "[controls]\nkeyboard_paddle_speed = 150\ncontroller_dead_zone = 40000\n");
    const std::vector<std::string> err = Load();
    const GameSettings& s = RunSettings();
    EXPECT_EQ(s.MusicVolume, 30000);
    EXPECT_EQ(s.SoundVolume, -1);
    EXPECT_EQ(s.Colors, 65536);
    EXPECT_EQ(s.Window.Scale, ScaleMode::Pixel);
    EXPECT_EQ(s.Window.KeyboardPaddleSpeed, 150);
    EXPECT_EQ(s.Window.ControllerDeadZone, 8000);
    ASSERT_EQ(err.size(), 3u);
    EXPECT_EQ(err[0], "brickfall: " + Path() + ": line 3: sound_volume \"lots\": it takes a number from 0 to 186000; "
                      "the default is used");
    EXPECT_TRUE(err[1].starts_with("brickfall: " + Path() + ": line 6: ")) << err[1];
    EXPECT_TRUE(err[2].starts_with("brickfall: " + Path() + ": line 9: controller_dead_zone")) << err[2];
}

TEST_F(SettingsRead, NoFileIsTheDefaultsAndNoMessage) {
    const std::vector<std::string> err = Load();
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(RunSettings().MusicVolume, -1);
    EXPECT_EQ(RunSettings().Colors, 256);
    EXPECT_FALSE(FileExists());   // reading makes nothing
}

TEST_F(SettingsRead, ADirectoryInItsPlaceGivesOneLineAndTheDefaults) {
    // Makes a folder at the full path of the settings file, not just the folders above it, so that
    // something is there but cannot be read as a file.
    std::filesystem::create_directories(Path());
    const std::vector<std::string> err = Load();
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("brickfall: cannot read the settings file " + Path())) << err[0];
    EXPECT_NE(err[0].find("Is a directory"), std::string::npos) << err[0];
    EXPECT_EQ(RunSettings().Colors, 256);
}

// A file of bad lines is named in at most SettingsMaxNamedLines lines and one with the rest's count.
TEST(SettingsText, ManyBadLinesAreCountedNotEachNamed) {
    // The expected messages are written out in full, since one line left over and several are
    // worded differently.
    struct Case {
        size_t badLines;
        std::vector<std::string> last;   // the messages after the named ones
    };
    // One below the limit, the limit itself, one above it, and far above. At the limit itself
    // every bad line is named and no count may follow; one more bad line brings the singular
    // wording.
    const std::vector<Case> cases = {
        {SettingsMaxNamedLines - 1, {}},
        {SettingsMaxNamedLines, {}},
        {SettingsMaxNamedLines + 1, {"1 more line that cannot be used, not named"}},
        {5000, {std::to_string(5000 - SettingsMaxNamedLines) + " more lines that cannot be used, not named"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLines);
        std::string text = "music_volume = 600\n";
        // Lines without '=' take turns with refused values, so the test fails if each kind of
        // problem has a limit of its own.
        for (size_t i = 0; i < c.badLines; ++i) text += i % 2 ? "broken\n" : "colors = 3\n";
        text += "sound_volume = 1200\n";
        std::vector<std::string> problems;
        const GameSettings s = ParseSettings(text, GameSettings{}, problems);
        EXPECT_EQ(s.MusicVolume, 600);
        EXPECT_EQ(s.SoundVolume, 1200);   // the lines after the named ones are still read
        const size_t named = std::min(c.badLines, SettingsMaxNamedLines);
        ASSERT_EQ(problems.size(), named + c.last.size());
        EXPECT_TRUE(problems[named - 1].starts_with("line " + std::to_string(named + 1) + ": ")) << problems[named - 1];
        // Compares all that follows the named lines, so a message too many fails as well as one
        // too few.
        EXPECT_EQ(std::vector<std::string>(problems.begin() + long(named), problems.end()), c.last);
    }
}

TEST_F(SettingsRead, OfAFileLongerThanAMegabyteOnlyTheFirstIsReadAndItIsNeverRewritten) {
    // Inside this test the name means the size in bytes; it hides the string of the same name
    // above.
    constexpr size_t Megabyte = 1 << 20;
    // 16 MB of bad lines after one good one, and a good one past the first megabyte.
    std::string text = "music_volume = 600\n";
    // Each of these lines is 34 bytes long with its newline, which the count of bad lines below
    // depends on.
    const std::string bad = "not a key at all, line after line\n";
    while (text.size() < 16 * Megabyte) text += bad;
    // This good line lies far past the first megabyte, so its volume must stay at -1.
    text += "sound_volume = 1200\n";
    WriteFile(text);
    const std::vector<std::string> err = Load();
    EXPECT_EQ(RunSettings().MusicVolume, 600);
    EXPECT_EQ(RunSettings().SoundVolume, -1);
    // The 19 is the length of the first line with its newline. The other 1048557 bytes hold 30839
    // whole bad lines of 34 bytes and 31 bytes of one more, which is cut off and must not be
    // counted.
    const size_t badInFirst = (Megabyte - 19) / bad.size();   // the whole lines of the first megabyte
    // One line about the length, then the named bad lines, then one with the count of the rest.
    ASSERT_EQ(err.size(), 1 + SettingsMaxNamedLines + 1);
    EXPECT_EQ(err[0], "brickfall: " + Path() + ": longer than 1 MB; the rest is not read, and no settings are saved "
                      "in this run");
    EXPECT_TRUE(err[1].starts_with("brickfall: " + Path() + ": line 2: ")) << err[1];
    EXPECT_EQ(err.back(), "brickfall: " + Path() + ": " + std::to_string(badInFirst - SettingsMaxNamedLines) +
                              " more lines that cannot be used, not named");
    ::testing::internal::CaptureStderr();
    // The loaded colours are the default 256, so this is a real change that would otherwise be
    // saved. Here it must write nothing and print nothing, and the file must keep all of its
    // bytes, the part that was not read included.
    RememberColors(65536);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(), text);
}

TEST_F(SettingsRead, AMegabyteIsReadWholeAndALineCutByTheLimitIsNotRead) {
    constexpr size_t Megabyte = 1 << 20;
    const std::string last = "music_volume = 1200\n";
    // The last line takes 20 bytes, which leaves 1048556 for the comments before it.
    const size_t fillerSize = Megabyte - last.size();
    std::string filler;
    while (fillerSize - filler.size() > 100) filler += "# comment\n";
    // The loop stops with 96 bytes to fill. The 2 taken off are for the # and the newline, so 94
    // letters make the filler exactly fillerSize long. The loop leaves more than 2 bytes, so the
    // subtraction cannot wrap below zero.
    filler += "#" + std::string(fillerSize - filler.size() - 2, 'c') + "\n";
    WriteFile(filler + last);   // exactly a megabyte
    EXPECT_TRUE(Load().empty());
    EXPECT_EQ(RunSettings().MusicVolume, 1200);
    RememberColors(65536);
    // A file of exactly the limit counts as read whole, so saving still works, unlike in the test
    // above.
    EXPECT_NE(ReadFile().find("colors = 65536"), std::string::npos);

    // One byte more, the last a newline: the limit cuts " music_volume = 120", which must not be
    // read, neither as 120 nor whole as 1200.
    WriteFile(filler + " " + last);
    // The first megabyte now ends right after 1200, with only the newline beyond it. A last line
    // without a newline is fine in a file read to its end, but here the reader must drop it, since
    // the number might go on past the limit. It is not named as a bad line either: the one message
    // is about the length.
    const std::vector<std::string> err = Load();
    ASSERT_EQ(err.size(), 1u);
    EXPECT_NE(err[0].find("longer than 1 MB"), std::string::npos) << err[0];
    EXPECT_EQ(RunSettings().MusicVolume, -1);
}

// Where the file lies, by the environment.
struct PathCase {
    const char* name;
    const char* xdg;    // nullptr: unset
    const char* home;
    std::string expected;
};

TEST(SettingsPath, FollowsXdgConfigHomeOnlyWhenAbsolute) {
    const std::vector<PathCase> cases = {
        {"set", "/srv/cfg", "/home/a", "/srv/cfg/brickfall/brickfall.ini"},
        {"unset", nullptr, "/home/a", "/home/a/.config/brickfall/brickfall.ini"},
        {"empty", "", "/home/a", "/home/a/.config/brickfall/brickfall.ini"},
        {"relative", "cfg", "/home/a", "/home/a/.config/brickfall/brickfall.ini"},
    };
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because the setenv calls below may change or free what getenv
    // returned.
    const std::string oldXdg = xdg ? xdg : "", oldHome = home ? home : "";
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        // A failed EXPECT lets the loop go on, so the code that restores the environment is still
        // reached. An ASSERT would leave the changed HOME to the tests that follow.
        EXPECT_EQ(SettingsFilePath(), c.expected);
    }
    // The old pointers are only tested for null here, never read. That test tells a variable that
    // was unset from one that was set but empty, which the copies cannot.
    xdg ? setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", oldHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
