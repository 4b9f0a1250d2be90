// Whole text files of the player's (settings, level sets): read with a size limit, and written
// through a temporary file beside the target, fsync, a rename and an fsync of the folder, so a
// crash or a kill mid-write leaves the old file or the new one.
#pragma once
#include <sys/types.h>

#include <string>

// Makes every missing folder of `folder`; the XDG folders are private to their user.
bool MakeFolders(const std::string& folder);

// Reads the whole file; false with `error` set when it is there but cannot be read (or is
// larger than `maxBytes`). A missing file gives true with `exists` false.
bool ReadTextFile(const std::string& path, off_t maxBytes, std::string& text, bool& exists, std::string& error);

// The new text goes to a temporary file in the target's folder, reaches the disk, and then takes
// the target's name in one step. A file that is a link is written where it points.
bool WriteTextFileAtomically(const std::string& path, const std::string& text, std::string& error);
