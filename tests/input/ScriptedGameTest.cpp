// A whole short game through the real message loop and input queue: start from the menu, launch
// each ball and keep the paddle away from it until the three lives are gone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/GameFixture.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "world/GameState.h"

namespace {

class ScriptedGame : public GameFixture {
protected:
    // Turns of the loop (a message, or an idle frame) until `done` holds.
    bool LoopUntil(const std::function<bool()>& done, int turns) {
        for (int i = 0; i < turns && !done(); ++i) Application->ProcessOne();
        return done();
    }
    // From the menu into the first level, which has no bricks: nothing to hit, nothing to win.
    void StartGameWithoutBricks() {
        WriteSmallData();
        std::vector<LevelEntry> entries;
        for (int n = 1; n <= 13; ++n) {
            entries.push_back(LevelEntry{0, 5, 1, n});
            WriteLevelFile(n, {});
        }
        WriteLevelList(entries);
        ShowGame();
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu; }, 5));
        headless::MouseMove(300, 270);
        headless::Click();
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 60));
    }
};

TEST_F(ScriptedGame, ThreeLivesGoAndTheCoverLeadsToTheTable) {
    StartGameWithoutBricks();
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(PaddleW, 60);

    for (int life = 3; life >= 1; --life) {
        SCOPED_TRACE(life);
        ASSERT_EQ(Lives, life);
        ASSERT_TRUE(LoopUntil([] { return FadeOutOn == 0; }, 30)) << "the lost-life cover ends";
        ASSERT_EQ(LaunchPending, 1);

        headless::MouseMove(300, 300);
        headless::Click();
        ASSERT_TRUE(LoopUntil([] { return LaunchPending == 0; }, 10));
        headless::MouseMove(Balls[1].X < 320 ? 580 : 0, 300);

        ASSERT_TRUE(LoopUntil([life] { return Lives == life - 1; }, 300));
        EXPECT_EQ(FadeOutOn, 1);
        EXPECT_GE(FadeOutStep, 9) << "the cover has just started";
        if (life > 1) {
            EXPECT_EQ(NextScreen, NextBall);
            EXPECT_EQ(BallCount, 1);
        }
    }
    EXPECT_EQ(NextScreen, NextTable);
    EXPECT_EQ(BallCount, 0);
    EXPECT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable; }, 30));
}

// The last life goes with a caught life-loss drop; under the cover to the table an extra life is
// caught and then lost with the ball: no life is left again, so the cover starts again, as any
// cover asked for during a cover does, and the table still comes.
TEST_F(ScriptedGame, TheLastLifeLostAgainUnderTheCoverToTheTableStartsTheCoverAgain) {
    StartGameWithoutBricks();
    Lives = 1;
    auto dropAtThePaddle = [](int bonus) {
        TSpriteRec* drop = AppendEntry(Drops, DropCount);
        ASSERT_NE(drop, nullptr);
        *drop = TSpriteRec{};
        drop->W = drop->H = 20;
        drop->X = PaddleX + 10;
        drop->Y = PaddleY - 6;   // caught in the second frame from now
        drop->Bonus = bonus;
        drop->Speed = 1;
    };
    dropAtThePaddle(18);   // a life lost
    ASSERT_TRUE(LoopUntil([] { return Lives == 0; }, 5)) << "the drop is caught";
    ASSERT_EQ(NextScreen, NextTable);
    ASSERT_EQ(FadeOutOn, 1);
    dropAtThePaddle(15);   // a life gained, under the cover
    ASSERT_TRUE(LoopUntil([] { return Lives == 1; }, 5)) << "the extra life is caught";
    dropAtThePaddle(18);   // and lost again
    const int before = FadeOutStep;
    ASSERT_TRUE(LoopUntil([] { return Lives == 0; }, 5)) << "the second drop is caught";
    EXPECT_EQ(NextScreen, NextTable);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_GT(FadeOutStep, before) << "the cover did not start again";
    EXPECT_GE(FadeOutStep, 9);
    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable; }, 300));
}

// The last life goes with a caught life-loss drop, and the new ball, launched at once, is lost
// too while the cover to the table runs: that cover goes on and the table comes up on time.
TEST_F(ScriptedGame, ALifeLostDuringTheCoverToTheTableStartsNoNewCover) {
    StartGameWithoutBricks();
    Lives = 1;
    ASSERT_EQ(LaunchPending, 1);
    TSpriteRec* drop = AppendEntry(Drops, DropCount);
    ASSERT_NE(drop, nullptr);
    *drop = TSpriteRec{};
    drop->W = drop->H = 20;
    drop->X = PaddleX + 10;
    drop->Y = PaddleY - 6;   // caught in the second frame from now
    drop->Bonus = 18;
    drop->Speed = 1;
    // The press and the release are taken before the catch, the click right after it.
    headless::Click();
    ASSERT_TRUE(LoopUntil([] { return Lives == 0; }, 5)) << "the drop is caught";
    ASSERT_EQ(NextScreen, NextTable);
    ASSERT_EQ(FadeOutOn, 1);

    bool launched = false;
    int step = FadeOutStep;
    for (int turn = 0; turn < 200 && ScreenMode != ScreenTable; ++turn) {
        Application->ProcessOne();
        if (!launched && LaunchPending == 0) {
            launched = true;
            headless::MouseMove(Balls[1].X < 320 ? 580 : 0, 300);   // the ball falls past the paddle
        }
        if (FadeOutOn == 1) {
            ASSERT_LE(FadeOutStep, step) << "the cover started again";
            step = FadeOutStep;
        }
    }
    EXPECT_TRUE(launched);
    EXPECT_LT(Lives, 0) << "the ball was not lost during the cover";
    EXPECT_EQ(ScreenMode, ScreenTable);
}

}  // namespace
