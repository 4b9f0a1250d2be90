// The four side tests of a ball against the bricks.
#include "RulesFixture.h"

namespace {

enum SideTest { Upper, Down, Left, Right };

int RunSide(TForm1* form, SideTest side, int i) {
    switch (side) {
    case Upper: return form->upper(i);
    case Down: return form->Downer(i);
    case Left: return form->Lefter(i);
    case Right: return form->Righter(i);
    }
    return -1;
}

// The brick of the boundary table: (100, 100), 40 x 20; balls are 8 x 8.
constexpr int KX = 100, KY = 100, KW = 40, KH = 20;

struct SideCase {
    const char* name;
    SideTest test;
    int bx, by, dy;        // the ball before, moving with DX 1
    bool hit;
    int x, y, dx, ndy;     // the ball afterwards
};

const SideCase SideCases[] = {
    // upper: the brick's top edge strictly inside the ball's height.
    {"upper_touching_above", Upper, 110, 92, 2, false, 110, 92, 1, 2},
    {"upper_one_into_top", Upper, 110, 93, 2, true, 110, 92, 1, -2},
    {"upper_top_level_with_brick", Upper, 110, 100, 2, false, 110, 100, 1, 2},
    {"upper_touching_left", Upper, 92, 95, 2, false, 92, 95, 1, 2},
    {"upper_one_into_left", Upper, 93, 95, 2, true, 93, 92, 1, -2},
    {"upper_last_column", Upper, 139, 95, 2, true, 139, 92, 1, -2},
    {"upper_touching_right", Upper, 140, 95, 2, false, 140, 95, 1, 2},
    {"upper_moving_up", Upper, 110, 95, -2, true, 110, 92, 1, 2},
    // Downer: the brick's bottom edge strictly inside the ball's height.
    {"downer_touching_below", Down, 110, 120, -2, false, 110, 120, 1, -2},
    {"downer_one_into_bottom", Down, 110, 119, -2, true, 110, 120, 1, 2},
    {"downer_bottom_level_with_brick", Down, 110, 112, -2, false, 110, 112, 1, -2},
    {"downer_deepest", Down, 110, 113, -2, true, 110, 120, 1, 2},
    {"downer_touching_right", Down, 140, 115, -2, false, 140, 115, 1, -2},
    // Lefter: the ball's right edge inside the brick, left of kx + kw - w.
    {"lefter_touching", Left, 92, 105, 2, false, 92, 105, 1, 2},
    {"lefter_one_into_side", Left, 93, 105, 2, true, 92, 105, -1, 2},
    {"lefter_last_before_dead_point", Left, 123, 105, 2, true, 92, 105, -1, 2},
    {"lefter_dead_point", Left, 124, 105, 2, false, 124, 105, 1, 2},
    {"lefter_touching_top", Left, 95, 92, 2, false, 95, 92, 1, 2},
    {"lefter_touching_bottom", Left, 95, 120, 2, false, 95, 120, 1, 2},
    {"lefter_one_into_bottom", Left, 95, 119, 2, true, 92, 119, -1, 2},
    // Righter: the ball's right edge beyond kx + kw - w, its left edge inside the brick.
    {"righter_dead_point", Right, 124, 105, 2, false, 124, 105, 1, 2},
    {"righter_first_past_dead_point", Right, 125, 105, 2, true, 140, 105, -1, 2},
    {"righter_last_column", Right, 139, 105, 2, true, 140, 105, -1, 2},
    {"righter_touching", Right, 140, 105, 2, false, 140, 105, 1, 2},
    {"righter_touching_top", Right, 130, 92, 2, false, 130, 92, 1, 2},
};

class SideBoundary : public RulesTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideBoundary, HitsOnlyWithStrictOverlap) {
    const SideCase& c = GetParam();
    AddBrick(KX, KY, KW, KH, 0);
    const int i = AddBall(c.bx, c.by, 1, c.dy, 1.0);

    EXPECT_EQ(RunSide(form, c.test, i), c.hit ? 1 : 0);

    const TBallRec& b = Balls[i];
    EXPECT_EQ(b.X, c.x);
    EXPECT_EQ(b.Y, c.y);
    EXPECT_EQ(b.DX, c.dx);
    EXPECT_EQ(b.DY, c.ndy);
    EXPECT_DOUBLE_EQ(b.Speed, c.hit ? 1.0 + SpeedStep : 1.0);
    EXPECT_EQ(ExplosionCount, c.hit ? 1 : 0);   // the indestructible brick flashes once per hit
}

INSTANTIATE_TEST_SUITE_P(Sides, SideBoundary, ::testing::ValuesIn(SideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, NoBricksNoHits) {
    const int i = AddBall(110, 95);
    const TBallRec before = Balls[i];
    EXPECT_EQ(form->upper(i), 0);
    EXPECT_EQ(form->Downer(i), 0);
    EXPECT_EQ(form->Lefter(i), 0);
    EXPECT_EQ(form->Righter(i), 0);
    EXPECT_EQ(Balls[i].X, before.X);
    EXPECT_EQ(Balls[i].Y, before.Y);
    EXPECT_DOUBLE_EQ(Balls[i].Speed, before.Speed);
}

TEST_F(RulesTest, DeadPointMeetsNoSide) {
    AddBrick(KX, KY, KW, KH, 5);
    const int i = AddBall(KX + KW - 2 * BallW, 105);   // right edge at kx + kw - w
    EXPECT_EQ(form->upper(i), 0);
    EXPECT_EQ(form->Downer(i), 0);
    EXPECT_EQ(form->Lefter(i), 0);
    EXPECT_EQ(form->Righter(i), 0);
    EXPECT_EQ(BrickCount, 1);
}

// Straddling the tops of two bricks: each hit reverses DY, the later brick sets Y.
TEST_F(RulesTest, TwoBricksInOnePassReverseTwice) {
    AddBrick(100, 100, 40, 20, 0);
    AddBrick(140, 98, 40, 20, 0);
    const int i = AddBall(135, 95, 1, 2, 1.0);

    EXPECT_EQ(form->upper(i), 1);

    EXPECT_EQ(Balls[i].DY, 2);
    EXPECT_EQ(Balls[i].Y, 98 - BallH);
    EXPECT_DOUBLE_EQ(Balls[i].Speed, 1.0 + 2 * SpeedStep);
    EXPECT_EQ(ExplosionCount, 2);
}

// The brick that takes a removed brick's slot is examined next in the same pass.
TEST_F(RulesTest, MovedBrickIsExaminedNext) {
    AddBrick(100, 100, 40, 20, 2);    // removed by its hit
    AddBrick(300, 300, 40, 20, 0);    // out of reach
    AddBrick(140, 98, 40, 20, 0);     // still touched after the first bounce; moves into slot 1
    const int i = AddBall(135, 95, 1, 2, 1.0);

    EXPECT_EQ(form->upper(i), 1);

    EXPECT_EQ(BrickCount, 2);
    EXPECT_EQ(Bricks[1].X, 140);
    EXPECT_EQ(Score, 1);              // the single-hit brick
    EXPECT_EQ(ExplosionCount, 1);     // and the flash of the moved one
    EXPECT_EQ(Balls[i].DY, 2);
    EXPECT_DOUBLE_EQ(Balls[i].Speed, 1.0 + 2 * SpeedStep);
}

// A pass that wins the level goes on over the remaining bricks.
TEST_F(RulesTest, PassGoesOnAfterTheLevelIsWon) {
    BricksLeft = 1;
    AddBrick(100, 100, 40, 20, 2);
    AddBrick(140, 98, 40, 20, 0);
    const int i = AddBall(135, 95);
    EXPECT_EQ(form->upper(i), 1);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_EQ(ExplosionCount, 1);
}

struct FireCase {
    int fireBallTime;
    bool bounces;
};

class FireBallTimes : public RulesTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireBallTimes, OneAndAboveIsTheFireBall) {
    FireBallTime = GetParam().fireBallTime;
    AddBrick(KX, KY, KW, KH, 6);
    const int i = AddBall(110, 95, 1, 2, 1.0);
    EXPECT_EQ(form->upper(i), 1);
    EXPECT_EQ(Balls[i].DY, GetParam().bounces ? -2 : 2);
    EXPECT_EQ(Balls[i].Y, GetParam().bounces ? 92 : 95);
    EXPECT_EQ(Bricks[1].Kind, 7);   // hit either way
}

INSTANTIATE_TEST_SUITE_P(Counter, FireBallTimes,
                         ::testing::Values(FireCase{-1, true}, FireCase{0, true}, FireCase{1, false},
                                           FireCase{72, false}));

class FireBallKinds : public RulesTest, public ::testing::WithParamInterface<int> {};

// The fire ball passes through every kind but the indestructible one, hitting it all the same.
TEST_P(FireBallKinds, PassesThroughAllButKindZero) {
    const int kind = GetParam();
    FireBallTime = 5;
    AddBrick(KX, KY, KW, KH, kind);
    BricksLeft = 10;
    const int i = AddBall(110, 95, 1, 2, 1.0);

    EXPECT_EQ(form->upper(i), 1);

    const bool bounces = kind == 0;
    EXPECT_EQ(Balls[i].DY, bounces ? -2 : 2);
    EXPECT_EQ(Balls[i].Y, bounces ? 92 : 95);
    EXPECT_EQ(Balls[i].X, 110);
    EXPECT_DOUBLE_EQ(Balls[i].Speed, 1.0 + SpeedStep);
    const bool tookHit = Score > 0 || ExplosionCount > 0 || BrickCount == 0 || Bricks[1].Kind != kind;
    if (kind >= 0 && kind <= 16) {
        EXPECT_TRUE(tookHit) << "kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FireBallKinds, ::testing::Range(-1, 18));

// A several-stage brick loses a stage in every frame the fire ball overlaps it.
TEST_F(RulesTest, FireBallHitsAgainWhilePassing) {
    FireBallTime = 5;
    AddBrick(KX, KY, KW, KH, 11);
    const int i = AddBall(110, 95);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(form->upper(i), 1);
    EXPECT_EQ(Bricks[1].Kind, 14);
    EXPECT_EQ(Score, 3);
}

// The ball pass tests the sides in order and stops at the first hit: a ball on a brick's
// top-left corner bounces vertically only.
TEST_F(RulesTest, CornerGoesToUpper) {
    LaunchPending = 0;
    AddBrick(KX, KY, KW, KH, 0);
    const int i = AddBall(95, 95, 1, 2, 0.0);   // a still ball: the step leaves it in place
    ASSERT_EQ(form->Lefter(i), 1);               // it does straddle the left side too
    Balls[i] = TBallRec{95, 95, 1, 2, 0.0, 0};
    ExplosionCount = 0;

    form->MoveBalls();

    EXPECT_EQ(Balls[i].DX, 1);
    EXPECT_EQ(Balls[i].DY, -2);
    EXPECT_EQ(Balls[i].Y, 92);
    EXPECT_EQ(Balls[i].X, 95);
    EXPECT_EQ(ExplosionCount, 1);
}

TEST_F(RulesTest, GhostBallsTouchNothing) {
    LaunchPending = 0;
    GhostBallTime = 5;
    AddBrick(KX, KY, KW, KH, 2);
    AddBrick(200, 100, 40, 20, 0);
    AddBall(95, 95, 1, 2, 0.0);
    AddBall(205, 95, 1, 2, 0.0);

    form->MoveBalls();

    EXPECT_EQ(BrickCount, 2);
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Balls[1].DY, 2);
    EXPECT_EQ(Balls[2].DY, 2);
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.0);
}

}  // namespace
