// Whole text files of the player's (settings, level sets): read with a size limit, and written
// through a temporary file beside the target, fsync, a rename and an fsync of the folder, so a
// crash or a kill mid-write leaves the old file or the new one.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// The two steps every file of the player's is written with (the records, the compiled levels, the
// settings, the sets): MakeTemporaryFile opens a new file named `namePrefix` and six random
// characters in `folder` ("" or "." for the current one) with `mode`; once its bytes are written
// and synced and it is closed, PutTemporaryInPlace gives it the target's name in one step, syncs
// the folder, and clears the temporaries of the same prefix that killed writes left behind.
// Both answer false with errno set; a temporary that could not be put in place is removed.
bool MakeTemporaryFile(const std::string& folder, const std::string& namePrefix, mode_t mode, int& fd,
                       std::string& path);
bool PutTemporaryInPlace(const std::string& path, const std::string& target, const std::string& folder,
                         const std::string& namePrefix);
// The mode of a new file of the player's: 0666 less the umask.
mode_t NewFileMode();

// Makes every missing folder of `folder`; the XDG folders are private to their user.
bool MakeFolders(const std::string& folder);

// What a read of a file's head found.
struct FileText {
    bool exists = false;
    bool cut = false;   // longer than the bytes asked for: `text` is its whole lines within them
    std::string text;
};
// Reads the file's first `maxBytes` (whole lines only when it is longer); false with `error` set
// when it is there but cannot be read.
bool ReadTextFileHead(const std::string& path, size_t maxBytes, FileText& file, std::string& error);

// The same, of the file `name` in the open folder `folderFd`, never through a link: a link there
// is an error.
bool ReadFileInFolder(int folderFd, const std::string& name, size_t maxBytes, FileText& file, std::string& error);

// Reads the whole file; false with `error` set when it is there but cannot be read (or is
// larger than `maxBytes`). A missing file gives true with `exists` false.
bool ReadTextFile(const std::string& path, off_t maxBytes, std::string& text, bool& exists, std::string& error);

// The new text goes to a temporary file in the target's folder, reaches the disk, and then takes
// the target's name in one step. A file that is a link is written where it points, so the link
// stays (the folders on the way are made only for `path` itself, never for a link's target); a
// file the player made read-only is not replaced.
bool WriteTextFileAtomically(const std::string& path, const std::string& text, std::string& error);

// Folders of the game's own (the compiled level sets), worked through their descriptor so that no
// link on the way is ever followed (a link planted there must not send the game's writes
// elsewhere).
//
// OpenOwnFolder opens `name` in `parent` (made when missing) as a real folder: a link of that
// name is removed, what it points to left alone, and `replacedLink` says where it pointed; a
// missing one is made, private to its user; anything else is refused. Its descriptor (the
// caller closes it), or -1 with `error` set.
int OpenOwnFolder(const std::string& parent, const std::string& name, std::string& replacedLink, std::string& error);
// Removes every link in the folder (never what they point to); their names.
std::vector<std::string> RemoveLinksIn(int folderFd);
// Writes `text` as the file `name` of the folder, as WriteTextFileAtomically does: the temporary
// is made in the folder itself (O_EXCL, O_NOFOLLOW), synced, and renamed over `name`, so a link
// of that name is replaced, never written through.
bool WriteFileInFolder(int folderFd, const std::string& name, const std::string& text, std::string& error);
