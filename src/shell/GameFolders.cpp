#include "shell/GameFolders.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// One file every data set has: its presence tells a folder of game data.
constexpr const char* DataMarker = "super.bmp";
constexpr const char* InstalledDataFolder = "../../share/brickfall";

bool HoldsGameData(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.size() != std::string(DataMarker).size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(name[i])) == DataMarker[i];
        if (same) return true;
    }
    return false;
}

fs::path PerUserFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "brickfall";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && home[0] != '\0' ? home : "/tmp") / ".local" / "share" / "brickfall";
}

}  // namespace

std::string EnterGameFolder() {
    const fs::path program = ExecutableFolder();
    fs::path current = program;
    if (HoldsGameData(program) && access(program.c_str(), W_OK) == 0) {
        SetDataFolders({});
    } else {
        const fs::path data = HoldsGameData(program) ? program : fs::weakly_canonical(program / InstalledDataFolder);
        current = PerUserFolder();
        std::error_code error;
        fs::create_directories(current, error);
        SetDataFolders({data.string()});
    }
    if (chdir(current.c_str()) != 0) std::perror(current.c_str());
    return current.string();
}
