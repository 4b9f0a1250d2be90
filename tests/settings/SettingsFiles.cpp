/*
 * Gives each settings test a temporary folder of its own and points XDG_CONFIG_HOME into it. SetUp
 * keeps the variable's previous state, and TearDown restores it and deletes the folder. In
 * between, the helpers write, load and read back the one file Path names, with Load returning what
 * was said on stderr as lines.
 */
#include "SettingsFiles.h"

#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/Settings.h"

namespace fs = std::filesystem;

void SettingsFolder::SetUp() {
    UseTheGamesLanguages();
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/brickfall-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Tells an unset variable from an empty one, which TearDown restores differently.
    hadXdg = xdg != nullptr;
    if (xdg) savedXdg = xdg;
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
}

void SettingsFolder::TearDown() {
    if (hadXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    // Folders a test made unwritable or unreadable come back first.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        chmod(it->path().c_str(), 0700);
    chmod(root.c_str(), 0700);
    fs::remove_all(root, ignored);
}

void SettingsFolder::WriteFile(const std::string& text) const {
    fs::create_directories(fs::path(Path()).parent_path());
    std::ofstream(Path(), std::ios::binary) << text;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SettingsFolder::ReadFile() const { return Slurp(Path()); }

bool SettingsFolder::FileExists() const { return fs::exists(Path()); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty entry, so a one-line message counts as one.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SettingsFolder::Load() const {
    ::testing::internal::CaptureStderr();
    LoadSettings(Path());
    return Lines(::testing::internal::GetCapturedStderr());
}

void UseTheGamesLanguages() { SetDataFolders({BRICKFALL_GAME_DIR}); }
