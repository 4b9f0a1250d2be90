// What the high-score tests share: records files made byte by byte, a parsed view of a saved
// file, a known table, and the count of pixels of one colour on StatsSurface.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/GameFixture.h"

constexpr int RecordBytes = 40;
constexpr int RecordsFileBytes = 10 * RecordBytes;

struct StoredRecord {
    std::vector<uint8_t> NameChars;   // all 32 bytes
    int32_t Score = 0;
    int32_t NameLen = 0;
    std::string Name() const;         // the first NameLen bytes (NameLen held to 0..32)
};

// One 40-byte record; NameChars past the name are filled with `filler`.
std::vector<uint8_t> PackRecord(const std::string& nameBytes, int32_t score, int32_t nameLen,
                                uint8_t filler = 'X');
std::vector<uint8_t> PackRecord(const std::string& nameBytes, int32_t score);
std::vector<StoredRecord> ParseRecords(const std::vector<uint8_t>& bytes);

// Rows 1..10 hold 1000, 900, ... 100 with the names "P1" ... "P10"; row 11 is empty.
void FillKnownTable();
int KnownScore(int row);
// The known table as a records file.
std::vector<uint8_t> KnownRecordsFile();
std::string KnownName(int row);

// The files of the current directory whose name is "records" in any case.
std::vector<std::string> RecordsFilesInFolder();
// The bytes of the records file, whatever the case of its name; empty when there is none.
std::vector<uint8_t> ReadSavedRecords();
// Every file of the current directory.
std::vector<std::string> FilesInFolder();

// Pixels of StatsSurface inside `area` whose value is the display's colour (r, g, b).
int CountPixels(TForm1* form, const TRect& area, uint8_t r, uint8_t g, uint8_t b);
// The band of the screen that row n of the table is drawn in.
TRect RowBand(int row);

// Whether a new file can be made in the current directory now.
bool CanCreateFileHere();

// Takes write permission on the test folder away. Root is not stopped by permission bits, so
// then the effective user becomes "nobody" for as long as this lives.
class FolderWithoutWritePermission {
public:
    FolderWithoutWritePermission();
    ~FolderWithoutWritePermission();
    FolderWithoutWritePermission(const FolderWithoutWritePermission&) = delete;
    FolderWithoutWritePermission& operator=(const FolderWithoutWritePermission&) = delete;

private:
    bool dropped_ = false;
};

// Types a Windows-1251 string through the form's character handler.
void TypeKeys(TForm1* form, const std::string& windows1251);

// The fixture of these tests: the small data set, the game shown, the menu on screen.
class ScoresTest : public GameFixture {
protected:
    TForm1* ShowMenu(int colorDepth = 8);
    // Ends a game with `score` on the table screen, as the frame routine does.
    void OpenTableWithScore(int score);
    TForm1* form = nullptr;
};
