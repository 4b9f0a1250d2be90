// Every game ends on the table once its last life is gone, whatever the frames in between did:
// here a shot still in flight hits a brick after the level was won and the last ball was lost.
#include <string>

#include "FaultsFixture.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"

namespace {

constexpr int StepLimit = 300;

// A counted brick that a hit removes, and one that no hit ever removes.
constexpr int RemovedKind = 2;
constexpr int SteadyKind = 0;

struct EndCase {
    const char* name;
    int livesBefore;   // lives when the last ball falls
};

class GameEndTest : public FaultsFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override {
        FaultsFixture::SetUp();
        WriteSmallData();
        ShowGame(8, false);
        ASSERT_NO_FATAL_FAILURE(PlayFromTheMenu());
    }

    static void PutBrick(int slot, int x, int kind) {
        Bricks[slot] = TSpriteRec{};
        Bricks[slot].W = 40;
        Bricks[slot].H = 20;
        Bricks[slot].Sheet = 1;
        Bricks[slot].X = x;
        Bricks[slot].Y = 100;
        Bricks[slot].SrcX = 2;
        Bricks[slot].SrcY = 3;
        Bricks[slot].Kind = kind;
    }

    static void PutShot(int slot, int x, int y) { Shots[slot] = TBallRec{x, y, 0, 0, 0.0, 0}; }
};

// The order of the fault: the first shot wins the level at once, the ball falls past the paddle
// a few frames later with the last life, and the second shot reaches the steady brick while the
// cover of the lost game still runs.
TEST_P(GameEndTest, ALevelWonAfterTheLastLifeStillEndsOnTheTable) {
    BrickCount = 2;
    PutBrick(1, 100, RemovedKind);
    PutBrick(2, 300, SteadyKind);
    BricksLeft = 1;
    ShotCount = 2;
    PutShot(1, 110, 122);   // hits brick 1 in the first frame
    PutShot(2, 310, 160);   // hits brick 2 in the eleventh
    LaunchPending = 0;
    GhostBallTime = 0;
    BarrierTime = 0;
    BallCount = 1;
    Balls[1] = TBallRec{600, 452, 0, 2, 0.7, 0};
    headless::MouseMove(100, 300);   // the paddle far from the ball
    Lives = GetParam().livesBefore;

    ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable; }, StepLimit))
        << "the game went on: level " << LevelNo << ", lives " << Lives << ", next screen " << NextScreen;
    EXPECT_EQ(LevelNo, 1) << "no level was loaded after the last life";
    EXPECT_EQ(Lives, GetParam().livesBefore - 1);
    EXPECT_EQ(ShotCount, 0) << "both shots reached their bricks";
    EXPECT_EQ(Bricks[1].Kind, SteadyKind) << "brick 1 was removed, brick 2 took its slot";
}

const EndCase kCases[] = {
    {"last_life", 1},
    {"no_life_left_already", 0},   // a level entered with no life left: the next loss ends it
};

INSTANTIATE_TEST_SUITE_P(Lives, GameEndTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
