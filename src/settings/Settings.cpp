// The settings file on disk: read once at start, written back whole through a temporary file
// beside it and a rename, so a crash or a kill mid-write leaves the old file or the new one.
#include "settings/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"
#include "platform/TextFiles.h"

namespace {

// A file longer than this is nothing the game wrote: only its start is read, and it is never
// rewritten (a rewrite would drop the rest).
constexpr size_t MaxReadBytes = 1 << 20;

struct Store {
    std::string path;        // "" : nowhere to save
    bool writable = false;   // false after a read or a write failed
    bool exists = false;
    std::string text;        // the file as last read or written
    GameSettings saved;      // its values
};

Store store;
GameSettings runSettings;

void Say(const std::string& line) { std::fprintf(stderr, "brickfall: %s\n", line.c_str()); }

// Writes the keys whose text differs between the file's values and `wanted`.
void Save(const GameSettings& wanted) {
    if (!store.writable) return;
    std::string text = store.exists ? store.text : std::string(SettingsFileHeader);
    const std::vector<SettingsKeyValue> before = SettingsKeyValues(store.saved);
    const std::vector<SettingsKeyValue> after = SettingsKeyValues(wanted);
    bool changed = false;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].Value == before[i].Value || after[i].Value.empty()) continue;
        text = WithSetting(text, after[i].Section, after[i].Key, after[i].Value);
        changed = true;
    }
    if (!changed) return;
    std::string error;
    if (!WriteTextFileAtomically(store.path, text, error)) {
        Say("cannot write the settings file " + store.path + " (" + error + "); no settings are saved in this run");
        store.writable = false;
        return;
    }
    store.text = text;
    store.exists = true;
    store.saved = wanted;
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

}  // namespace

GameSettings& RunSettings() { return runSettings; }

std::string SettingsFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(xdg)) return std::string(xdg) + "/brickfall/brickfall.ini";
    const char* home = std::getenv("HOME");
    if (!IsAbsolute(home)) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!IsAbsolute(home)) return "";
    return std::string(home) + "/.config/brickfall/brickfall.ini";
}

void LoadSettings(const std::string& path) {
    store = Store{};
    store.path = path;
    runSettings = GameSettings{};
    if (path.empty()) {
        Say("no home folder: settings are neither read nor saved");
        return;
    }
    FileText file;
    std::string error;
    if (!ReadTextFileHead(path, MaxReadBytes, file, error)) {
        Say("cannot read the settings file " + path + " (" + error + "); the defaults are used and no settings are saved");
        return;
    }
    if (file.cut)
        Say(path + ": longer than " + std::to_string(MaxReadBytes >> 20) +
            " MB; the rest is not read, and no settings are saved in this run");
    store.writable = !file.cut;
    store.exists = file.exists;
    if (!file.exists) return;
    std::vector<std::string> problems;
    store.saved = ParseSettings(file.text, GameSettings{}, problems);
    store.text = std::move(file.text);
    for (const std::string& problem : problems) Say(path + ": " + problem);
    runSettings = store.saved;
}

void RememberVolumes(int musicVolume, int soundVolume) {
    GameSettings wanted = store.saved;
    if (musicVolume >= 0 && musicVolume <= SettingsMaxVolume) {
        wanted.MusicVolume = musicVolume;
        runSettings.MusicVolume = musicVolume;
    }
    if (soundVolume >= 0 && soundVolume <= SettingsMaxVolume) {
        wanted.SoundVolume = soundVolume;
        runSettings.SoundVolume = soundVolume;
    }
    Save(wanted);
}

// A value the table takes, for the run and for the file.
void RememberText(const char* key, const std::string& text) {
    const Setting& setting = SettingOf(key);
    GameSettings wanted = store.saved;
    if (!SetSettingText(setting, text, wanted) || !SetSettingText(setting, text, runSettings)) return;
    Save(wanted);
}

void RememberColors(int colors) { RememberText("colors", std::to_string(colors)); }

void RememberLanguage(const std::string& language) { RememberText("language", language); }

void RememberLevelSet(const std::string& levelSet) {
    if (levelSet.empty()) return;
    GameSettings wanted = store.saved;
    wanted.LevelSet = levelSet;
    runSettings.LevelSet = levelSet;
    Save(wanted);
}

// The display is the player's change only when it differs from the run's: a run started with
// --window that ends in its window changed nothing. The size is the window's last one.
void RememberWindow(DisplayChoice display, int width, int height) {
    GameSettings wanted = store.saved;
    if (display != runSettings.Window.Display) {
        wanted.Window.Display = display;
        runSettings.Window.Display = display;
    }
    // A size the file would refuse (0 x 0: the run had no window) is not kept.
    const Setting& widthSetting = SettingOf("window_width");
    const Setting& heightSetting = SettingOf("window_height");
    const auto inBounds = [](const Setting& s, int n) { return n >= s.Min && n <= s.Max; };
    if (inBounds(widthSetting, width) && inBounds(heightSetting, height)) {
        for (GameSettings* g : {&wanted, &runSettings}) {
            widthSetting.SetNumber(*g, width);
            heightSetting.SetNumber(*g, height);
        }
    }
    Save(wanted);
}

void RememberChange(const std::function<void(GameSettings&)>& change) {
    GameSettings wanted = store.saved;
    change(wanted);
    change(runSettings);
    Save(wanted);
}
