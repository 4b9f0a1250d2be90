// The records file: ten 40-byte records, rows 1 to 10, read once when the game form is first
// shown and rewritten whole each time the table screen is left.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "display/Unit1.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

namespace {

const char* const NormalReadName = "records";
const char* const NormalWriteName = "Records";   // the same file: names ignore case
const char* const OtherTablePrefix = "records-";  // "records-easy": each other difficulty's own table

// Normal keeps the game's own file; every other difficulty has one of its own beside it.
std::string RecordsName(const char* normalName) {
    if (TableDifficulty == Difficulty::Normal) return normalName;
    return OtherTablePrefix + std::string(RulesOf(TableDifficulty).Name);
}
std::string RecordsReadName() { return RecordsName(NormalReadName); }
std::string RecordsWriteName() { return RecordsName(NormalWriteName); }
constexpr int SavedRows = 10;
constexpr int NameCharsWidth = int(sizeof(TScoreFileRec::NameChars));

// The file is little-endian on every machine.
int32_t SwapToLittleEndian(int32_t value) {
    const uint32_t u = uint32_t(value);
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    int32_t stored;
    std::memcpy(&stored, bytes, sizeof stored);
    return stored;
}

int32_t FromLittleEndian(int32_t stored) {
    uint8_t bytes[4];
    std::memcpy(bytes, &stored, sizeof bytes);
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

// A stored length outside 0..32 must not reach past NameChars.
int StoredNameLength(int32_t nameLen) {
    if (nameLen < 0) return 0;
    return nameLen > NameCharsWidth ? NameCharsWidth : int(nameLen);
}

void UnpackRow(int row) {
    const int length = StoredNameLength(FromLittleEndian(ScoreFileBuf.NameLen));
    HighTable[row].Name.assign(reinterpret_cast<const char*>(ScoreFileBuf.NameChars), size_t(length));
    HighTable[row].Score = FromLittleEndian(ScoreFileBuf.Score);
}

// The bytes after the name are zeroed so that a file never carries stale memory.
void PackRow(int row) {
    const std::string& name = HighTable[row].Name;
    const int length = StoredNameLength(int32_t(name.size()));
    std::memset(ScoreFileBuf.NameChars, 0, sizeof ScoreFileBuf.NameChars);
    std::memcpy(ScoreFileBuf.NameChars, name.data(), size_t(length));
    ScoreFileBuf.NameLen = SwapToLittleEndian(length);
    ScoreFileBuf.Score = SwapToLittleEndian(HighTable[row].Score);
}

// A short file raises in the middle of the read; the file must not stay open behind it.
struct CloseAfterReading {
    TTypedFile& file;
    ~CloseAfterReading() {
        try {
            if (file.IsOpen()) file.Close();
        } catch (...) {
            // Closing a file that was only read loses nothing.
        }
    }
};

// After a failed write, closing throws the unfinished file away instead of putting it in place.
void DiscardUnfinishedWrite() {
    try {
        if (RecordsFile.IsOpen()) RecordsFile.Close();
    } catch (...) {
        // The error that stopped the write is the one to report.
    }
}

// The file the lookup finds for "records" is read and written alike. Writing "Records" replaces
// a file of any spelling; only a folder holding both "records" and "Records" has a choice to
// make, and the scores then stay in the one that is read.
std::string RecordsFileHere() {
    const std::string found = ResolveFileName(RecordsReadName());
    std::error_code error;
    if (found.find('/') == std::string::npos && found != RecordsWriteName() &&
        std::filesystem::is_regular_file(found, error) && std::filesystem::is_regular_file(RecordsWriteName(), error))
        return found;
    return RecordsWriteName();
}

std::string WhereSaved() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? RecordsFileHere() : (here / RecordsFileHere()).string();
}

// Rewrite writes beside the old file and Close renames the new one over it, so the old table
// survives any failure before the last step.
void WriteRecords() {
    RecordsFile.Assign(RecordsFileHere());
    RecordsFile.Rewrite();
    try {
        for (int row = 1; row <= SavedRows; ++row) {
            PackRow(row);
            RecordsFile.Write(&ScoreFileBuf);
        }
    } catch (...) {
        DiscardUnfinishedWrite();
        throw;
    }
    RecordsFile.Close();
}

}  // namespace

// The start-up read. Without a file the table keeps its start values: ten empty rows of 0.
void TForm1::ReadRecords() {
    RecordsRead = true;
    RecordsFile.Assign(RecordsReadName());
    if (!FileExists(RecordsReadName())) return;
    CloseAfterReading closer{RecordsFile};
    RecordsFile.Reset();
    for (int row = 1; row <= SavedRows; ++row) {
        RecordsFile.Read(&ScoreFileBuf);
        UnpackRow(row);
    }
}

// The table of the game just ended, or from the menu the table of the difficulty chosen: a
// table of another difficulty than the one in memory is read afresh from its own file.
void TForm1::ChooseTable() {
    const Difficulty wanted = ScreenMode == ScreenMenu ? ChosenDifficulty : GameDifficulty;
    if (wanted == TableDifficulty) return;
    TableDifficulty = wanted;
    for (int row = 1; row <= SavedRows; ++row) HighTable[row] = bests{};
    RecordsRead = false;
}

// A table never read is never written over the file: it is read first, whatever stopped the
// show before it. A damaged file's error is shown and the rows read so far are kept.
void TForm1::ReadRecordsIfUnread() {
    if (RecordsRead) return;
    try {
        ReadRecords();
    } catch (const std::exception& e) {
        AppException(e);
    }
}

// Saves the table and goes back to the menu. A failed save raises before anything else
// changes: the table screen stays and "ok" tries again (a full disk freed meanwhile saves). When
// the retry fails too the player is not kept there: the menu comes back, the table stays in
// memory for the rest of the run, and the message says it was not saved and where.
void TForm1::endscore() {
    ReadRecordsIfUnread();
    std::string unsaved;
    try {
        WriteRecords();
        FailedSaves = 0;
    } catch (const std::exception& e) {
        if (++FailedSaves < 2) throw;
        FailedSaves = 0;
        unsaved = "The high-score table could not be saved in " + WhereSaved() + ": " + e.what();
    }
    Score = 0;
    PrimarySurface->SetPalette(MenuPalette);
    ReloadSurfaces(false);
    ScreenMode = ScreenMenu;
    FadeInStep = 0;
    FadeInOn = 1;
    if (!unsaved.empty()) throw Exception(unsaved);
}

// The table as the player left it when the program ends on its screen; there is no box to show
// a failure in any more, so it goes to standard error and the old file stays.
void TForm1::SaveTableOnClose() {
    if (ScreenMode != ScreenTable) return;
    try {
        ReadRecordsIfUnread();
        WriteRecords();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brickfall: the high-score table could not be saved in %s: %s\n", WhereSaved().c_str(),
                     e.what());
    }
}
