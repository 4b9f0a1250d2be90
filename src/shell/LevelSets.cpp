#include "shell/LevelSets.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include "lang/Language.h"
#include "lang/SetFaultTexts.h"
#include "levels/LevelSet.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/TextFiles.h"
#include "shell/GameFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* UserSetsFolderName = "levels";
constexpr const char* InstalledSetsFolderName = "sets";
// The compiled files and the table of set "castles" lie in "castles-<hash>.play/" beside the sets.
constexpr const char* PlayFolderSuffix = ".play";
constexpr const char* RecordsName = "Records";
constexpr size_t MaxRecordsBytes = 1 << 16;   // the table is 400 bytes
const TextKey CannotPlay{"levels.cannot_play", "Набор уровней не играется: игра идёт на своих уровнях."};
const TextKey MissingFile{"levels.missing", "нет такого файла"};
const TextKey UnreadableFile{"levels.unreadable", "файл не читается"};
const TextKey UnwritableFile{"levels.unwritable", "не удалось записать"};

std::string chosenId = BuiltinLevelSetName;
std::string chosenPath;   // "" for the game's own levels

void Say(const std::string& line) { std::fprintf(stderr, "brickfall: %s\n", line.c_str()); }

bool IsSetFile(const fs::path& path) {
    std::error_code error;
    return path.extension() == lv::kSetFileSuffix && fs::is_regular_file(path, error);
}

bool HasSetSuffix(const std::string& name) { return fs::path(name).extension() == lv::kSetFileSuffix; }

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

// The player's folder first, then the installed ones.
std::vector<fs::path> SetFolders() {
    std::vector<fs::path> folders{UserLevelSetFolder()};
    for (const fs::path& f : InstalledSetFolders()) folders.push_back(f);
    return folders;
}

// The set file's text; false with `error` naming the file and why, in the player's words.
bool ReadSetText(const std::string& path, std::string& text, std::string& error) {
    bool exists = false;
    std::string why;
    const bool read = ReadTextFile(path, off_t(lv::kMaxSetFileBytes), text, exists, why);
    if (read && exists) return true;
    error = path + ": " + (read ? PlayerText(MissingFile) : PlayerText(UnreadableFile) + " (" + why + ")");
    return false;
}

// What the player reads when the set cannot be played, also on stderr.
void CannotPlayBecause(const std::string& why, std::string& fault) {
    fault = PlayerText(CannotPlay) + " " + why;
    Say(fault);
}

// The path with its links and its "." and ".." resolved, so one file has one name.
std::string SameFileName(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path : canonical.string();
}

// FNV-1a, 64 bits: stable from run to run and machine to machine, as a folder's name must be.
uint64_t PathHash(const std::string& text) {
    constexpr uint64_t Offset = 14695981039346656037ull;
    constexpr uint64_t Prime = 1099511628211ull;
    uint64_t hash = Offset;
    for (unsigned char c : text) hash = (hash ^ c) * Prime;
    return hash;
}

std::string PlayFolderName(const std::string& path) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(PathHash(SameFileName(path))));
    return fs::path(path).stem().string() + "-" + hex;
}

// A set as the menu and the choice know it: its name and, when `compile`, its first fault.
LevelSetEntry EntryOf(const fs::path& file, bool compile) {
    LevelSetEntry set{file.stem().string(), file.stem().string(), file.string(), "", "", "", 0};
    std::string text;
    if (!ReadSetText(set.path, text, set.fault)) return set;
    try {
        const lv::LevelSet read = lv::ParseLevelSet(text, set.path);
        set.name = read.name;
        set.author = read.author;
        set.difficulty = read.difficulty;
        if (compile) lv::CompileLevelSet(text, set.path);
    } catch (const std::exception& e) {
        set.fault = SetFaultText(e);
    }
    return set;
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Where two sets (or a set and the game's own) share a name, each set says its file's name;
// where that is shared too, its path.
void LabelSets(std::vector<LevelSetEntry>& sets) {
    std::map<std::string, int> names, namesAndFiles;
    auto fileName = [](const LevelSetEntry& s) { return fs::path(s.path).filename().string(); };
    for (const LevelSetEntry& s : sets) {
        ++names[Lower(s.name)];
        ++namesAndFiles[Lower(s.name) + "/" + fileName(s)];
    }
    for (LevelSetEntry& s : sets) {
        s.label = s.name;
        if (s.path.empty() || names[Lower(s.name)] < 2) continue;
        s.label += " (" + (namesAndFiles[Lower(s.name) + "/" + fileName(s)] < 2 ? fileName(s) : s.path) + ")";
    }
}

// The game's own levels first, then every set file of the sets' folders.
std::vector<LevelSetEntry> ListedSets(bool compile) {
    std::vector<LevelSetEntry> sets{{BuiltinLevelSetName, BuiltinLevelSetName, "", "", "", "", 0}};
    for (const fs::path& folder : SetFolders())
        for (const fs::path& file : SetFilesIn(folder)) sets.push_back(EntryOf(file, compile));
    LabelSets(sets);
    return sets;
}

bool SameWord(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string PlayFolderPath(const std::string& folderName) {
    return UserLevelSetFolder() + "/" + folderName + PlayFolderSuffix;
}

// The first set file of that name in the sets' folders, "" when none.
std::string SetFileNamed(const std::string& fileName) {
    for (const fs::path& folder : SetFolders())
        if (IsSetFile(folder / fileName)) return (folder / fileName).string();
    return "";
}

// The file of the set a name or an id finds, the first in the menu's order; "" when none.
std::string FindSet(const std::string& nameOrId) {
    for (const LevelSetEntry& set : ListedSets(false))
        if (!set.path.empty() && (SameWord(set.id, nameOrId) || SameWord(set.name, nameOrId))) return set.path;
    return "";
}

bool SameFile(const std::string& a, const std::string& b) { return !a.empty() && SameFileName(a) == SameFileName(b); }

// What names the chosen file again: its id, its file's name, or its path.
std::string NameAgain(const std::string& path) {
    const std::string id = fs::path(path).stem().string();
    const std::string fileName = fs::path(path).filename().string();
    if (!SameWord(id, BuiltinLevelSetName)) {
        if (SameFile(FindSet(id), path)) return id;
    }
    return SameFile(SetFileNamed(fileName), path) ? fileName : path;
}

// The set file whose table an earlier version kept in "<id>.play": the one its menu listed
// under that id, the first of that file name in the sets' folders.
std::string EarlierPlayFolderOf(const std::string& path) {
    const fs::path file(path);
    return SameFile(SetFileNamed(file.filename().string()), path) ? file.stem().string() + PlayFolderSuffix : "";
}

// The folder `name` beside the sets when it is there and is no link; -1 otherwise.
int OpenFolderThere(const std::string& name) {
    const int parent = open(UserLevelSetFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return -1;
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(parent);
    return fd;
}

// The table an earlier version kept for the set in its old folder comes along once, into a
// new folder that has none; the old folder stays as it was.
void TakeEarlierTable(int folderFd, const std::string& folder, const std::string& earlier) {
    FileText mine;
    std::string error;
    if (earlier.empty() || !ReadFileInFolder(folderFd, RecordsName, MaxRecordsBytes, mine, error) || mine.exists) return;
    const int earlierFd = OpenFolderThere(earlier);
    if (earlierFd < 0) return;
    FileText table;
    const bool read = ReadFileInFolder(earlierFd, RecordsName, MaxRecordsBytes, table, error);
    close(earlierFd);
    if (!read || !table.exists || table.cut) return;
    if (WriteFileInFolder(folderFd, RecordsName, table.text, error))
        Say("the high-score table of " + UserLevelSetFolder() + "/" + earlier + " is kept in " + folder);
}

// The list and level files of `set` in the folder, written as the game's own generator writes
// them; a link found in the folder, or as the folder, is named and removed, never written
// through.
void WritePlayFiles(const lv::LevelSet& set, const std::string& folderName, const std::string& earlier) {
    const std::string folder = PlayFolderPath(folderName);
    std::string error, link;
    const int fd = OpenOwnFolder(UserLevelSetFolder(), folderName + PlayFolderSuffix, link, error);
    if (!link.empty()) Say(folder + " was a link to " + link + "; it is now a folder of the game's own");
    if (fd < 0) throw std::runtime_error(PlayerText(UnwritableFile) + " " + folder + ": " + error);
    for (const std::string& name : RemoveLinksIn(fd)) Say(folder + "/" + name + " was a link; it is removed");
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (WriteFileInFolder(fd, name, std::string(bytes.begin(), bytes.end()), error)) return;
        close(fd);
        throw std::runtime_error(PlayerText(UnwritableFile) + " " + folder + "/" + name + ": " + error);
    };
    write("levels", lv::EncodeLevelList(set.levels));
    for (size_t i = 0; i < set.levels.size(); ++i) write("level" + std::to_string(i + 1), lv::EncodeLevelFile(set.levels[i]));
    TakeEarlierTable(fd, folder, earlier);
    close(fd);
}

int CompileInto(const std::string& text, const std::string& file, const std::string& folderName,
                const std::string& earlier, std::string& fault) {
    SetLevelSetFolder("");
    try {
        const lv::LevelSet set = lv::CompileLevelSet(text, file);
        WritePlayFiles(set, folderName, earlier);
        SetLevelSetFolder(PlayFolderPath(folderName));
        return int(set.levels.size());
    } catch (const std::exception& e) {
        CannotPlayBecause(SetFaultText(e), fault);
        return 0;
    }
}

}  // namespace

int LevelCountOf(int levels) {
    constexpr int OwnLevels = 13;
    return (levels > 0 ? levels : OwnLevels) + 1;
}

std::string UserLevelSetFolder() { return UserGameFolder() + "/" + UserSetsFolderName; }

std::vector<LevelSetEntry> AvailableLevelSets() { return ListedSets(true); }

void RereadLevelSet(LevelSetEntry& set) {
    const LevelSetEntry now = EntryOf(set.path, true);
    set.author = now.author;
    set.difficulty = now.difficulty;
    set.fault = now.fault;
}

std::string LevelSetPlayFolder(const std::string& path) { return PlayFolderPath(PlayFolderName(path)); }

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
    std::string path;
    // A bare file name is the player's before one in the game's folder (the game's own levels
    // lie there as "brickfall.levels"); one where the program started came made absolute.
    if (nameOrFile.find('/') != std::string::npos)
        path = LevelSetArgument(nameOrFile);
    else if (HasSetSuffix(nameOrFile))
        path = SetFileNamed(nameOrFile);
    else
        path = FindSet(nameOrFile);
    if (path.empty() && IsSetFile(nameOrFile)) path = LevelSetArgument(nameOrFile);
    if (path.empty()) {
        Say("no level set '" + nameOrFile + "' in " + UserLevelSetFolder() + ": the game's own levels are played");
        return "";
    }
    chosenPath = path;
    chosenId = fs::path(path).stem().string();
    return NameAgain(path);
}

const std::string& ChosenLevelSet() { return chosenId; }

bool IsChosenLevelSet(const LevelSetEntry& set) {
    return set.path.empty() ? chosenPath.empty() : SameFile(chosenPath, set.path);
}

std::string LevelSetFileToEdit() {
    constexpr const char* NewSetName = "my-levels";
    return chosenPath.empty() ? UserLevelSetFolder() + "/" + NewSetName + lv::kSetFileSuffix : chosenPath;
}

int PrepareLevelSetText(const std::string& text, const std::string& file, const std::string& folderName,
                        std::string& fault) {
    return CompileInto(text, file, folderName, "", fault);
}

int PrepareChosenLevelSet(std::string& fault) {
    SetLevelSetFolder("");
    if (chosenPath.empty()) return 0;
    std::string text, error;
    if (!ReadSetText(chosenPath, text, error)) {
        CannotPlayBecause(error, fault);
        return 0;
    }
    return CompileInto(text, chosenPath, PlayFolderName(chosenPath), EarlierPlayFolderOf(chosenPath), fault);
}
