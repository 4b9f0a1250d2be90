// Whole games through the message loop, as a player plays them: the frames run from the loop's
// hooks, input arrives as window messages, and errors reach the game's own handler.
#include "ScoresTesting.h"
#include "platform/Application.h"
#include "platform/Charset.h"
#include "platform/Exceptions.h"
#include "platform/Headless.h"

namespace {

// Menu zones and the table's "ok" button, inside their open bounds.
constexpr int NewGameX = 300, NewGameY = 270;
constexpr int TableItemX = 300, TableItemY = 320;
constexpr int OkX = 330, OkY = 350;
constexpr int LoopLimit = 2000;

class WholeGameTest : public ScoresTest {
protected:
    // Turns of the message loop until `done` holds; each turn runs one frame.
    bool LoopUntil(const std::function<bool()>& done, int limit = LoopLimit) {
        for (int turn = 0; turn < limit; ++turn) {
            if (done()) return true;
            Application->ProcessOne(false);
        }
        return done();
    }
    void Loop(int turns) {
        for (int turn = 0; turn < turns; ++turn) Application->ProcessOne(false);
    }
    void ClickAt(int x, int y) {
        headless::MouseMove(x, y);
        headless::Click();
        Loop(4);
    }
    void Type(const std::string& windows1251) {
        for (char c : windows1251) headless::TypeChar(c);
        Loop(int(windows1251.size()) + 1);
    }

    void StartNewGame() {
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }));
        ClickAt(NewGameX, NewGameY);
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }));
    }

    // Launches the waiting ball with the paddle under it, then pulls the paddle away.
    void LoseOneLife() {
        const int livesBefore = Lives;
        ASSERT_TRUE(LoopUntil([] { return FadeOutOn == 0 && LaunchPending == 1; }));
        headless::MouseMove(NewGameX, 200);
        Loop(2);
        headless::Click();
        headless::MouseMove(600, 200);
        ASSERT_TRUE(LoopUntil([&] { return Lives < livesBefore; }));
    }

    // Plays a game to its end with `score` points.
    void PlayGameEndingWith(int score) {
        StartNewGame();
        Score = score;
        while (Lives > 0) {
            LoseOneLife();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable && FadeInStep >= 10; }));
    }

    int WhiteInNameColumn(int row) {
        const TRect band = RowBand(row);
        return CountPixels(form, Rect(80, band.Top, 590, band.Bottom), 255, 255, 255);
    }
    int YellowOnTable() { return CountPixels(form, Rect(0, 0, 640, 300), 255, 255, 0); }
};

TEST_F(WholeGameTest, LostGameEntersTheNameWhichIsSavedAndShownAgain) {
    ShowMenu(16);
    ASSERT_TRUE(form->FrameHooksOn);
    PlayGameEndingWith(1234);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(Score, 1234);
    EXPECT_EQ(HighTable[1].Score, 1234);
    EXPECT_GT(CountPixels(form, RowBand(1), 255, 255, 0), 0);   // the entry row is marked

    const std::string name = Utf8ToCp1251("Игрок 1");
    Type(name);
    headless::KeyDown(VK::Return);
    Loop(3);
    EXPECT_EQ(HighTable[1].Name, name);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(YellowOnTable(), 0);
    EXPECT_GT(WhiteInNameColumn(1), 0);

    ClickAt(OkX, OkY);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }));
    const auto files = RecordsFilesInFolder();
    ASSERT_EQ(files.size(), 1u);
    const auto bytes = ReadBytes(files[0]);
    ASSERT_EQ(bytes.size(), size_t(RecordsFileBytes));
    const auto records = ParseRecords(bytes);
    EXPECT_EQ(records[0].Name(), name);
    EXPECT_EQ(records[0].Score, 1234);
    EXPECT_EQ(records[1].NameLen, 0);

    // The table again, from the menu: the name is there and nothing is marked.
    ClickAt(TableItemX, TableItemY);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable; }));
    EXPECT_EQ(Cp1251ToUtf8(HighTable[1].Name), "Игрок 1");
    EXPECT_EQ(HighTable[1].Score, 1234);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(YellowOnTable(), 0);
    EXPECT_GT(WhiteInNameColumn(1), 0);
    EXPECT_EQ(WhiteInNameColumn(2), 0);          // an empty row shows only its leader dots
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WholeGameTest, GameEndingWithNoPointsOpensNoEntry) {
    ShowMenu(16);
    PlayGameEndingWith(0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(YellowOnTable(), 0);
    Type("abc");
    EXPECT_EQ(HighTable[1].Name, "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WholeGameTest, AbandonedGameAddsNothingToTheTableOpenedFromTheMenu) {
    ShowMenu(16);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Score = 777;
    headless::KeyDown(VK::Escape);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }));
    ClickAt(TableItemX, TableItemY);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable; }));
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(HighTable[row].Score, 0) << "row " << row;
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(YellowOnTable(), 0);
}

TEST_F(WholeGameTest, FailedSaveShowsTheErrorKeepsTheTableAndOkTriesAgain) {
    const auto original = KnownRecordsFile();
    WriteBytes("records", original);
    ShowMenu(16);
    PlayGameEndingWith(5000);
    ASSERT_FALSE(HasFatalFailure());
    Type("Ada");

    bool stayed = false;
    {
        FolderWithoutWritePermission readOnly;
        ASSERT_FALSE(CanCreateFileHere());
        ClickAt(OkX, OkY);
        stayed = !LoopUntil([] { return ScreenMode == ScreenMenu; }, 100);
    }

    EXPECT_TRUE(stayed);
    EXPECT_EQ(ScreenMode, ScreenTable);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], EInOutError::MessageFor(IoError::AccessDenied));
    EXPECT_TRUE(form->FrameHooksOn);             // the game runs on after the message
    EXPECT_EQ(ReadSavedRecords(), original);
    EXPECT_EQ(HighTable[1].Name, "Ada");

    ClickAt(OkX, OkY);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }));
    const auto records = ParseRecords(ReadSavedRecords());
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].Name(), "Ada");
    EXPECT_EQ(records[0].Score, 5000);
    EXPECT_EQ(records[9].Name(), KnownName(9));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
