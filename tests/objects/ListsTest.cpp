// Bricks, drops, explosions and shots: their passes over the lists, motion and pictures.
#include "ObjectsFixture.h"

namespace {

// --- Bricks ---------------------------------------------------------------------------------

TEST_F(ObjectsTest, BrickAnimationPlaysInRowsAndStartsAgain) {
    AddBrick(100, 100, 20, 10, 2);
    TSpriteRec& b = Bricks[1];
    b.FrameCols = 3;
    b.FrameRows = 2;
    b.AnimDelay = 2;
    b.SrcX = 10;
    b.SrcY = 20;
    // (col, row) after each frame: a step every second frame.
    const int expected[][2] = {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {0, 1}, {0, 1}, {1, 1},
                               {1, 1}, {2, 1}, {2, 1}, {0, 0}, {0, 0}, {1, 0}};
    for (const auto& cell : expected) {
        ClearBack();
        form->DrawBricks();
        EXPECT_EQ(b.FrameCol, cell[0]);
        EXPECT_EQ(b.FrameRow, cell[1]);
        EXPECT_TRUE(Shows(100, 100, TRect{10 + 20 * cell[0], 20 + 10 * cell[1], 30 + 20 * cell[0], 30 + 10 * cell[1]}));
        EXPECT_EQ(DrawnBounds(), (TRect{100, 100, 120, 110}));
    }
}

TEST_F(ObjectsTest, BrickTickAtOrAboveItsDelayNeverSteps) {
    AddBrick(100, 100, 20, 10, 2);
    Bricks[1].FrameCols = 3;
    Bricks[1].AnimDelay = 2;
    Bricks[1].Tick = 2;
    for (int f = 0; f < 5; ++f) form->DrawBricks();
    EXPECT_EQ(Bricks[1].Tick, 7);
    EXPECT_EQ(Bricks[1].FrameCol, 0);
}

TEST_F(ObjectsTest, StillBrickKeepsItsTick) {
    AddBrick(100, 100, 20, 10, 2);
    Bricks[1].FrameCols = 3;
    form->DrawBricks();
    EXPECT_EQ(Bricks[1].Tick, 0);
    EXPECT_EQ(Bricks[1].FrameCol, 0);
}

TEST_F(ObjectsTest, HiddenBrickAnimatesUndrawn) {
    AddBrick(100, 100, 20, 10, 15);
    Bricks[1].FrameCols = 2;
    Bricks[1].AnimDelay = 1;
    form->DrawBricks();
    EXPECT_EQ(Bricks[1].FrameCol, 1);
    EXPECT_EQ(DrawnBounds(), TRect{});
}

// Wild level data: a picture far off the sheet is left out, and nothing breaks.
TEST_F(ObjectsTest, BrickPictureOffTheSheetIsNotDrawn) {
    AddBrick(100, 100, 1 << 30, 1 << 30, 2);
    Bricks[1].FrameCol = 5;
    AddBrick(2000000000, -2000000000, 40, 20, 2);
    AddBrick(100, 200, 40, 20, 2);
    Bricks[3].Sheet = 7;
    form->DrawBricks();
    EXPECT_EQ(DrawnBounds(), TRect{});
}

// --- Drops ----------------------------------------------------------------------------------

// A drop of the given picture, effect and speed at (x, y).
int AddDrop(int x, int y, int w, int h, int bonus, int speed = 1) {
    TSpriteRec* d = AppendEntry(Drops, DropCount);
    if (!d) return DropCount;
    *d = TSpriteRec{};
    d->X = x;
    d->Y = y;
    d->W = w;
    d->H = h;
    d->Sheet = 1;
    d->SrcX = 588;
    d->SrcY = 298;
    d->Bonus = bonus;
    d->Speed = speed;
    return DropCount;
}

struct FallCase {
    int yAfterFall;
    bool caught;
    bool removed;
};

class SurpriseDrop : public ObjectsTest, public ::testing::WithParamInterface<FallCase> {};

// A 45-pixel drop over the paddle (450, 23 high) is caught only with its top at 416..435.
TEST_P(SurpriseDrop, CaughtOnlyInItsWindow) {
    const FallCase& c = GetParam();
    PaddleX = 200;
    AddDrop(210, c.yAfterFall - 1, 25, 45, 0);
    form->MoveDrops();
    EXPECT_EQ(CatchCount, c.caught ? 1 : 0);
    EXPECT_EQ(DropCount, c.removed ? 0 : 1);
    if (!c.removed) {
        EXPECT_EQ(Drops[1].Y, c.yAfterFall);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, SurpriseDrop,
                         ::testing::Values(FallCase{400, false, false}, FallCase{415, false, false},
                                           FallCase{416, true, true}, FallCase{435, true, true},
                                           FallCase{436, false, true}, FallCase{437, false, true}));

struct AcrossCase {
    int x;
    bool caught;
};

class DropAcross : public ObjectsTest, public ::testing::WithParamInterface<AcrossCase> {};

// Across, a 25-pixel drop must overlap the 60-pixel paddle at 200 strictly.
TEST_P(DropAcross, OverlapsThePaddle) {
    PaddleX = 200;
    AddDrop(GetParam().x, 444, 25, 20, 0);
    form->MoveDrops();
    EXPECT_EQ(CatchCount, GetParam().caught ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, DropAcross,
                         ::testing::Values(AcrossCase{175, false}, AcrossCase{176, true}, AcrossCase{259, true},
                                           AcrossCase{260, false}));

TEST_F(ObjectsTest, DropIsDrawnWhereItWasThenFalls) {
    AddDrop(100, 200, 25, 45, 0, 3);
    form->MoveDrops();
    EXPECT_TRUE(Shows(100, 200, TRect{588, 298, 613, 343}));
    EXPECT_EQ(DrawnBounds(), (TRect{100, 200, 125, 245}));
    EXPECT_EQ(Drops[1].Y, 203);
}

// The last drop takes a fallen drop's slot and falls in the same pass, once.
TEST_F(ObjectsTest, MovedDropIsHandledOnce) {
    AddDrop(100, 470, 20, 10, 0, 2);   // falls out
    AddDrop(300, 100, 20, 10, 0, 1);
    AddDrop(400, 100, 20, 10, 0, 3);
    form->MoveDrops();
    ASSERT_EQ(DropCount, 2);
    EXPECT_EQ(Drops[1].X, 400);
    EXPECT_EQ(Drops[1].Y, 103);
    EXPECT_EQ(Drops[2].X, 300);
    EXPECT_EQ(Drops[2].Y, 101);
}

TEST_F(ObjectsTest, CaughtDropTakesEffectAndGoes) {
    PaddleX = 200;
    Lives = 3;
    AddDrop(210, 444, 20, 20, 15);
    AddDrop(400, 100, 20, 10, 0);
    form->MoveDrops();
    EXPECT_EQ(Lives, 4);
    ASSERT_EQ(DropCount, 1);
    EXPECT_EQ(Drops[1].X, 400);
    EXPECT_EQ(Drops[1].Y, 101);   // moved into slot 1 and handled in this pass
}

class LifeLossDrop : public ObjectsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LifeLossDrop, EmptiesEveryDrop) {
    PaddleX = 200;
    Lives = 3;
    AddBall(250, 300);
    AddDrop(100, 100, 20, 10, 4);
    AddDrop(210, 444, 20, 20, GetParam());
    AddDrop(400, 100, 20, 10, 4);
    form->MoveDrops();
    EXPECT_EQ(DropCount, 0);
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(Drops[1].Y, 101);   // the drop before it fell, the one after did not move
    EXPECT_EQ(Drops[3].Y, 100);
}

INSTANTIATE_TEST_SUITE_P(Effects, LifeLossDrop, ::testing::Values(18, 19));

// --- Explosions -----------------------------------------------------------------------------

// The hit flash: a 10 x 3 grid with delay 1 from its first cell shows for 29 frames.
TEST_F(ObjectsTest, FlashIsDrawnFor29Frames) {
    AddBrick(200, 100, 40, 20, 0);
    form->CrazyBall(1);
    ASSERT_EQ(ExplosionCount, 1);
    int shown = 0;
    for (int step = 1; step <= 29; ++step) {
        ClearBack();
        form->MoveExplosions();
        ASSERT_EQ(ExplosionCount, 1) << "step " << step;
        const int cell = step - 1;
        EXPECT_TRUE(Shows(200, 85, TRect{40 * (cell % 10), 383 + 40 * (cell / 10), 40 * (cell % 10) + 40,
                                         423 + 40 * (cell / 10)}))
            << "step " << step;
        if (DrawnBounds() == (TRect{200, 85, 240, 125})) ++shown;
    }
    EXPECT_EQ(shown, 29);
    ClearBack();
    form->MoveExplosions();
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(DrawnBounds(), TRect{});
}

// The blast starts at column 5 of its 9 x 2 grid, five frames a cell.
TEST_F(ObjectsTest, BlastStartsAtItsFifthColumn) {
    AddBrick(200, 100, 40, 20, 1);
    form->CrazyBall(1);
    ASSERT_EQ(ExplosionCount, 1);
    form->MoveExplosions();
    EXPECT_TRUE(Shows(190, 100, TRect{350, 110, 420, 140}));
    int frames = 1;
    while (ExplosionCount > 0 && frames < 1000) {
        form->MoveExplosions();
        ++frames;
    }
    EXPECT_EQ(frames, 12 * 5 + 1);   // cells 5..8 and 0..8 of the next row, less the last one
}

// Every explosion steps before any is drawn; the one moved into a freed slot steps once.
TEST_F(ObjectsTest, ExplosionsStepAllThenDrawAll) {
    AddBrick(100, 100, 40, 20, 0);
    AddBrick(300, 100, 40, 20, 0);
    form->CrazyBall(1);
    form->CrazyBall(2);
    Explosions[1].FrameCol = 9;
    Explosions[1].FrameRow = 2;   // its last cell: this step ends it
    form->MoveExplosions();
    ASSERT_EQ(ExplosionCount, 1);
    EXPECT_EQ(Explosions[1].X, 300);
    EXPECT_EQ(Explosions[1].FrameCol, 1);
    EXPECT_EQ(DrawnBounds(), (TRect{300, 85, 340, 125}));
}

// --- Shots ----------------------------------------------------------------------------------

int AddShot(int x, int y) {
    if (TBallRec* s = AppendEntry(Shots, ShotCount)) *s = TBallRec{x, y, 0, 0, 0.0, 0};
    return ShotCount;
}

TEST_F(ObjectsTest, ShotRisesFourPixelsAFrame) {
    AddShot(309, PaddleY - 30);
    form->MoveShots();
    EXPECT_EQ(Shots[1].Y, 416);
    EXPECT_TRUE(Shows(309, 416, TRect{277, 192, 281, 217}));
    EXPECT_EQ(DrawnBounds(), (TRect{309, 416, 313, 441}));
}

TEST_F(ObjectsTest, ShotLeavesAtTheTop) {
    AddShot(100, 3);
    AddShot(200, 4);
    form->MoveShots();
    ASSERT_EQ(ShotCount, 1);
    EXPECT_EQ(Shots[1].X, 200);   // moved into slot 1 and handled in the same pass
    EXPECT_EQ(Shots[1].Y, 0);
}

struct ShotCase {
    const char* name;
    int shotX;
    bool hit;
};

class ShotAcross : public ObjectsTest, public ::testing::WithParamInterface<ShotCase> {};

// The shot's left edge strictly inside the brick's extent (280..320).
TEST_P(ShotAcross, LeftEdgeStrictlyInside) {
    AddBrick(280, 100, 40, 20, 2);
    AddShot(GetParam().shotX, 122);
    form->MoveShots();
    EXPECT_EQ(BrickCount, GetParam().hit ? 0 : 1);
    EXPECT_EQ(ShotCount, GetParam().hit ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, ShotAcross,
                         ::testing::Values(ShotCase{"left_edge", 280, false}, ShotCase{"just_inside", 281, true},
                                           ShotCase{"last_column", 319, true}, ShotCase{"right_edge", 320, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectsTest, ShotHitsWhenAboveTheBrickBottom) {
    AddBrick(280, 100, 40, 20, 2);
    AddShot(300, 124);
    form->MoveShots();             // top at 120: not above the bottom edge yet
    EXPECT_EQ(BrickCount, 1);
    form->MoveShots();             // 116
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(ShotCount, 0);
    EXPECT_EQ(Score, 1);
}

// Bricks mirrored into a shot's path below it are hit at once.
TEST_F(ObjectsTest, BrickBelowTheShotIsHitAtOnce) {
    AddBrick(280, 300, 40, 20, 2);
    AddShot(300, 200);
    form->MoveShots();
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(DrawnBounds(), TRect{});
}

TEST_F(ObjectsTest, FirstBrickInOrderIsHit) {
    AddBrick(280, 200, 40, 20, 0);     // lower
    AddBrick(280, 50, 40, 20, 0);      // upper
    AddShot(300, 64);                  // both bottoms below its top after the rise
    form->MoveShots();
    ASSERT_EQ(ExplosionCount, 1);
    EXPECT_EQ(Explosions[1].Y, 200 - 15);
}

TEST_F(ObjectsTest, HiddenBrickStopsAShot) {
    BricksLeft = 5;
    AddBrick(280, 100, 40, 20, 15);
    AddShot(300, 122);
    form->MoveShots();
    EXPECT_EQ(ShotCount, 0);
    EXPECT_EQ(Bricks[1].Kind, 16);
    EXPECT_EQ(BricksLeft, 6);
}

// --- Capacities -----------------------------------------------------------------------------

// Bricks releasing drops and explosions far beyond the lists' room: the lists stop at their
// capacity and nothing past them is written.
TEST_F(ObjectsTest, ListsNeverOutgrowTheirCapacity) {
    SetTime(0, 0, 0, 500);
    for (int round = 0; round < 3; ++round) {
        for (int j = 0; j < BrickCapacity; ++j) AddBrick(10 + (j % 20) * 30, 10 + (j / 20) * 20, 30, 20, 1, 1);
        while (BrickCount > 0) form->CrazyBall(1);   // a blast and a drop each
        EXPECT_EQ(DropCount, DropCapacity);
        EXPECT_EQ(ExplosionCount, ExplosionCapacity);
        for (int s = 0; s < 40; ++s) AddShot(100, 300);   // AppendEntry stops at 30
        EXPECT_EQ(ShotCount, ShotCapacity);
        form->MoveDrops();
        form->MoveExplosions();
        form->MoveShots();
    }
}

}  // namespace
