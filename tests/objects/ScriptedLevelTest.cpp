// A whole level played headless on the generated data: a pilot keeps the paddle under the
// lowest ball until level 1 is cleared, then the cover runs and level 2 comes up.
#include <filesystem>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MediaPlayer.h"
#include "support/GameFixture.h"

namespace {

constexpr int FrameMs = 17;
constexpr int FrameLimit = 400000;

bool GeneratedDataPresent() {
    const std::filesystem::path dir(BRICKFALL_GAME_DIR);
    for (const char* f : {"levels", "level1", "level2", "super.bmp", "kiros.bmp", "best.bmp", "pictur1.bmp"})
        if (!std::filesystem::exists(dir / f)) return false;
    return true;
}

// Entry n (1-based) of the level list the game reads: count, bricks to win, picture, music.
LevelEntry ListEntry(int n) {
    const std::string name = std::filesystem::exists("levels") ? "levels" : std::string(BRICKFALL_GAME_DIR) + "/levels";
    const std::vector<uint8_t> bytes = ReadBytes(name);
    LevelEntry e{};
    const size_t at = size_t(n - 1) * 16;
    if (bytes.size() < at + 16) return e;
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = int32_t(uint32_t(bytes[at + 4 * i]) | uint32_t(bytes[at + 4 * i + 1]) << 8 |
                       uint32_t(bytes[at + 4 * i + 2]) << 16 | uint32_t(bytes[at + 4 * i + 3]) << 24);
    return LevelEntry{v[0], v[1], v[2], v[3]};
}

class ScriptedLevel : public GameFixture {
protected:
    // One turn of the loop a frame's time later: a timer tick or the idle call, each a frame.
    void Turn() {
        AdvanceClock(FrameMs);
        Application->ProcessOne(false);
        ++frames;
        ExpectWithinCapacity();
    }

    void ExpectWithinCapacity() {
        ASSERT_TRUE(BallCount >= 0 && BallCount <= BallCapacity) << BallCount;
        ASSERT_TRUE(BrickCount >= 0 && BrickCount <= BrickCapacity) << BrickCount;
        ASSERT_TRUE(ExplosionCount >= 0 && ExplosionCount <= ExplosionCapacity) << ExplosionCount;
        ASSERT_TRUE(DropCount >= 0 && DropCount <= DropCapacity) << DropCount;
        ASSERT_TRUE(ShotCount >= 0 && ShotCount <= ShotCapacity) << ShotCount;
    }

    // The ball the paddle should meet: the lowest of those falling, else the lowest of all.
    static int LowestBall() {
        int best = 0;
        for (int i = 1; i <= BallCount; ++i) {
            const bool falling = Balls[i].DY > 0, bestFalling = best && Balls[best].DY > 0;
            if (!best || (falling && !bestFalling) || (falling == bestFalling && Balls[i].Y > Balls[best].Y)) best = i;
        }
        return best;
    }

    // Puts the paddle so that the ball lands on one of the paddle's five zones, changing the
    // zone every few seconds so the ball's paths vary; clicks now and then to launch and fire.
    void Pilot() {
        if (frames % 30 == 0) form->FormClick();
        const int i = LowestBall();
        if (!i) return;
        const int zone = int(frames / 700 % 5);                   // 0..4
        const int along = PaddleW * (2 * zone + 1) / 10;          // the middle of that zone
        form->FormMouseMove(0, std::max(0, Balls[i].X + BallW / 2 - along), 300);
    }

    // Starts a game from the menu, plays level 1 to its end and checks that level 2 follows.
    void PlayLevelOne(bool withBonuses);

    TForm1* form = nullptr;
    long frames = 0;
};

void ScriptedLevel::PlayLevelOne(bool withBonuses) {
    form = ShowGame(8, false);
    Turn();
    ASSERT_EQ(ScreenMode, ScreenMenu);

    form->FormMouseMove(0, 288, 273);   // the first menu item
    form->FormClick();
    ASSERT_EQ(FadeOutOn, 1);
    for (int n = 0; n < 40 && ScreenMode != ScreenPlay; ++n) Turn();
    ASSERT_EQ(ScreenMode, ScreenPlay);
    ASSERT_EQ(LevelNo, 1);
    const LevelEntry first = ListEntry(1), second = ListEntry(2);
    ASSERT_EQ(BrickCount, first.BrickCount);
    ASSERT_GT(BricksLeft, 0);
    const std::vector<uint8_t> firstPicture(form->LevelSurface->Bits(),
                                            form->LevelSurface->Bits() + form->LevelSurface->Pitch() * 480);
    Lives = 30;   // the pilot plays for the level; drops that cost a life are not its business

    int wonAt = -1;
    int dropsCaught = 0, lastCatchCount = CatchCount;
    while (frames < FrameLimit && LevelNo == 1) {
        Pilot();
        Turn();
        if (HasFatalFailure()) return;
        if (CatchCount != lastCatchCount) ++dropsCaught;
        lastCatchCount = CatchCount;
        if (wonAt < 0 && BricksLeft < 1) {
            wonAt = int(frames);
            EXPECT_EQ(FadeOutOn, 1);
            EXPECT_EQ(NextScreen, NextLevel);
        }
        ASSERT_GT(Lives, 0) << "the pilot lost every life after " << frames << " frames";
    }
    ASSERT_GE(wonAt, 0) << "level 1 not cleared in " << frames << " frames; " << BricksLeft << " bricks left";
    ASSERT_EQ(LevelNo, 2);
    EXPECT_GE(frames - wonAt, 21);      // the cover from step 20 to step -1
    if (withBonuses) {
        EXPECT_GT(dropsCaught, 0);
    }

    // Level 2: its bricks, its picture, its music, a new ball waiting, and the reveal.
    EXPECT_EQ(ScreenMode, ScreenPlay);
    EXPECT_EQ(BrickCount, second.BrickCount);
    EXPECT_EQ(BricksLeft, second.BricksLeft);
    EXPECT_EQ(PictureName, "pictur" + std::to_string(second.Picture) + ".bmp");
    if (second.Picture != first.Picture) {
        const std::vector<uint8_t> nowPicture(form->LevelSurface->Bits(),
                                              form->LevelSurface->Bits() + form->LevelSurface->Pitch() * 480);
        EXPECT_NE(nowPicture, firstPicture);
    }
    if (MusicOn) {
        EXPECT_EQ(form->MediaPlayer1.FileName, "mid" + std::to_string(second.Music) + ".mid");
    }
    EXPECT_EQ(LaunchPending, 1);
    EXPECT_EQ(BallCount, 1);
    EXPECT_EQ(DropCount, 0);
    EXPECT_EQ(FadeInOn, 1);
    EXPECT_LE(FadeInStep, 1);
}

TEST_F(ScriptedLevel, PilotClearsGeneratedLevelOne) {
    if (!GeneratedDataPresent()) GTEST_SKIP() << "the generated data files are not built yet";
    UseGeneratedData();
    PlayLevelOne(true);
}

// The same road on the fixture's three-brick levels, which carry no bonuses.
TEST_F(ScriptedLevel, PilotClearsSmallLevelOne) {
    WriteSmallData();
    PlayLevelOne(false);
}

}  // namespace
