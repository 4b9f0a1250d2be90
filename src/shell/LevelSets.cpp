#include "shell/LevelSets.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <system_error>

#include "levels/LevelSet.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "shell/GameFolders.h"
#include "platform/TextFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* UserSetsFolderName = "levels";
constexpr const char* InstalledSetsFolderName = "sets";
// The compiled files and the table of set "castles" lie in "castles.play/" beside the sets.
constexpr const char* PlayFolderSuffix = ".play";

std::string chosenId = BuiltinLevelSetName;
std::string chosenPath;   // "" for the game's own levels

void Say(const std::string& line) { std::fprintf(stderr, "brickfall: %s\n", line.c_str()); }

bool IsSetFile(const fs::path& path) {
    std::error_code error;
    return path.extension() == lv::kSetFileSuffix && fs::is_regular_file(path, error);
}

std::vector<fs::path> SetFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (IsSetFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> InstalledSetFolders() {
    std::vector<fs::path> folders;
    for (const std::string& data : ChooseGameFolders(ExecutableFolder()).data)
        folders.push_back(fs::path(data) / InstalledSetsFolderName);
    folders.push_back(fs::path(ExecutableFolder()) / InstalledSetsFolderName);
    return folders;
}

bool ReadSetText(const std::string& path, std::string& text, std::string& error) {
    bool exists = false;
    if (!ReadTextFile(path, off_t(lv::kMaxSetFileBytes), text, exists, error)) return false;
    if (!exists) error = "no such file";
    return exists;
}

// The set's name line, or its file's name when the file cannot be read.
std::string NameOf(const fs::path& path) {
    std::string text, error;
    if (ReadSetText(path.string(), text, error)) {
        try {
            return lv::ParseLevelSet(text, path.filename().string()).name;
        } catch (const std::exception&) {
            // Listed all the same: choosing it names its fault.
        }
    }
    return path.stem().string();
}

bool SameWord(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string PlayFolder(const std::string& id) { return UserLevelSetFolder() + "/" + id + PlayFolderSuffix; }

// The list and level files of `set`, written as the game's own generator writes them.
bool WritePlayFiles(const lv::LevelSet& set, const std::string& folder, std::string& error) {
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        return WriteTextFileAtomically(folder + "/" + name, std::string(bytes.begin(), bytes.end()), error);
    };
    if (!MakeFolders(folder)) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!write("levels", lv::EncodeLevelList(set.levels))) return false;
    for (size_t i = 0; i < set.levels.size(); ++i)
        if (!write("level" + std::to_string(i + 1), lv::EncodeLevelFile(set.levels[i]))) return false;
    return true;
}

}  // namespace

int LevelCountOf(int levels) {
    constexpr int OwnLevels = 13;
    return (levels > 0 ? levels : OwnLevels) + 1;
}

std::string UserLevelSetFolder() { return UserGameFolder() + "/" + UserSetsFolderName; }

std::vector<LevelSetEntry> AvailableLevelSets() {
    std::vector<LevelSetEntry> sets{{BuiltinLevelSetName, BuiltinLevelSetName, ""}};
    std::vector<fs::path> folders{UserLevelSetFolder()};
    for (const fs::path& f : InstalledSetFolders()) folders.push_back(f);
    for (const fs::path& folder : folders) {
        for (const fs::path& file : SetFilesIn(folder)) {
            const std::string id = file.stem().string();
            const bool known = std::any_of(sets.begin(), sets.end(), [&](const LevelSetEntry& s) { return s.id == id; });
            if (!known) sets.push_back({id, NameOf(file), file.string()});
        }
    }
    return sets;
}

std::string LevelSetArgument(const std::string& nameOrFile) {
    if (nameOrFile.find('/') == std::string::npos && !IsSetFile(nameOrFile)) return nameOrFile;
    std::error_code error;
    const fs::path absolute = fs::absolute(nameOrFile, error);
    return error ? nameOrFile : absolute.string();
}

std::string ChooseLevelSet(const std::string& nameOrFile) {
    chosenId = BuiltinLevelSetName;
    chosenPath.clear();
    if (nameOrFile.empty() || SameWord(nameOrFile, BuiltinLevelSetName)) return chosenId;
    if (nameOrFile.find('/') != std::string::npos || IsSetFile(nameOrFile)) {
        chosenPath = LevelSetArgument(nameOrFile);
        chosenId = fs::path(nameOrFile).stem().string();
        return chosenId;
    }
    for (const LevelSetEntry& set : AvailableLevelSets()) {
        if (set.path.empty() || !(SameWord(set.id, nameOrFile) || SameWord(set.name, nameOrFile))) continue;
        chosenId = set.id;
        chosenPath = set.path;
        return chosenId;
    }
    Say("no level set '" + nameOrFile + "' in " + UserLevelSetFolder() + ": the game's own levels are played");
    return "";
}

const std::string& ChosenLevelSet() { return chosenId; }

std::string LevelSetFileToEdit() {
    constexpr const char* NewSetName = "my-levels";
    return chosenPath.empty() ? UserLevelSetFolder() + "/" + NewSetName + lv::kSetFileSuffix : chosenPath;
}

int PrepareLevelSetText(const std::string& text, const std::string& file, const std::string& id, std::string& fault) {
    SetLevelSetFolder("");
    try {
        const lv::LevelSet set = lv::CompileLevelSet(text, file);
        const std::string folder = PlayFolder(id);
        std::string error;
        if (!WritePlayFiles(set, folder, error)) throw std::runtime_error("cannot write " + folder + ": " + error);
        SetLevelSetFolder(folder);
        return int(set.levels.size());
    } catch (const std::exception& e) {
        fault = std::string("The level set cannot be played; the game plays its own levels. ") + e.what();
        Say(fault);
        return 0;
    }
}

int PrepareChosenLevelSet(std::string& fault) {
    SetLevelSetFolder("");
    if (chosenPath.empty()) return 0;
    std::string text, error;
    if (!ReadSetText(chosenPath, text, error)) {
        fault = "The level set cannot be played; the game plays its own levels. " + chosenPath + ": " + error;
        Say(fault);
        return 0;
    }
    return PrepareLevelSetText(text, chosenPath, chosenId, fault);
}
