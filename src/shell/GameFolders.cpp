#include "shell/GameFolders.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Files every data set has: any one of them tells a folder of game data, so that one missing or
// damaged file beside the program gives its own error instead of sending the game elsewhere.
constexpr const char* DataMarkers[] = {"super.bmp", "kiros.bmp", "best.bmp", "levels", "level1"};
// From the installed program's folder to its data: the install's own path (cmake/Install.cmake)
// first, then share/brickfall and Debian's share/games/brickfall from a program in bin/ or games/
// and from one in lib/brickfall or lib/games/brickfall.
#ifndef BRICKFALL_DATA_FROM_PROGRAM
#define BRICKFALL_DATA_FROM_PROGRAM "../../share/brickfall"
#endif
constexpr const char* InstalledDataFolders[] = {BRICKFALL_DATA_FROM_PROGRAM, "../share/brickfall",
                                                "../share/games/brickfall", "../../share/brickfall",
                                                "../../share/games/brickfall",
                                                "../../../share/games/brickfall"};
constexpr const char* GameFolderName = "brickfall";

bool HoldsGameData(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        for (const char* marker : DataMarkers)
            if (strcasecmp(entry.path().filename().c_str(), marker) == 0 && entry.is_regular_file(error))
                return true;
    }
    return false;
}

// The first of the installed data folders that holds game data; the install's own when none
// does, so that the missing files are reported there.
fs::path InstalledData(const fs::path& program) {
    for (const char* folder : InstalledDataFolders)
        if (HoldsGameData(program / folder)) return fs::weakly_canonical(program / folder);
    return fs::weakly_canonical(program / InstalledDataFolders[0]);
}

bool Writable(const fs::path& folder) { return access(folder.c_str(), W_OK) == 0; }

// The XDG base directory rule: a relative or empty $variable is ignored, and ~/.local/`below`
// stands in for it.
fs::path UserHome(const char* variable, const char* below) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir : "/tmp";
    }
    return fs::path(home) / ".local" / below;
}

fs::path UserDataHome() { return UserHome("XDG_DATA_HOME", "share"); }

}  // namespace

GameFolders ChooseGameFolders(const std::string& programFolder) {
    const fs::path program = programFolder;
    const bool dataBeside = HoldsGameData(program);
    if (dataBeside && Writable(program)) return {program.string(), {}};
    const fs::path data = dataBeside ? program : InstalledData(program);
    return {(UserDataHome() / GameFolderName).string(), {data.string()}};
}

std::string EnterGameFolder(const GameFolders& folders, std::string* failure) {
    auto fail = [&](const std::string& why) {
        if (failure) *failure = "cannot use the game folder " + folders.current + ": " + why;
        return std::string();
    };
    std::error_code error;
    fs::create_directories(folders.current, error);
    if (error) return fail(error.message());
    SetDataFolders(folders.data);
    if (chdir(folders.current.c_str()) != 0) return fail(std::strerror(errno));
    // "Records" is written here.
    if (!Writable(".")) return fail(std::strerror(errno));
    return folders.current;
}

std::string UserGameFolder() { return (UserDataHome() / GameFolderName).string(); }

std::string UserStateFolder() { return (UserHome("XDG_STATE_HOME", "state") / GameFolderName).string(); }

std::string EnterGameFolder(std::string* failure) {
    return EnterGameFolder(ChooseGameFolders(ExecutableFolder()), failure);
}
