// What the player chose, kept between runs in $XDG_CONFIG_HOME/brickfall/brickfall.ini (see the
// README). The file is read once at start, before the platform; the command line then overrides
// values for one run only. What the player changes during the run (the sliders, the colours, the
// language, the window) is written back at once, atomically, and only when a value changed.
#pragma once
#include <string>

#include "platform/Platform.h"

struct GameSettings {
    int MusicVolume = -1;         // -1: the game's own start value
    int SoundVolume = -1;
    int Colors = 256;             // 256 or 65536
    std::string Language = "ru";  // "ru" or "en"
    PlatformOptions Window;       // display, window size, scale, vsync, controls
};

// The settings in force for this run (the file's, then the command line's).
GameSettings& RunSettings();

// The player changed something: remember it for the next run (written at once when changed).
void RememberVolumes(int musicVolume, int soundVolume);
void RememberColors(int colors);
void RememberLanguage(const std::string& language);
void RememberWindow(DisplayChoice display, int width, int height);
