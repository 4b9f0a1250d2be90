// A picture that fails to load while a screen changes: the error is shown once and the change
// is made all the same, so no cover runs on past its end and no finished game loses its score.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Headless.h"

namespace {

constexpr int NewGameX = 300, NewGameY = 270;
constexpr int OkX = 330, OkY = 350;
constexpr int AwayX = 600, AwayY = 200;     // the paddle out of the ball's way
constexpr int StepLimit = 300;
constexpr int FallLimit = 3000;
constexpr int GameScore = 4321;
constexpr int BrokenLevel = 3;
const std::string BrokenPicture = "pictur3.bmp";
const std::string BrokenPictureMessage = "Unable to load bitmap pictur3.bmp";

class ScreenChangeFaultTest : public FaultsFixture {
protected:
    void SetUp() override {
        FaultsFixture::SetUp();
        LinkDataWith(BrokenPicture, Damage::Half);
        ShowGame(8, false);
    }

    static void ToMenu() {
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, StepLimit));
    }

    // A game on the level whose picture is broken; its message is taken.
    void PlayBrokenLevel() {
        ToMenu();
        ClickAt(NewGameX, NewGameY);
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, StepLimit));
        while (LevelNo < BrokenLevel) Press(VK::End);
        ASSERT_EQ(Messages(), std::vector<std::string>{BrokenPictureMessage});
        ASSERT_EQ(PictureName, BrokenPicture);
    }

    // After the change: the cover is over and the game goes on without further messages.
    static void ExpectSettled() {
        EXPECT_EQ(FadeOutOn, 0) << "the cover ended";
        const uint64_t before = Flips();
        Loop(30);
        EXPECT_GE(Flips(), before + 30);
        EXPECT_TRUE(TakeShownMessages().empty());
    }
};

TEST_F(ScreenChangeFaultTest, EscapeOnTheLevelBringsTheMenuBack) {
    PlayBrokenLevel();
    ASSERT_FALSE(HasFatalFailure());
    Press(VK::Escape);
    EXPECT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }, StepLimit));
    EXPECT_EQ(Messages(), std::vector<std::string>{BrokenPictureMessage});
    EXPECT_FALSE(LevelListFile.IsOpen()) << "the game's level list was closed";
    ExpectSettled();
}

TEST_F(ScreenChangeFaultTest, AGameLostOnTheLevelEntersItsScoreAndTheTableIsLeftAgain) {
    PlayBrokenLevel();
    ASSERT_FALSE(HasFatalFailure());
    Score = GameScore;
    Lives = 1;   // the last ball
    headless::MouseMove(NewGameX, 200);
    Loop(2);
    headless::Click();
    headless::MouseMove(AwayX, AwayY);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable && FadeInStep >= 10; }, FallLimit));
    EXPECT_EQ(Messages(), std::vector<std::string>{BrokenPictureMessage});
    EXPECT_EQ(HighTable[1].Score, GameScore);
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(Score, GameScore) << "the name entry is open";
    ExpectSettled();

    ClickAt(OkX, OkY);
    EXPECT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }, StepLimit));
    EXPECT_EQ(Messages(), std::vector<std::string>{BrokenPictureMessage});
    EXPECT_EQ(ReadBytes(ResolveFileName("records")).size(), 400u);
    ExpectSettled();
}

// The first frame reloads every picture: a menu sheet gone since the show is reported once,
// and the menu comes up with the picture it had.
TEST_F(ScreenChangeFaultTest, AMenuSheetGoneAtTheFirstFrameIsReportedOnce) {
    std::remove("kiros.bmp");
    Loop(1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to load bitmap kiros.bmp"});
    EXPECT_EQ(ScreenMode, ScreenMenu);
    ExpectSettled();
}

}  // namespace
