/*
 * Builds and parses high-score files byte by byte, without the game's own reading and writing
 * code, so a mistake there cannot hide itself. One pair of row functions supplies both the file
 * image and the in-memory table, which keeps expected values the same on either side. The folder
 * helpers work on the current directory, so a test has to run inside its own folder. In the
 * fixture, ShowMenu must come before OpenTableWithScore because it sets the form pointer.
 */
#include "ScoresTesting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Writes the lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. Going through unsigned
// keeps the shifts well defined for negative values, so -1 becomes four FF bytes.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    const uint32_t u = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(u >> shift));
}

int32_t GetInt32(const uint8_t* p) {
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would run into the sign bit.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string StoredRecord::Name() const {
    const int length = std::clamp(NameLen, 0, 32);
    return std::string(NameChars.begin(), NameChars.begin() + length);
}

// The length is stored exactly as given, even when negative or above 32, which lets tests make
// damaged records. Name bytes past the 32nd are dropped.
std::vector<uint8_t> PackRecord(const std::string& nameBytes, int32_t score, int32_t nameLen, uint8_t filler) {
    std::vector<uint8_t> out(32, filler);
    std::copy_n(nameBytes.begin(), std::min<size_t>(nameBytes.size(), 32), out.begin());
    PutInt32(out, score);
    PutInt32(out, nameLen);
    return out;
}

std::vector<uint8_t> PackRecord(const std::string& nameBytes, int32_t score) {
    return PackRecord(nameBytes, score, int32_t(nameBytes.size()));
}

std::vector<StoredRecord> ParseRecords(const std::vector<uint8_t>& bytes) {
    std::vector<StoredRecord> records;
    // An incomplete record at the end is skipped silently, so 95 bytes give two records. Callers
    // that care must check the size themselves.
    for (size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes) {
        StoredRecord r;
        r.NameChars.assign(bytes.begin() + long(at), bytes.begin() + long(at) + 32);
        r.Score = GetInt32(&bytes[at + 32]);
        r.NameLen = GetInt32(&bytes[at + 36]);
        records.push_back(r);
    }
    return records;
}

int KnownScore(int row) { return 1100 - 100 * row; }
std::string KnownName(int row) { return "P" + std::to_string(row); }

std::vector<uint8_t> KnownRecordsFile() {
    std::vector<uint8_t> bytes;
    for (int row = 1; row <= 10; ++row) {
        const auto record = PackRecord(KnownName(row), KnownScore(row));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

void FillKnownTable() {
    for (int row = 1; row <= 10; ++row) HighTable[row] = bests{KnownName(row), KnownScore(row)};
    HighTable[11] = bests{};
}

std::vector<std::string> FilesInFolder() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; without sorting, two listings of the same folder
    // could compare as different.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> RecordsFilesInFolder() {
    std::vector<std::string> names;
    for (const auto& name : FilesInFolder())
        if (Lower(name) == "records") names.push_back(name);
    return names;
}

std::vector<uint8_t> ReadSavedRecords() {
    const auto files = RecordsFilesInFolder();
    // EXPECT records the failure but lets the function go on, so the empty case still needs its
    // own result below.
    EXPECT_EQ(files.size(), 1u) << "one records file, whatever the case of its name";
    return files.empty() ? std::vector<uint8_t>{} : ReadBytes(files[0]);
}

int CountPixels(TForm1* form, const TRect& area, uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t wanted = form->DirectDraw->MapColor(r, g, b);
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (form->StatsSurface->PixelAt(x, y) == wanted) ++count;
    return count;
}

TRect RowBand(int row) {
    // Row 1 covers y 50 to 69 and row 10 covers 230 to 249; the bottom edge is exclusive.
    const int y = 50 + 20 * (row - 1);
    return Rect(50, y, 640, y + 20);
}

bool CanCreateFileHere() {
    const int fd = ::open("probe.tmp", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink("probe.tmp");
    return true;
}

namespace {
constexpr uid_t NobodyUid = 65534;
}

FolderWithoutWritePermission::FolderWithoutWritePermission() {
    ::chmod(".", 0555);
    // The mode is changed first, while the process still has the rights to do so. Only the
    // effective user is switched, so the destructor can become root again, which it must do before
    // restoring the mode.
    if (::geteuid() == 0) dropped_ = ::seteuid(NobodyUid) == 0;
}

FolderWithoutWritePermission::~FolderWithoutWritePermission() {
    if (dropped_ && ::seteuid(0) != 0) std::abort();   // never go on as the wrong user
    ::chmod(".", 0755);
}

void TypeKeys(TForm1* form, const std::string& windows1251) {
    for (char c : windows1251) {
        char key = c;
        form->FormKeyPress(key);
    }
}

TForm1* ScoresTest::ShowMenu(int colorDepth) {
    WriteSmallData();
    form = ShowGame(colorDepth);
    Frames(1);
    return form;
}

void ScoresTest::OpenTableWithScore(int score) {
    Score = score;
    form->HighScores();
}
