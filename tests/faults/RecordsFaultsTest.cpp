// The high-score table against a hostile folder: a records file that cannot be written, a show
// that stopped before the table was read, both spellings of the file, the program closed on the
// table screen, and the error texts on standard error.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Headless.h"

namespace fs = std::filesystem;

namespace {

constexpr int TableItemX = 300, TableItemY = 320;
constexpr int OkX = 330, OkY = 350;
constexpr int StepLimit = 300;

std::string RowName(int row) { return "Row " + std::to_string(row); }
int32_t RowScore(int row) { return 1000 - row; }
std::string OtherName(int row) { return "Other " + std::to_string(row); }
int32_t OtherScore(int row) { return 50 - row; }

class RecordsFaultsTest : public FaultsFixture {
protected:
    void ShowMenu() {
        ShowGame(8, false);
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, StepLimit));
    }
    static void OpenTable() {
        ClickAt(TableItemX, TableItemY);
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable && FadeInOn == 1; }, StepLimit));
    }
    // "ok", then turns until the cover has ended one way or the other.
    static void PressOk() {
        ClickAt(OkX, OkY);
        ASSERT_TRUE(LoopUntil([] { return FadeOutOn == 0; }, StepLimit));
        Loop(3);
    }
    std::string Here() const { return fs::current_path().string(); }
};

// The first retry is kept (a disk freed meanwhile saves then); the second failure lets the
// player go, with the table kept in memory and a message saying where it was not saved.
TEST_F(RecordsFaultsTest, ASecondFailedSaveBringsTheMenuBackAndKeepsTheTable) {
    WriteSmallData();
    fs::create_directory("Records");   // no file can take its place
    ShowMenu();
    HighTable[1] = bests{"Kept", 77};
    OpenTable();
    TakeShownMessages();

    PressOk();
    EXPECT_EQ(ScreenMode, ScreenTable) << "the first failure keeps the table for a retry";
    ASSERT_EQ(TakeShownMessages().size(), 1u);

    PressOk();
    EXPECT_EQ(ScreenMode, ScreenMenu) << "the retry failed too: the player is let go";
    const std::vector<std::string> messages = TakeShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be saved in " + Here() + "/Records"), std::string::npos) << messages[0];
    EXPECT_EQ(HighTable[1].Name, "Kept");
    EXPECT_EQ(HighTable[1].Score, 77);

    // The next visit starts again with one retry.
    OpenTable();
    PressOk();
    EXPECT_EQ(ScreenMode, ScreenTable);
    EXPECT_EQ(TakeShownMessages().size(), 1u);
}

// A show that stopped at "level1" never read the table; it is read before it is shown, so the
// next "ok" writes back what the file held, not ten empty rows.
TEST_F(RecordsFaultsTest, AShowThatStoppedEarlyStillReadsTheTableBeforeWritingIt) {
    WriteSmallData();
    fs::remove("level1");
    const std::vector<uint8_t> held = RecordsFileOf(RowName, RowScore);
    WriteBytes("Records", held);
    testing::internal::CaptureStderr();
    ShowMenu();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TakeShownMessages(), std::vector<std::string>{"File not found"}) << "the box keeps its text";
    EXPECT_NE(err.find("File not found: level1"), std::string::npos) << "standard error names the file: " << err;

    OpenTable();
    EXPECT_EQ(HighTable[1].Name, RowName(1));
    PressOk();
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(ReadBytes("Records"), held);
}

// With both spellings present the file that is read is the one written.
TEST_F(RecordsFaultsTest, BothSpellingsPresentTheFileReadIsTheFileWritten) {
    WriteSmallData();
    const std::vector<uint8_t> other = RecordsFileOf(OtherName, OtherScore);
    WriteBytes("records", RecordsFileOf(RowName, RowScore));
    WriteBytes("Records", other);
    ShowMenu();
    ASSERT_EQ(HighTable[1].Name, RowName(1)) << "\"records\" is read";
    HighTable[1].Name = "Changed";
    OpenTable();
    PressOk();
    ASSERT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(ReadBytes("Records"), other) << "the file not read is left alone";

    HighTable[1].Name.clear();
    Form1->ReadRecords();
    EXPECT_EQ(HighTable[1].Name, "Changed") << "the next start reads the new entry";
}

// The window closed while a name is typed on the table: the table is saved as "ok" would.
TEST_F(RecordsFaultsTest, ClosingOnTheTableSavesTheTypedName) {
    WriteSmallData();
    WriteBytes("Records", RecordsFileOf(RowName, RowScore));
    ShowMenu();
    Score = 5000;   // as a lost game leaves it
    OpenTable();
    ASSERT_EQ(EntryRow, 1);
    for (char c : std::string("Zed")) headless::TypeChar(c);
    Loop(4);
    headless::CloseWindow();
    ASSERT_TRUE(LoopUntil([] { return Application->Terminated(); }, StepLimit));
    Form1->SaveTableOnClose();   // what the program does when its loop has ended

    const std::vector<uint8_t> saved = ReadBytes("Records");
    ASSERT_EQ(saved.size(), 400u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 3), "Zed");
    EXPECT_EQ(std::string(saved.begin() + 40, saved.begin() + 45), RowName(1));
}

TEST_F(RecordsFaultsTest, AFailedSaveOnCloseIsReportedAndKeepsTheOldFile) {
    WriteSmallData();
    ShowMenu();
    OpenTable();
    fs::create_directory("Records");
    testing::internal::CaptureStderr();
    Form1->SaveTableOnClose();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not be saved in " + Here() + "/Records"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory("Records"));
}

// Off the table screen a close saves nothing: the file is written only where "ok" would.
TEST_F(RecordsFaultsTest, ClosingElsewhereWritesNothing) {
    WriteSmallData();
    ShowMenu();
    Form1->SaveTableOnClose();
    EXPECT_FALSE(fs::exists("Records"));
}

}  // namespace
