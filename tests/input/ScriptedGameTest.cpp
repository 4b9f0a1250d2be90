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
};

TEST_F(ScriptedGame, ThreeLivesGoAndTheCoverLeadsToTheTable) {
    WriteSmallData();
    // Levels without bricks: nothing to hit, nothing to win.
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

}  // namespace
