// The records file: the start-up read, the save when the table screen is left, and what
// happens when either meets a bad file or a folder that cannot be written.
#include <signal.h>
#include <sys/resource.h>

#include <climits>

#include "ScoresTesting.h"
#include "platform/Charset.h"
#include "platform/Exceptions.h"

namespace {

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A disk that takes only `bytes` bytes per file: writes past that fail as on a full disk.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, so the destructor can raise it again without privileges.
    // SIGXFSZ has to be ignored first: its default action ends the process, whereas an ignored
    // signal makes the write fail with an error the game can report. The limit holds for every
    // file this process writes, so the object should live only around the call under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back up before the signal handler returns, so no write can meet the low limit
    // with the default action in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

class RecordsFileTest : public ScoresTest {};

TEST_F(RecordsFileTest, NoFileGivesTenEmptyRowsAndNoMessage) {
    ShowMenu();
    // Row 11, the working row past the ten stored ones, must start empty too.
    for (int row = 1; row <= 11; ++row) {
        EXPECT_EQ(HighTable[row].Name, "") << "row " << row;
        EXPECT_EQ(HighTable[row].Score, 0) << "row " << row;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(RecordsFilesInFolder().empty());
}

TEST_F(RecordsFileTest, StartUpReadsTheTenRowsAndIgnoresBytesPastTheName) {
    WriteBytes("records", KnownRecordsFile());   // NameChars past each name hold 'X'
    ShowMenu();
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(HighTable[row].Name, KnownName(row)) << "row " << row;
        EXPECT_EQ(HighTable[row].Score, KnownScore(row)) << "row " << row;
    }
    EXPECT_EQ(HighTable[11].Name, "");
    EXPECT_EQ(HighTable[11].Score, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(RecordsFile.IsOpen());
}

TEST_F(RecordsFileTest, ReadsAFileNamedInAnotherCase) {
    // Where file names are case-sensitive, opening "records" literally would miss this file and
    // leave the table empty.
    WriteBytes("RECORDS", KnownRecordsFile());
    ShowMenu();
    EXPECT_EQ(HighTable[1].Name, "P1");
    EXPECT_EQ(HighTable[10].Score, 100);
}

// All 32 name bytes are 'N', so the length of the name read back shows how the stored length was
// limited: 33 and INT_MAX give 32, -1 and INT_MIN give 0. The table needs exactly ten cases,
// because the loop takes one for each row and a file with fewer records would raise the short-file
// message.
TEST_F(RecordsFileTest, StoredNameLengthIsHeldToTheWidthOfNameChars) {
    const std::string full32(32, 'N');
    struct Case { int32_t nameLen; size_t expectedLength; };
    const Case cases[] = {{200, 32}, {33, 32}, {32, 32}, {31, 31}, {1, 1}, {0, 0}, {-1, 0}, {INT_MIN, 0},
                          {INT_MAX, 32}, {5, 5}};
    std::vector<std::vector<uint8_t>> rows;
    for (const Case& c : cases) rows.push_back(PackRecord(full32, 7, c.nameLen));
    WriteBytes("records", Concat(rows));
    ShowMenu();
    for (int row = 1; row <= 10; ++row) {
        const Case& c = cases[row - 1];
        EXPECT_EQ(HighTable[row].Name, std::string(c.expectedLength, 'N')) << "NameLen " << c.nameLen;
        EXPECT_EQ(HighTable[row].Score, 7);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RecordsFileTest, ShortFileShowsReadBeyondEndAndKeepsTheRowsRead) {
    auto bytes = Concat({PackRecord("Ann", 500), PackRecord("Bob", 400), PackRecord("Cid", 300)});
    // The file is now 3 * 40 + 20 = 140 bytes, so the read of row 4 finds only 20 of its 40 bytes.
    bytes.resize(bytes.size() + 20, 'Z');        // half a fourth record
    WriteBytes("records", bytes);
    ShowMenu();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Read beyond end of file");
    EXPECT_EQ(HighTable[1].Name, "Ann");
    EXPECT_EQ(HighTable[2].Score, 400);
    EXPECT_EQ(HighTable[3].Name, "Cid");
    // Row 4 must stay empty as well: none of the 'Z' bytes of the partial record may reach the
    // table.
    for (int row = 4; row <= 10; ++row) {
        EXPECT_EQ(HighTable[row].Name, "") << "row " << row;
        EXPECT_EQ(HighTable[row].Score, 0) << "row " << row;
    }
    EXPECT_FALSE(RecordsFile.IsOpen());
    EXPECT_EQ(ScreenMode, ScreenMenu);           // the game goes on
}

TEST_F(RecordsFileTest, SavedFileIsTenRecordsOfFortyBytes) {
    ShowMenu();
    FillKnownTable();
    // The first three rows hold the unusual values: a name near the 32-byte width, an empty name
    // and a negative score. Rows 4 to 10 keep the known values and are compared in the loop
    // further down.
    HighTable[1].Name = std::string(30, 'W');
    HighTable[2].Name = "";
    HighTable[3].Score = -5;
    HighTable[11] = bests{"Lost", 99999};        // the working row is never saved
    ScreenMode = ScreenTable;
    form->endscore();

    const auto bytes = ReadSavedRecords();
    ASSERT_EQ(bytes.size(), size_t(RecordsFileBytes));
    const auto records = ParseRecords(bytes);
    EXPECT_EQ(records[0].NameLen, 30);
    EXPECT_EQ(records[0].Name(), std::string(30, 'W'));
    EXPECT_EQ(records[1].NameLen, 0);
    EXPECT_EQ(records[2].Score, -5);
    // Bytes past a name are written as zeros, so the same table always gives the same file.
    for (const auto& record : records)
        for (int at = record.NameLen; at < 32; ++at) EXPECT_EQ(record.NameChars[size_t(at)], 0);
    for (int row = 4; row <= 10; ++row) {
        EXPECT_EQ(records[row - 1].Name(), KnownName(row));
        EXPECT_EQ(records[row - 1].NameLen, int32_t(KnownName(row).size()));
        EXPECT_EQ(records[row - 1].Score, KnownScore(row));
    }
    EXPECT_FALSE(RecordsFile.IsOpen());
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_EQ(FadeInStep, 0);
}

TEST_F(RecordsFileTest, ScoresAreStoredLittleEndian) {
    ShowMenu();
    // The four bytes of this score all differ, so a wrong byte order cannot pass. In a record the
    // name takes bytes 0 to 31, the score 32 to 35 and the name length 36 to 39, each number with
    // its lowest byte first.
    HighTable[1] = bests{"A", 0x01020304};
    form->endscore();
    const auto bytes = ReadSavedRecords();
    ASSERT_EQ(bytes.size(), size_t(RecordsFileBytes));
    EXPECT_EQ(bytes[32], 0x04);
    EXPECT_EQ(bytes[35], 0x01);
    EXPECT_EQ(bytes[36], 1);                     // NameLen 1
    EXPECT_EQ(bytes[39], 0);
    EXPECT_EQ(bytes[0], 'A');
}

TEST_F(RecordsFileTest, SavingReplacesTheFileReadAtStartUpInsteadOfAddingOne) {
    WriteBytes("records", KnownRecordsFile());
    ShowMenu();
    HighTable[1].Name = "New";
    form->endscore();
    EXPECT_EQ(RecordsFilesInFolder().size(), 1u);
    const auto records = ParseRecords(ReadSavedRecords());
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].Name(), "New");
    // Nothing of the write is left beside it.
    const auto before = FilesInFolder();
    // The second save runs over an existing file, and comparing whole folder listings also catches
    // a leftover under any other name.
    form->endscore();
    EXPECT_EQ(FilesInFolder(), before);
}

TEST_F(RecordsFileTest, SavingWithoutAnEntryKeepsTheTableAsItWas) {
    const auto original = KnownRecordsFile();
    WriteBytes("records", original);
    ShowMenu();
    // A score of 0 is below the lowest known score, 100, so no row is opened for a name and the
    // save must write back the same ten rows.
    OpenTableWithScore(0);
    form->endscore();
    const auto records = ParseRecords(ReadSavedRecords());
    ASSERT_EQ(records.size(), 10u);
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(records[row - 1].Name(), KnownName(row));
        EXPECT_EQ(records[row - 1].Score, KnownScore(row));
    }
}

TEST_F(RecordsFileTest, CyrillicNameIsStoredInWindows1251AndReadBackAtTheNextStart) {
    ShowMenu();
    OpenTableWithScore(4242);
    // The table is empty at this point, so any positive score takes the first row.
    ASSERT_EQ(EntryRow, 1);
    const std::string typed = "Пётр Иванов";
    // The form takes one byte per key press, hence the conversion before typing. The name has 11
    // characters and so 11 bytes in Windows-1251, but 21 in UTF-8, which would break the NameLen
    // check below.
    TypeKeys(form, Utf8ToCp1251(typed));
    TypeKeys(form, "\r");
    form->endscore();

    const auto records = ParseRecords(ReadSavedRecords());
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].NameLen, 11);           // one byte per character
    EXPECT_EQ(records[0].NameChars[0], 0xCF);    // П
    EXPECT_EQ(records[0].NameChars[1], 0xB8);    // ё
    EXPECT_EQ(records[0].Score, 4242);

    // The next start reads the same file.
    ResetGameState();
    // This proves the reset emptied the table, so the name and score checked below can only come
    // from the file.
    ASSERT_EQ(HighTable[1].Name, "");
    form->ReadRecords();
    EXPECT_EQ(Cp1251ToUtf8(HighTable[1].Name), typed);
    EXPECT_EQ(HighTable[1].Score, 4242);
}

TEST_F(RecordsFileTest, FolderWithoutWritePermissionLeavesTheOldFileAndTheScreen) {
    const auto original = KnownRecordsFile();
    WriteBytes("records", original);
    ShowMenu();
    OpenTableWithScore(5000);
    TypeKeys(form, "Zed");
    {
        // The block bounds the time without write permission. The assertion after it checks that
        // the folder really refuses new files; otherwise a missing exception would say nothing
        // about the save.
        FolderWithoutWritePermission readOnly;
        ASSERT_FALSE(CanCreateFileHere());
        EXPECT_THROW(form->endscore(), EInOutError);
    }
    EXPECT_EQ(ReadSavedRecords(), original);
    EXPECT_EQ(RecordsFilesInFolder().size(), 1u);
    // A failed save must change neither the screen nor the open entry, because the retry below
    // relies on both.
    EXPECT_EQ(ScreenMode, ScreenTable);
    EXPECT_EQ(Score, 5000);                      // the entry is still open
    EXPECT_EQ(HighTable[1].Name, "Zed");

    // Once the folder can be written again, the same step saves.
    form->endscore();
    const auto records = ParseRecords(ReadSavedRecords());
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].Name(), "Zed");
    EXPECT_EQ(records[0].Score, 5000);
    // The entry of 5000 went in above the old best of 1000, so "P1" has moved down to the second
    // record.
    EXPECT_EQ(records[1].Name(), "P1");
    EXPECT_EQ(ScreenMode, ScreenMenu);
}

TEST_F(RecordsFileTest, FullDiskLeavesTheOldFileWhole) {
    const auto original = KnownRecordsFile();
    WriteBytes("records", original);
    ShowMenu();
    OpenTableWithScore(5000);
    const auto filesBefore = FilesInFolder();
    {
        // 100 bytes hold two records and half of a third. A save that wrote straight into the old
        // file would leave it cut short, which the byte comparison after the block would show.
        FileSizeLimit fullDisk(100);             // less than the 400 bytes of a table
        EXPECT_THROW(form->endscore(), EInOutError);
    }
    EXPECT_EQ(ReadSavedRecords(), original);
    EXPECT_EQ(ScreenMode, ScreenTable);
    EXPECT_EQ(FilesInFolder(), filesBefore);     // no half-written file left beside it
    // With the limit lifted, the same call must succeed, so the failed attempt may not leave
    // anything behind that blocks a later save.
    form->endscore();
    EXPECT_EQ(ReadSavedRecords().size(), size_t(RecordsFileBytes));
    EXPECT_EQ(ScreenMode, ScreenMenu);
}

}  // namespace
