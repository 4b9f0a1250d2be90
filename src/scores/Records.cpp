// The records file: ten 40-byte records, rows 1 to 10, read once when the game form is first
// shown and rewritten whole each time the table screen is left.
#include <cstring>
#include <string>

#include "display/Unit1.h"
#include "world/GameState.h"

namespace {

const char* const RecordsReadName = "records";
const char* const RecordsWriteName = "Records";   // the same file: names ignore case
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

// Rewrite writes beside the old file and Close renames the new one over it, so the old table
// survives any failure before the last step.
void WriteRecords() {
    RecordsFile.Assign(RecordsWriteName);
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
    RecordsFile.Assign(RecordsReadName);
    if (!FileExists(RecordsReadName)) return;
    CloseAfterReading closer{RecordsFile};
    RecordsFile.Reset();
    for (int row = 1; row <= SavedRows; ++row) {
        RecordsFile.Read(&ScoreFileBuf);
        UnpackRow(row);
    }
}

// Saves the table and goes back to the menu. A failed save raises before anything else
// changes: the table screen stays and "ok" tries again.
void TForm1::endscore() {
    WriteRecords();
    Score = 0;
    PrimarySurface->SetPalette(MenuPalette);
    ReloadSurfaces(false);
    ScreenMode = ScreenMenu;
    FadeInStep = 0;
    FadeInOn = 1;
}
