// Files of the game: looked up by bare name in the current directory without regard to case,
// typed files of fixed-size little-endian records, and a plain read stream.
//
// Every name goes through ResolveFileName, so "Super.bmp" finds "super.bmp" and writing
// "Records" replaces an existing "records".
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The existing file whose name matches `name` without regard to case, looked up in the current
// directory first, then in each extra data folder; `name` itself when nothing matches. With a
// language folder set, a relative name is first looked up in that folder of the current
// directory and of each data folder: a language's own pictures stand in for the Russian ones.
std::string ResolveFileName(const std::string& name);
bool FileExists(const std::string& name);

// The file a reader of the game's data opens for `name`: as ResolveFileName, but a language's own
// file stands in for the game's only when it can be used. The reader of each kind of file
// (".bmp", ".avi") installs a check that answers false, with the reason in `why`, for a file it
// cannot read; a file the check refuses is named once on stderr and the game's own (Russian)
// file is found in its place. A null check removes the kind's.
std::string ResolveDataFileName(const std::string& name);
using LanguageFileCheck = bool (*)(const std::string& path, std::string& why);
void SetLanguageFileCheck(const std::string& extension, LanguageFileCheck check);
// Whether `path`, as the lookup answered it, is a language's own file.
bool IsLanguageFile(const std::string& path);
// A language's file that failed after its check (a film that breaks off): named once on stderr,
// and from now on ResolveDataFileName finds the game's own file instead.
void RefuseLanguageFile(const std::string& path, const std::string& why);

// Folders searched after the current directory when a file is read (an installed game's data).
void SetDataFolders(const std::vector<std::string>& folders);

// The folder, relative to the current directory and to each data folder, whose files are found
// before all others ("en"); empty (the default) for the Russian data beside the game.
void SetLanguageFolder(const std::string& folder);

// The folder whose "levels", "level<N>" and "records" (and "records-easy" and the like, the tables
// of the other difficulties) stand for the game's own (a player's level
// set, compiled, with its own high-score table); empty (the default) for the game's own. Those
// names are looked up there only, found or not, and typed files of them are written there.
void SetLevelSetFolder(const std::string& folder);

// A typed file ("file of Record"): Assign a name, Reset to read from the start or Rewrite to
// create anew, then Read/Write whole records. Failures raise EInOutError.
//
// Rewrite writes into a temporary file beside the target; Close moves it over the old file in
// one step, so a failed or interrupted write never leaves a torn file behind.
class TTypedFile {
public:
    explicit TTypedFile(size_t recordSize);
    ~TTypedFile();
    TTypedFile(const TTypedFile&) = delete;
    TTypedFile& operator=(const TTypedFile&) = delete;

    void Assign(const std::string& name);
    void Reset();                  // open for reading at record 0 (closes first if open)
    void Rewrite();                // create anew for writing (closes first if open)
    void Read(void* record);       // "Read beyond end of file" on a short read
    void Write(const void* record);
    void Close();                  // "File not open" when not open
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Name() const { return name_; }
    size_t RecordSize() const { return recordSize_; }

private:
    void Drop();
    size_t recordSize_;
    std::string name_;
    bool assigned_ = false;
    bool writing_ = false;
    std::string writeTarget_;
    std::string tempPath_;
    bool writeFailed_ = false;     // a Write failed: Close throws the new contents away
    FILE* file_ = nullptr;
};

// A read-only byte stream of a data file (the form library's file stream). The constructor raises
// EFOpenError "Cannot open file <name>" when the file cannot be opened.
class TFileStream {
public:
    explicit TFileStream(const std::string& name);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    size_t Read(void* buffer, size_t count);  // returns the bytes actually read

private:
    FILE* file_ = nullptr;
};
