// The settings file on disk: read once at start, written back whole through a temporary file
// beside it and a rename, so a crash or a kill mid-write leaves the old file or the new one.
#include "shell/Settings.h"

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

#include "shell/SettingsFile.h"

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

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes every missing folder of `folder`; the XDG folders are private to their user.
bool MakeFolders(const std::string& folder) {
    struct stat st{};
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    std::string parent = Folder(folder);
    if (parent != folder && !MakeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// A write killed before its rename leaves its temporary file behind: the next finished write
// clears them away.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& base, const std::string& keep) {
    const std::string prefix = "." + base + ".";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = folder + "/" + name;
        if (path != keep) unlink(path.c_str());
    }
    closedir(dir);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Where the text for `path` goes: the end of its chain of symbolic links, live or dangling, so a
// link the player made stays a link. `linked` tells whether there was one.
bool LinkTarget(const std::string& path, std::string& target, bool& linked, std::string& error) {
    constexpr int MaxLinks = 40;   // as the kernel follows them
    target = path;
    linked = false;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st{};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = readlink(target.c_str(), to.data(), to.size());
        if (n < 0 || size_t(n) >= to.size()) {
            error = std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        to.resize(size_t(n));
        target = to.starts_with("/") ? to : Folder(target) + "/" + to;
        linked = true;
    }
    error = std::strerror(ELOOP);
    return false;
}

// A file the player made read-only stays as it is, although its folder would take a new one.
bool MayReplace(const std::string& target, std::string& error) {
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
}

// The new text goes to a temporary file in the target's folder, reaches the disk, and then takes
// the target's name in one step. A settings file that is a link is written where it points; the
// folders on the way are made only for the settings path itself, never for a link's target.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string target;
    bool linked = false;
    if (!LinkTarget(path, target, linked, error)) return false;
    const std::string folder = Folder(target);
    struct stat folderStat{};
    if (linked && (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))) {
        error = "it links to " + target + ", whose folder does not exist";
        return false;
    }
    if (!linked && !MakeFolders(folder)) {
        error = std::strerror(errno);
        return false;
    }
    if (!MayReplace(target, error)) return false;
    const std::string base = target.substr(target.rfind('/') + 1);
    std::string temp = folder + "/." + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The file keeps the mode it had; a new one gets the usual permissions.
    struct stat st{};
    mode_t mode = 0;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = std::strerror(err ? err : EIO);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    RemoveLeftoverTemporaries(folder, base, temp);
    return true;
}

// What a read found.
struct FileText {
    bool exists = false;
    bool cut = false;   // longer than MaxReadBytes: `text` is its whole lines within them
    std::string text;
};

// Reads the file's first MaxReadBytes; false with `error` set when it is there but cannot be read.
bool ReadFile(const std::string& path, FileText& file, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        file.exists = true;
        error = std::strerror(errno);
        return false;
    }
    file.exists = true;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(fd);
        return false;
    }
    // One byte more than is taken tells a longer file.
    std::string& text = file.text;
    char buffer[65536];
    while (text.size() <= MaxReadBytes) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, MaxReadBytes + 1 - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    if (text.size() > MaxReadBytes) {
        // A line cut in two could read as another value ("music_volume = 12" of 1200).
        const size_t lastNewline = text.rfind('\n', MaxReadBytes - 1);
        text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
        file.cut = true;
    }
    return true;
}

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
    if (!WriteAtomically(store.path, text, error)) {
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
    if (!ReadFile(path, file, error)) {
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

void RememberColors(int colors) {
    if (colors != 256 && colors != 65536) return;
    GameSettings wanted = store.saved;
    wanted.Colors = colors;
    runSettings.Colors = colors;
    Save(wanted);
}

void RememberLanguage(const std::string& language) {
    if (language != "ru" && language != "en") return;
    GameSettings wanted = store.saved;
    wanted.Language = language;
    runSettings.Language = language;
    Save(wanted);
}

// The display is the player's change only when it differs from the run's: a run started with
// --window that ends in its window changed nothing. The size is the window's last one.
void RememberWindow(DisplayChoice display, int width, int height) {
    constexpr int MinSide = 200, MaxSide = 16384;
    GameSettings wanted = store.saved;
    if (display != runSettings.Window.Display) {
        wanted.Window.Display = display;
        runSettings.Window.Display = display;
    }
    if (width >= MinSide && width <= MaxSide && height >= MinSide && height <= MaxSide) {
        wanted.Window.WindowWidth = width;
        wanted.Window.WindowHeight = height;
        runSettings.Window.WindowWidth = width;
        runSettings.Window.WindowHeight = height;
    }
    Save(wanted);
}
