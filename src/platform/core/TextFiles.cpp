// Whole text files: read with a size limit, and written atomically.
#include "platform/TextFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {
std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
std::string FolderOrCurrent(const std::string& folder) { return folder.empty() ? "." : folder; }

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A write killed before its rename leaves its temporary file behind: the next finished write
// clears them away, and nothing else.
void RemoveLeftoverTemporariesAt(int folderFd, const std::string& namePrefix, const std::string& keepName) {
    const int listFd = dup(folderFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) close(listFd);
        return;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != namePrefix.size() + 6 || name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
        if (name != keepName) unlinkat(folderFd, name.c_str(), 0);
    }
    closedir(dir);
}

void RemoveLeftoverTemporaries(const std::string& folder, const std::string& namePrefix, const std::string& keep) {
    const int folderFd = open(FolderOrCurrent(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    RemoveLeftoverTemporariesAt(folderFd, namePrefix, keep.substr(keep.rfind('/') + 1));
    close(folderFd);
}

// The prefix of a write's temporary beside `base`.
std::string TemporaryPrefixOf(const std::string& base) { return "." + base + "."; }

// A new file "<namePrefix>XXXXXX" in the folder, made there (O_EXCL, O_NOFOLLOW) and nowhere else.
int MakeTemporaryFileAt(int folderFd, const std::string& namePrefix, std::string& name) {
    constexpr int Attempts = 100;
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, sizeof Letters - 2);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = namePrefix;
        for (int i = 0; i < 6; ++i) name += Letters[letter(random)];
        const int fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool Failed(std::string& error, int err) {
    error = std::strerror(err ? err : EIO);
    return false;
}
}  // namespace

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool MakeTemporaryFile(const std::string& folder, const std::string& namePrefix, mode_t mode, int& fd,
                       std::string& path) {
    path = InFolder(folder, namePrefix + "XXXXXX");
    fd = mkstemp(path.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; the file gets the mode asked for.
    fchmod(fd, mode);
    return true;
}

bool PutTemporaryInPlace(const std::string& path, const std::string& target, const std::string& folder,
                         const std::string& namePrefix) {
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        const int err = errno;
        unlink(path.c_str());
        errno = err;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = open(FolderOrCurrent(folder).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    RemoveLeftoverTemporaries(folder, namePrefix, path);
    return true;
}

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

// The new text goes to a temporary file in the target's folder, reaches the disk, and then takes
// the target's name in one step. A settings file that is a link is written where it points; the
// folders on the way are made only for the settings path itself, never for a link's target.
bool WriteTextFileAtomically(const std::string& path, const std::string& text, std::string& error) {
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
    const std::string prefix = TemporaryPrefixOf(base);
    // The file keeps the mode it had; a new one gets the usual permissions.
    struct stat st{};
    const mode_t mode = stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : NewFileMode();
    int fd = -1;
    std::string temp;
    if (!MakeTemporaryFile(folder, prefix, mode, fd, temp)) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        error = std::strerror(err ? err : EIO);
        return false;
    }
    if (!PutTemporaryInPlace(temp, target, folder, prefix)) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

namespace {
// The head of the open file `fd` (closed here), as ReadTextFileHead reads it.
bool ReadOpenedFileHead(int fd, size_t maxBytes, FileText& file, std::string& error) {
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
    while (text.size() <= maxBytes) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - text.size()));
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
    if (text.size() > maxBytes) {
        // A line cut in two could read as another value ("music_volume = 12" of 1200).
        const size_t lastNewline = text.rfind('\n', maxBytes - 1);
        text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
        file.cut = true;
    }
    return true;
}

bool OpenedOrMissing(int fd, size_t maxBytes, FileText& file, std::string& error) {
    if (fd >= 0) return ReadOpenedFileHead(fd, maxBytes, file, error);
    if (errno == ENOENT) return true;
    file.exists = true;
    error = std::strerror(errno);
    return false;
}
}  // namespace

bool ReadTextFileHead(const std::string& path, size_t maxBytes, FileText& file, std::string& error) {
    return OpenedOrMissing(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), maxBytes, file, error);
}

bool ReadFileInFolder(int folderFd, const std::string& name, size_t maxBytes, FileText& file, std::string& error) {
    const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) {
        file.exists = true;
        error = "it is a link";
        return false;
    }
    return OpenedOrMissing(fd, maxBytes, file, error);
}

bool ReadTextFile(const std::string& path, off_t maxBytes, std::string& text, bool& exists, std::string& error) {
    FileText file;
    const bool read = ReadTextFileHead(path, size_t(maxBytes), file, error);
    exists = file.exists;
    if (!read) return false;
    if (file.cut) {
        error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    text = std::move(file.text);
    return true;
}

int OpenOwnFolder(const std::string& parent, const std::string& name, std::string& replacedLink, std::string& error) {
    replacedLink.clear();
    const int parentFd = MakeFolders(parent) ? open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (parentFd < 0) {
        Failed(error, errno);
        return -1;
    }
    int fd = -1;
    // A link found is removed, then nothing is found, then a new folder made is opened.
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts && fd < 0; ++attempt) {
        fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) break;
        struct stat st{};
        if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || (mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST)) break;
        } else if (S_ISLNK(st.st_mode)) {
            std::string to(PATH_MAX, '\0');
            const ssize_t n = readlinkat(parentFd, name.c_str(), to.data(), to.size());
            replacedLink = n > 0 ? to.substr(0, size_t(n)) : "?";
            if (unlinkat(parentFd, name.c_str(), 0) != 0) break;
        } else {
            errno = ENOTDIR;
            break;
        }
    }
    const int err = errno;
    close(parentFd);
    if (fd < 0) Failed(error, err);
    return fd;
}

std::vector<std::string> RemoveLinksIn(int folderFd) {
    std::vector<std::string> removed;
    const int listFd = dup(folderFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) close(listFd);
        return removed;
    }
    while (dirent* entry = readdir(dir)) {
        struct stat st{};
        if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
            unlinkat(folderFd, entry->d_name, 0) == 0)
            removed.push_back(entry->d_name);
    }
    closedir(dir);
    return removed;
}

bool WriteFileInFolder(int folderFd, const std::string& name, const std::string& text, std::string& error) {
    const std::string prefix = TemporaryPrefixOf(name);
    std::string temp;
    const int fd = MakeTemporaryFileAt(folderFd, prefix, temp);
    if (fd < 0) return Failed(error, errno);
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    const int err = errno;
    ok = close(fd) == 0 && ok;
    // The rename replaces whatever has the name, a link too, and follows nothing.
    if (!ok || renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0) {
        const int failure = ok ? errno : err;
        unlinkat(folderFd, temp.c_str(), 0);
        return Failed(error, failure);
    }
    fsync(folderFd);
    RemoveLeftoverTemporariesAt(folderFd, prefix, temp);
    return true;
}
