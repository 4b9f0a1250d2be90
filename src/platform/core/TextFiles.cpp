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
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& namePrefix, const std::string& keep) {
    DIR* dir = opendir(FolderOrCurrent(folder).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != namePrefix.size() + 6 || name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
        const std::string path = InFolder(folder, name);
        if (path != keep) unlink(path.c_str());
    }
    closedir(dir);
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
    const std::string prefix = "." + base + ".";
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

bool ReadTextFileHead(const std::string& path, size_t maxBytes, FileText& file, std::string& error) {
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
