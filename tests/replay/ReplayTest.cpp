// A short game recorded headless and replayed in a fresh game: the replay must end in the same
// game state and on the same picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "platform/WaveMix.h"
#include "support/GameFixture.h"
#include "support/GameStateLines.h"

namespace {

constexpr int kMaxTurns = 5000;
constexpr int kPlayTurns = 900;
constexpr int kFramesPerSecond = 60;

class ReplayTest : public GameFixture {
protected:
    void TearDown() override {
        StopRecording();
        StopReplay();
        GameFixture::TearDown();
    }

    // One turn of the loop, with the display's clock moving a sixtieth of a second.
    void Turn() {
        frameMs_ += 1000;
        AdvanceClock(frameMs_ / kFramesPerSecond);
        frameMs_ %= kFramesPerSecond;
        Application->ProcessOne();
    }
    bool TurnsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Turn();
        return done();
    }

    // A short game: from the menu into play, launch, follow the ball with the paddle, pause and
    // resume, a long stall that lets the power-up timers tick, a skipped level, keys and clicks.
    void PlayScriptedGame() {
        ShowGame(8, true);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 5));
        headless::MouseMove(300, 270);
        Turn();
        headless::Click();
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 100));
        for (int i = 0; i < kPlayTurns; ++i) {
            if (i % 2 == 0 && BallCount > 0) {
                int aim = Balls[1].X - PaddleW / 2 + ((i / 60) % 3 - 1) * 12;
                headless::MouseMove(std::clamp(aim, 0, 639), 300 + i % 50);
            }
            if (i % 120 == 5) headless::Click();
            if (i == 200 || i == 260) headless::KeyDown(VK::Pause);
            if (i == 230) AdvanceClock(2600);
            if (i == 300) headless::KeyDown(VK::Home);
            if (i == 500) headless::KeyDown(VK::End);
            if (i == 510) headless::MouseDown(TMouseButton::mbRight);
            if (i == 520) headless::TypeChar('x');
            Turn();
        }
    }

    // A new game in a new folder, as a new run of the program would start.
    void FreshGame() {
        delete Form1;
        Form1 = nullptr;
        delete Application;
        Application = new TApplication();
        ResetGameState();
        TakeShownMessages();
        TakePlayedWaves();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        char pattern[] = "/tmp/brickfall-replay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }

    void ReplayWholeJournal() {
        for (int i = 0; i < kMaxTurns && !ReplayFinished(); ++i) Application->ProcessOne();
    }

    uint64_t frameMs_ = 0;
};

TEST_F(ReplayTest, AReplayedGameEndsInTheSameStateOnTheSamePicture) {
    UseGeneratedData();
    const std::string journal = folder + ".journal";
    SetManualTimeOfDay(TimeOfDay{14, 30, 5, 250});
    ASSERT_TRUE(StartRecording(journal, "scripted game"));
    PlayScriptedGame();
    StopRecording();
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The recorded game went somewhere: bricks were hit and a level was skipped.
    EXPECT_GT(Score, 0);
    EXPECT_GE(LevelNo, 2);
    EXPECT_EQ(ScreenMode, ScreenPlay);
    ASSERT_FALSE(recordedPicture.empty());

    FreshGame();
    UseGeneratedData();
    SetManualTimeOfDay(TimeOfDay{3, 0, 0, 0});  // the replay must take its clock from the journal
    ASSERT_TRUE(StartReplay(journal));
    ShowGame(8, true);
    ReplayWholeJournal();
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(GameStateLines(), recordedState);
    EXPECT_EQ(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

// The comparison above would notice a replay gone astray: pointer moves that were never recorded
// make another game.
TEST_F(ReplayTest, InputThatWasNotRecordedMakesAnotherGame) {
    UseGeneratedData();
    const std::string journal = folder + ".journal";
    ASSERT_TRUE(StartRecording(journal, "scripted game"));
    PlayScriptedGame();
    StopRecording();
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();

    FreshGame();
    UseGeneratedData();
    ASSERT_TRUE(StartReplay(journal));
    ShowGame(8, true);
    for (int i = 0; i < kMaxTurns && !ReplayFinished(); ++i) {
        if (ScreenMode == ScreenPlay && JournalTurn() % 97 == 0) headless::MouseMove(0, 300);
        Application->ProcessOne();
    }
    EXPECT_NE(GameStateLines(), recordedState);
    EXPECT_GT(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

}  // namespace
