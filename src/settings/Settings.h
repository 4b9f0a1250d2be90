// What the player chose, kept between runs in $XDG_CONFIG_HOME/brickfall/brickfall.ini (see
// docs/settings.md). The file is read once at start, before the platform; the command line then
// overrides values for one run only. What the player changes during the run (the sliders, the
// colours, the language, the level set, the options screen) is written back at once, the window
// when the run ends; atomically, and only when a value changed. Each key's values and default are
// the settings' table's (SettingsTable.h).
#pragma once
#include <functional>
#include <string>

#include "platform/Bindings.h"
#include "platform/Platform.h"

struct GameSettings {
    int MusicVolume = -1;         // -1: the game's own start value
    int SoundVolume = -1;
    int Colors = 256;             // 256 or 65536
    std::string Language = "ru";  // an installed language's code
    std::string LevelSet;         // a level set's id, name or file; "" for the game's own levels
    int Difficulty = 2;           // the next game's: 0 children, 1 easy, 2 normal (the game's own), 3 hard
    PlatformOptions Window;       // display, window size, scale, vsync, controls
    InputBindings Bindings = DefaultBindings();   // the play actions' keys and buttons
    // From the command line only, for one run; never saved.
    bool NoMusic = false;
    bool NoSound = false;
};

// The settings in force for this run (the file's, then the command line's).
GameSettings& RunSettings();

// This user's settings file: $XDG_CONFIG_HOME/brickfall/brickfall.ini when XDG_CONFIG_HOME is an
// absolute path, else ~/.config/brickfall/brickfall.ini ($HOME, or the user's home folder when
// HOME is not an absolute path); "" when there is no home either.
std::string SettingsFilePath();

// Reads the file at `path` into RunSettings() and keeps its text for the writes below. A missing
// file gives the defaults. A bad line is named once on stderr and its default used (20 of them,
// then their count); a file that cannot be read gives one line on stderr, the defaults, and no
// writes for the rest of the run (nor does an empty `path`). Of a file longer than 1 MB only the
// first megabyte is read, and it is named and never written.
void LoadSettings(const std::string& path);

// The sliders' top, and so the top of the volumes the file takes (the table's bounds).
constexpr int SettingsMaxVolume = 186000;   // the sliders' largest value

// The player changed something: remember it for the next run (written at once when changed).
// A volume of -1 leaves that key as it is. A write that fails gives one line on stderr and no
// more writes in this run.
void RememberVolumes(int musicVolume, int soundVolume);
void RememberColors(int colors);
void RememberLanguage(const std::string& language);
void RememberLevelSet(const std::string& levelSet);
// The window as the run leaves it: the display is saved when the player switched it during the
// run (not when it came from the command line); width x height is the window's size in window
// mode, its last one when the run ends on the full screen, 0 x 0 when the run had no window.
void RememberWindow(DisplayChoice display, int width, int height);
// Any other change the player made (the options screen): `change` is made to the run's settings
// and to the saved ones, and the file written when its text changed.
void RememberChange(const std::function<void(GameSettings&)>& change);
