// Typed files of fixed-size little-endian records with the run-time library's input/output
// errors; every name is looked up without regard to case, the language's folder first.
#include "platform/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "platform/Exceptions.h"
#include "platform/TextFiles.h"

namespace {
std::vector<std::string> dataFolders;
std::string languageFolder;
std::string levelSetFolder;

struct SplitName {
    std::string folder;   // "" for the current directory
    std::string base;
};

SplitName Split(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {"", name};
    return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

bool IsRegularFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `folder` whose name equals `base` without regard to case ("" when none); an
// exact match wins over the others.
std::string MatchInFolder(const std::string& folder, const std::string& base) {
    if (base.empty()) return "";
    if (IsRegularFile(folder + base)) return folder + base;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, base.c_str()) == 0 && IsRegularFile(folder + entry->d_name)) {
            found = folder + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

int IoErrorFromErrno(int err, int otherwise) {
    switch (err) {
        case ENOENT: return IoError::FileNotFound;
        case ENOTDIR: return IoError::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return IoError::AccessDenied;
        default: return otherwise;
    }
}
}  // namespace

namespace {
std::string AsPrefix(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// `name` in the current directory, then in each data folder ("" when nowhere).
std::string FindInDataFolders(const std::string& name) {
    SplitName parts = Split(name);
    if (std::string here = MatchInFolder(parts.folder, parts.base); !here.empty()) return here;
    if (name.empty() || name[0] == '/') return "";
    for (const std::string& folder : dataFolders) {
        SplitName inFolder = Split(AsPrefix(folder) + name);
        if (std::string there = MatchInFolder(inFolder.folder, inFolder.base); !there.empty()) return there;
    }
    return "";
}
}  // namespace

namespace {
// "levels", "level" + digits, "records" or "records-" + a difficulty's letters, in any case.
bool IsLevelSetName(const std::string& name) {
    if (strcasecmp(name.c_str(), "levels") == 0 || strcasecmp(name.c_str(), "records") == 0) return true;
    constexpr size_t OtherTable = sizeof "records-" - 1;
    if (name.size() > OtherTable && strncasecmp(name.c_str(), "records-", OtherTable) == 0)
        return name.find_first_not_of("abcdefghijklmnopqrstuvwxyz", OtherTable) == std::string::npos;
    if (name.size() <= 5 || strncasecmp(name.c_str(), "level", 5) != 0) return false;
    return name.find_first_not_of("0123456789", 5) == std::string::npos;
}

// `name` in the level-set folder when it is one of the set's files, else `name` itself.
std::string InLevelSet(const std::string& name) {
    if (levelSetFolder.empty() || !IsLevelSetName(name)) return name;
    return AsPrefix(levelSetFolder) + name;
}

// How a language's file of each kind is checked before it stands in for the game's own.
std::map<std::string, LanguageFileCheck>& Checks() {
    static std::map<std::string, LanguageFileCheck> checks;
    return checks;
}

// A checked file, known by its size and time: one that changes is checked again.
struct Checked {
    off_t size;
    struct timespec modified;
    bool usable;
};
std::map<std::string, Checked>& Known() {
    static std::map<std::string, Checked> known;
    return known;
}

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
    std::string extension = name.substr(dot);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

void SayFallback(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "brickfall: cannot use %s (%s); the Russian file is used instead\n", path.c_str(), why.c_str());
}

// A language's file that its kind's check refuses is named once, then passed over.
bool Usable(const std::string& path) {
    auto check = Checks().find(LowerExtension(path));
    struct stat st{};
    if (check == Checks().end() || stat(path.c_str(), &st) != 0) return true;
    auto known = Known().find(path);
    if (known != Known().end() && known->second.size == st.st_size &&
        known->second.modified.tv_sec == st.st_mtim.tv_sec && known->second.modified.tv_nsec == st.st_mtim.tv_nsec)
        return known->second.usable;
    std::string why;
    const bool usable = check->second(path, why);
    if (!usable) SayFallback(path, why);
    Known()[path] = Checked{st.st_size, st.st_mtim, usable};
    return usable;
}
}  // namespace

namespace {
std::string Resolve(const std::string& name, bool checked) {
    if (const std::string own = InLevelSet(name); own != name) {
        const SplitName parts = Split(own);
        const std::string found = MatchInFolder(parts.folder, parts.base);
        return found.empty() ? own : found;
    }
    if (!languageFolder.empty() && !name.empty() && name[0] != '/')
        if (std::string own = FindInDataFolders(AsPrefix(languageFolder) + name);
            !own.empty() && (!checked || Usable(own)))
            return own;
    if (std::string found = FindInDataFolders(name); !found.empty()) return found;
    return name;
}
}  // namespace

std::string ResolveFileName(const std::string& name) { return Resolve(name, false); }

std::string ResolveDataFileName(const std::string& name) { return Resolve(name, true); }

void SetLanguageFileCheck(const std::string& extension, LanguageFileCheck check) {
    if (check)
        Checks()[LowerExtension(extension)] = check;
    else
        Checks().erase(LowerExtension(extension));
    Known().clear();
}

bool IsLanguageFile(const std::string& path) {
    if (languageFolder.empty()) return false;
    const std::string folder = Split(path).folder;
    const std::string own = AsPrefix(languageFolder);
    return folder == own || folder.ends_with("/" + own);
}

void RefuseLanguageFile(const std::string& path, const std::string& why) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) st = {};
    auto known = Known().find(path);
    if (known != Known().end() && !known->second.usable) return;
    SayFallback(path, why);
    Known()[path] = Checked{st.st_size, st.st_mtim, false};
}

bool FileExists(const std::string& name) { return IsRegularFile(ResolveFileName(name)); }

void SetDataFolders(const std::vector<std::string>& folders) { dataFolders = folders; }

void SetLanguageFolder(const std::string& folder) { languageFolder = folder; }

void SetLevelSetFolder(const std::string& folder) { levelSetFolder = folder; }

// ---- typed files ----

TTypedFile::TTypedFile(size_t recordSize) : recordSize_(recordSize) {}

TTypedFile::~TTypedFile() { Drop(); }

// The temporary file of a write: ".Records.brickfall-save-" and six random characters, a name
// that only this program makes.
static std::string TemporaryPrefix(const std::string& base) { return "." + base + ".brickfall-save-"; }

void TTypedFile::Assign(const std::string& name) {
    if (file_) Close();
    name_ = InLevelSet(name);
    assigned_ = true;
}

void TTypedFile::Reset() {
    if (!assigned_) throw EInOutError(IoError::FileNotAssigned, name_);
    if (file_) Close();
    file_ = std::fopen(ResolveFileName(name_).c_str(), "rb");
    if (!file_) throw EInOutError(IoErrorFromErrno(errno, IoError::FileNotFound), name_);
    writing_ = false;
}

// The new contents go to a temporary file beside the target; Close puts it in place.
void TTypedFile::Rewrite() {
    if (!assigned_) throw EInOutError(IoError::FileNotAssigned, name_);
    if (file_) Close();
    SplitName parts = Split(name_);
    std::string existing = MatchInFolder(parts.folder, parts.base);
    writeTarget_ = existing.empty() ? name_ : existing;
    int fd = -1;
    std::string temp;
    if (!MakeTemporaryFile(parts.folder, TemporaryPrefix(parts.base), NewFileMode(), fd, temp))
        throw EInOutError(IoErrorFromErrno(errno, IoError::DiskWrite), name_);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(temp.c_str());
        throw EInOutError(IoError::DiskWrite, name_);
    }
    tempPath_ = temp;
    writing_ = true;
}

void TTypedFile::Read(void* record) {
    if (!file_) throw EInOutError(IoError::FileNotOpen, name_);
    if (writing_) throw EInOutError(IoError::NotOpenForInput, name_);
    if (std::fread(record, 1, recordSize_, file_) != recordSize_) throw EInOutError(IoError::ReadBeyondEnd, name_);
}

void TTypedFile::Write(const void* record) {
    if (!file_) throw EInOutError(IoError::FileNotOpen, name_);
    if (!writing_) throw EInOutError(IoError::NotOpenForOutput, name_);
    if (std::fwrite(record, 1, recordSize_, file_) != recordSize_ || std::fflush(file_) != 0) {
        writeFailed_ = true;
        throw EInOutError(IoError::DiskWrite, name_);
    }
}

// A write that failed leaves the old file as it was.
void TTypedFile::Close() {
    if (!file_) throw EInOutError(IoError::FileNotOpen, name_);
    if (!writing_) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    writing_ = false;
    const bool failedBefore = writeFailed_;
    writeFailed_ = false;
    if (!ok || failedBefore) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
        if (failedBefore) return;   // already reported by Write
        throw EInOutError(IoError::DiskWrite, name_);
    }
    const SplitName parts = Split(name_);
    const bool placed = PutTemporaryInPlace(tempPath_, writeTarget_, parts.folder, TemporaryPrefix(parts.base));
    const int err = errno;
    tempPath_.clear();
    if (!placed) throw EInOutError(IoErrorFromErrno(err, IoError::DiskWrite), name_);
}

// Closes without raising; an unfinished write is thrown away.
void TTypedFile::Drop() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (writing_ && !tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
    writing_ = false;
    writeFailed_ = false;
}

// ---- read stream ----

TFileStream::TFileStream(const std::string& name) {
    file_ = std::fopen(ResolveDataFileName(name).c_str(), "rb");
    if (!file_) throw EFOpenError("Cannot open file " + name);
}

TFileStream::~TFileStream() {
    if (file_) std::fclose(file_);
}

size_t TFileStream::Read(void* buffer, size_t count) {
    if (!file_ || !buffer) return 0;
    return std::fread(buffer, 1, count, file_);
}
