// The paddle bounce's five zones and the five paddle sizes.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "world/GameState.h"

namespace {

// Calls BAllBita and smallbita directly, without a ball pass, so the results are theirs alone.
class Paddle : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        ShowGame();
    }

    // PaddleX is set after smallbita, whose shift for sizes 2 to 4 would otherwise move the paddle
    // off the x asked for.
    void SetPaddle(int size, int x) {
        PaddleSize = size;
        Form1->smallbita();
        PaddleX = x;
    }
};

TEST_F(Paddle, BounceZones) {
    struct Case {
        int size;
        int paddleX;
        int ballX;
        int dx, dy;
    };
    // A ball at or left of the paddle's left end keeps DX = 7 and has DY = 5 reversed.
    const Case cases[] = {
        {1, 100, 50, 7, -5},   {1, 100, 100, 7, -5},  {1, 100, 101, -4, -1}, {1, 100, 116, -4, -1},
        {1, 100, 117, -3, -2}, {1, 100, 132, -3, -2}, {1, 100, 133, 2, -3},  {1, 100, 148, 2, -3},
        {1, 100, 149, 3, -2},  {1, 100, 164, 3, -2},  {1, 100, 165, 4, -1},  {1, 100, 400, 4, -1},
        {0, 10, 22, -4, -1},   {0, 10, 23, -3, -2},   {0, 10, 40, 2, -3},    {0, 10, 47, 3, -2},
        {0, 10, 59, 4, -1},    {4, 100, 197, 2, -3},  {4, 100, 256, 3, -2},  {4, 100, 257, 4, -1},  {3, 300, 393, 2, -3},
        {2, 50, 94, -3, -2},   {2, 50, 95, 2, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.paddleX << ", ball x " << c.ballX);
        SetPaddle(c.size, c.paddleX);
        BallCount = 1;
        // No zone sets DX 7 or DY 5, so a kept or reversed value cannot be mistaken for a zone's.
        Balls[1] = TBallRec{c.ballX, 300, 7, 5, 1.25, 0};

        Form1->BAllBita(1);

        EXPECT_EQ(Balls[1].DX, c.dx);
        EXPECT_EQ(Balls[1].DY, c.dy);
        EXPECT_EQ(Balls[1].X, c.ballX);
        EXPECT_EQ(Balls[1].Y, PaddleY - BallH);
        EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.25);
    }
}

// The ball always ends on the paddle's top, whatever its size and where it was.
TEST_F(Paddle, BounceSetsTheBallOnTop) {
    SetPaddle(1, 100);
    for (int size : {8, 16, 22}) {
        BallW = BallH = size;
        BallCount = 2;
        // Y 470 is far below the paddle's top at 450, and slot 2 shows that the argument picks the
        // ball.
        Balls[2] = TBallRec{140, 470, 1, 1, 1.0, 0};
        Form1->BAllBita(2);
        EXPECT_EQ(Balls[2].Y, 450 - size);
    }
}

TEST_F(Paddle, Sizes) {
    struct Case {
        int size;
        int paddleX;
        int w, srcX, srcY;
        int expectedX;
    };
    // Size 2 shifts the paddle left by 15, sizes 3 and 4 by 20, but only when PaddleX is greater
    // than the shift: 16 becomes 1 while 15 stays, so the paddle never reaches 0 or less this way.
    const Case cases[] = {
        {0, 100, 60, 212, 7, 100},  {1, 100, 80, 2, 42, 100},   {2, 15, 110, 100, 76, 15},
        {2, 16, 110, 100, 76, 1},   {3, 20, 155, 300, 76, 20},  {3, 21, 155, 300, 76, 1},
        {4, 20, 195, 300, 43, 20},  {4, 100, 195, 300, 43, 80}, {0, 0, 60, 212, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.paddleX);
        // Set before smallbita here, unlike in SetPaddle, because the shift itself is being
        // tested.
        PaddleX = c.paddleX;
        PaddleSize = c.size;
        Form1->smallbita();
        EXPECT_EQ(PaddleW, c.w);
        EXPECT_EQ(PaddleSrcX, c.srcX);
        EXPECT_EQ(PaddleSrcY, c.srcY);
        EXPECT_EQ(PaddleX, c.expectedX);
        EXPECT_EQ(PaddleH, 23);
    }
}

// The shift comes with every call of a wide size, whether the paddle grew, shrank or stayed.
TEST_F(Paddle, WideSizesShiftOnEveryCall) {
    SetPaddle(3, 100);
    PaddleSize = 2;
    Form1->smallbita();
    EXPECT_EQ(PaddleX, 85);
    PaddleSize = 4;
    Form1->smallbita();
    Form1->smallbita();
    EXPECT_EQ(PaddleX, 45);
}

// Sizes run from 0 to 4, so -1 and 5 lie just outside. The expected numbers are those of size 2,
// set beforehand, and PaddleX 100 shows that no shift is made either.
TEST_F(Paddle, SizeOutsideTheTableChangesNothing) {
    SetPaddle(2, 100);
    for (int size : {-1, 5, 100}) {
        PaddleSize = size;
        Form1->smallbita();
        EXPECT_EQ(PaddleW, 110);
        EXPECT_EQ(PaddleSrcX, 100);
        EXPECT_EQ(PaddleSrcY, 76);
        EXPECT_EQ(PaddleX, 100);
    }
}

}  // namespace
