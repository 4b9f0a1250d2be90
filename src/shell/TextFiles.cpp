// Whole text files: read with a size limit, and written atomically.
#include "shell/TextFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The part before the last slash: "a/b.txt" gives "a", a bare "b.txt" gives "." and "/b.txt" gives
// "/". Applying it again to "." or "/" gives the same text, which is what ends the recursion in
// MakeFolders.
std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A write killed before its rename leaves its temporary file behind: the next finished write
// clears them away.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& base, const std::string& keep) {
    const std::string prefix = "." + base + ".";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // mkstemp fills in exactly six characters, so only names of that length are taken: for
        // "a.cfg" the prefix ".a.cfg." has 7 characters and a leftover 13.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = folder + "/" + name;
        if (path != keep) unlink(path.c_str());
    }
    closedir(dir);
}

// A short write moves `done` on and the loop sends the rest; an interrupted one is repeated. Zero
// bytes written counts as failure, so the loop cannot spin.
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

}  // namespace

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
    // EEXIST is success because another process may have made the folder since the stat. On
    // failure errno is left for the caller's message.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string target = path;
    char resolved[PATH_MAX];
    // Resolved first, because rename would replace the link itself. For a file not there yet
    // realpath fails and the path stays as given.
    if (realpath(path.c_str(), resolved)) target = resolved;
    const std::string folder = Folder(target);
    if (!MakeFolders(folder)) {
        error = std::strerror(errno);
        return false;
    }
    const std::string base = target.substr(target.rfind('/') + 1);
    // The same folder means the same file system, which rename needs.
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
        // umask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644, where mkstemp alone would leave 0600.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // Kept before close, which may change errno.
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

bool ReadTextFile(const std::string& path, off_t maxBytes, std::string& text, bool& exists, std::string& error) {
    exists = false;
    // Without O_NONBLOCK, opening a fifo that has no writer would hang here; this way it opens and
    // is refused below.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        exists = true;
        error = std::strerror(errno);
        return false;
    }
    exists = true;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(fd);
        return false;
    }
    if (st.st_size > maxBytes) {
        error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        close(fd);
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        // Checked again while reading, since the file may grow after fstat. Exactly `maxBytes` is
        // still accepted.
        if (text.size() > size_t(maxBytes)) {
            error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

