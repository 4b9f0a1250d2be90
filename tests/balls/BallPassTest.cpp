// The ball pass: drawing, holding on the paddle, the step, walls, ceiling, barrier, the paddle
// line, lost balls and the lost life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "platform/WaveMix.h"
#include "world/GameState.h"

namespace {

// Writes the low byte first, as RIFF fields need: 11025 (0x2B11) with bytes = 4 gives 0x11, 0x2B,
// 0, 0. Keep bytes at 4 or below, since a shift by 32 is undefined for a uint32_t.
void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A short 8-bit mono wave, so the recording mixer logs every effect the pass plays.
void WriteWave(const std::string& name) {
    const uint32_t samples = 64;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the fmt chunk, 8 for the
    // data header and the samples, so 36 + 64 = 100.
    PutLE(b, 36 + samples, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    PutLE(b, 16, 4);
    PutLE(b, 1, 2);         // PCM
    PutLE(b, 1, 2);         // mono
    PutLE(b, 11025, 4);
    // Bytes per second: 11025 samples of one channel and one byte, hence the same number as the
    // rate above it.
    PutLE(b, 11025, 4);
    PutLE(b, 1, 2);
    PutLE(b, 8, 2);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    PutLE(b, samples, 4);
    // Unsigned 8-bit sound has its zero level at 128, so the wave is silent.
    for (uint32_t i = 0; i < samples; ++i) b.push_back(128);
    WriteBytes(name, b);
}

// Tests put balls straight into the global state, run MoveBalls and read state, back buffer and
// sounds. SetUp leaves play running with no balls and no bricks, so nothing but the walls, the
// paddle and the barrier can turn a ball.
class BallPass : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        for (const char* name : {"1.wav", "3.wav", "8.wav"}) WriteWave(name);
        ShowGame(8, true);
        Frames(1);
        ScreenMode = ScreenPlay;
        LaunchPending = 0;
        BrickCount = 0;
        BallCount = 0;
        PaddleSize = 1;
        // smallbita derives the paddle's width and picture from PaddleSize, so it must follow the
        // size. PaddleX comes last because the wide sizes also shift it.
        Form1->smallbita();
        PaddleX = 200;
        // Drops the effects played while the game was starting, so a test's first Sounds() holds
        // only its own.
        Sounds();
    }

    // Slots count from 1, hence the increment before the index. The reference names the slot, not
    // the ball: once a ball is lost, another may stand there.
    TBallRec& AddBall(int x, int y, int dx, int dy, double speed = 1.0) {
        TBallRec& b = Balls[++BallCount];
        b = TBallRec{x, y, dx, dy, speed, 0};
        return b;
    }

    // The effects played since the last call, in order.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const PlayedWave& w : TakePlayedWaves()) names.push_back(w.FileName);
        return names;
    }

    using Sound = std::vector<std::string>;
};

const std::vector<std::string> NoSound;

// The paddle spans 200..280 (size 1), its line is y 457; each ball steps one pixel down.
TEST_F(BallPass, PaddleLineCases) {
    enum class Outcome { Flying, Bounced, Lost, Rescued };
    struct Case {
        const char* what;
        int x;
        int yAfterStep;
        bool barrier;
        Outcome outcome;
        int dx;       // expected after the pass
        int dy;
        int y;
    };
    const Case cases[] = {
        {"bottom exactly at the line is above it", 240, 449, false, Outcome::Flying, 0, 1, 449},
        {"line through the ball, middle zone", 240, 450, false, Outcome::Bounced, 2, -3, 442},
        {"line through the ball one pixel above its top", 240, 456, false, Outcome::Bounced, 2, -3, 442},
        {"left edge one inside the left end", 201, 452, false, Outcome::Bounced, -4, -1, 442},
        {"left edge one inside the right end", 279, 452, false, Outcome::Bounced, 4, -1, 442},
        {"left edge at PaddleX misses", 200, 452, false, Outcome::Flying, 0, 1, 452},
        {"left edge at PaddleX + PaddleW misses", 280, 452, false, Outcome::Flying, 0, 1, 452},
        {"top exactly at the line is below it: lost", 240, 457, false, Outcome::Lost, 0, 0, 0},
        {"left edge at PaddleX falls to the line: lost", 200, 457, false, Outcome::Lost, 0, 0, 0},
        {"top at the line with the barrier: rescued", 240, 457, true, Outcome::Rescued, 0, -1, 451},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallCount = 0;
        Lives = 3;
        FadeOutOn = 0;
        // A lost life sets LaunchPending again, and the next case's ball would then ride on the
        // paddle instead of stepping.
        LaunchPending = 0;
        BarrierTime = c.barrier ? 5 : 0;
        // One pixel above the wanted place, as DY 1 at speed 1.0 moves it down by exactly one in
        // the pass.
        AddBall(c.x, c.yAfterStep - 1, 0, 1);

        Form1->MoveBalls();

        const std::vector<std::string> sounds = Sounds();
        switch (c.outcome) {
        case Outcome::Flying:
        case Outcome::Bounced:
        case Outcome::Rescued:
            ASSERT_EQ(BallCount, 1);
            EXPECT_EQ(Balls[1].X, c.x);
            EXPECT_EQ(Balls[1].Y, c.y);
            EXPECT_EQ(Balls[1].DX, c.dx);
            EXPECT_EQ(Balls[1].DY, c.dy);
            EXPECT_EQ(Lives, 3);
            break;
        // The dx, dy and y of these cases are not compared: after a lost life with lives left,
        // slot 1 already holds the new ball.
        case Outcome::Lost:
            EXPECT_EQ(Lives, 2);
            EXPECT_EQ(NextScreen, NextBall);
            EXPECT_EQ(FadeOutOn, 1);
            break;
        }
        if (c.outcome == Outcome::Flying) {
            EXPECT_EQ(sounds, NoSound);
        }
        if (c.outcome == Outcome::Bounced) {
            EXPECT_EQ(sounds, Sound{"3.wav"});
            // The pass adds the speed step on a paddle contact; BAllBita alone leaves Speed as it
            // was.
            EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.0 + SpeedStep);
        }
        if (c.outcome == Outcome::Lost) {
            EXPECT_EQ(sounds, Sound{"8.wav"});
        }
        if (c.outcome == Outcome::Rescued) {
            EXPECT_EQ(sounds, Sound{"1.wav"});
            EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.0);
        }
    }
}

// An 8-pixel ball below the barrier's row is turned twice and goes on falling; a larger one is
// turned once and leaves upwards. Balls are outside the paddle (200..280).
TEST_F(BallPass, BarrierWithSmallAndLargeBall) {
    struct Case {
        int size;
        int yAfterStep;
        int y;
        int dy;
        Sound sounds;
    };
    // Each turn reverses DY and plays one sound: the small ball goes 1, -1, 1 and still falls, the
    // large one stops at -1.
    const Case cases[] = {
        {8, 460, 451, 1, {"1.wav", "1.wav"}},
        {16, 452, 449, -1, {"1.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BallCount = 0;
        BarrierTime = 5;
        BallW = BallH = c.size;
        AddBall(10, c.yAfterStep - 1, 0, 1);

        Form1->MoveBalls();

        ASSERT_EQ(BallCount, 1);
        EXPECT_EQ(Balls[1].Y, c.y);
        EXPECT_EQ(Balls[1].DY, c.dy);
        // The barrier shares the walls' sound but, unlike them, adds no speed.
        EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.0);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(Lives, 3);
    }
}

// The rescue below the line ends the pass: the ball after it is neither drawn nor moved.
TEST_F(BallPass, BarrierRescueEndsThePass) {
    BarrierTime = 5;
    AddBall(10, 456, 0, 1);
    AddBall(100, 100, 1, 1);
    IDirectDrawSurface* back = Form1->BackSurface;
    // Blanks the back buffer under both balls, so a pixel that is not 0 afterwards shows that the
    // pass drew there.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            back->SetPixel(10 + x, 456 + y, 0);
            back->SetPixel(100 + x, 100 + y, 0);
        }

    Form1->MoveBalls();

    EXPECT_EQ(Balls[1].Y, 451);
    EXPECT_EQ(Balls[1].DY, -1);
    EXPECT_EQ(Balls[2].X, 100);
    EXPECT_EQ(Balls[2].Y, 100);
    const uint32_t ballPixel = Form1->SpriteSurface->PixelAt(BallSrcX, BallSrcY);
    // Were the sprite's own pixel 0, a ball that was drawn would look like the blanked buffer and
    // the checks below would prove nothing.
    ASSERT_NE(ballPixel, 0u);
    EXPECT_EQ(back->PixelAt(10, 456), ballPixel) << "the first ball is drawn where it was";
    EXPECT_EQ(back->PixelAt(100, 100), 0u) << "the ball after the rescue is not drawn";
}

TEST_F(BallPass, WallsAndCeiling) {
    struct Case {
        const char* what;
        TBallRec start;
        int x, y, dx, dy;
        int bounces;
    };
    // An 8-pixel ball may reach X 632. 631 + 2 = 633 is past it, so the ball is set back to 632
    // and turned; 630 + 2 = 632 is not. In the corner both axes turn, giving two speed steps and
    // two sounds.
    const Case cases[] = {
        {"right wall", {631, 100, 2, 0, 1.0, 0}, 632, 100, -2, 0, 1},
        {"left wall", {1, 100, -2, 0, 1.0, 0}, 0, 100, 2, 0, 1},
        {"ceiling", {300, 1, 0, -2, 1.0, 0}, 300, 0, 0, 2, 1},
        {"top right corner", {631, 1, 2, -2, 1.0, 0}, 632, 0, -2, 2, 2},
        {"at the right wall is no bounce", {630, 100, 2, 0, 1.0, 0}, 632, 100, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallCount = 0;
        AddBall(0, 0, 0, 0) = c.start;

        Form1->MoveBalls();

        EXPECT_EQ(Balls[1].X, c.x);
        EXPECT_EQ(Balls[1].Y, c.y);
        EXPECT_EQ(Balls[1].DX, c.dx);
        EXPECT_EQ(Balls[1].DY, c.dy);
        EXPECT_DOUBLE_EQ(Balls[1].Speed, 1.0 + c.bounces * SpeedStep);
        // The count constructor needs the round brackets; with 0 bounces it gives an empty list.
        EXPECT_EQ(Sounds(), Sound(size_t(c.bounces), "1.wav"));
    }
}

// Bounces raise the speed without limit; the next paddle contact brings it back to 2.5.
TEST_F(BallPass, FourHundredWallBouncesThenPaddleContact) {
    // DY 0 keeps the ball at height 100, so it meets only the side walls. No ball is lost, so the
    // reference stays good throughout.
    TBallRec& b = AddBall(300, 100, 4, 0, 0.7);
    int bounces = 0;
    // The frame limit ends the loop if the ball ever stops bouncing; the assertion below then
    // reports the count.
    for (int frame = 0; frame < 100000 && bounces < 400; ++frame) {
        const int dx = b.DX;
        Form1->MoveBalls();
        if (b.DX != dx) ++bounces;
    }
    ASSERT_EQ(bounces, 400);
    // From 0.7 to 2.7 in 400 bounces is 0.005 a bounce. The tolerance covers the rounding errors
    // of that many additions.
    EXPECT_NEAR(b.Speed, 2.7, 1e-9);

    b.X = 240;
    // At speed 2.7 the step gives 449.7, rounded to 450, the first height at which the paddle is
    // met.
    b.Y = 447;
    b.DX = 0;
    b.DY = 1;
    Form1->MoveBalls();
    EXPECT_EQ(b.DY, -3) << "the paddle sent it off";
    EXPECT_DOUBLE_EQ(b.Speed, 2.5);
}

// The last ball takes the lost ball's slot and is handled in the same frame.
TEST_F(BallPass, LosingOneOfSeveralBalls) {
    AddBall(10, 456, 0, 1);
    AddBall(100, 100, 1, 1);
    AddBall(300, 200, -1, -1);

    Form1->MoveBalls();

    ASSERT_EQ(BallCount, 2);
    EXPECT_EQ(Balls[1].X, 299);
    EXPECT_EQ(Balls[1].Y, 199);
    EXPECT_EQ(Balls[2].X, 101);
    EXPECT_EQ(Balls[2].Y, 101);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(FadeOutOn, 0);
    EXPECT_EQ(Sounds(), Sound{"8.wav"});
}

// With no life left no new ball is made, so BallCount stays 0 and the fade leads to the table
// instead of the next ball.
TEST_F(BallPass, LosingTheLastBallWithOneLifeLeadsToTheTable) {
    Lives = 1;
    AddBall(10, 456, 0, 1);

    Form1->MoveBalls();

    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(BallCount, 0);
    EXPECT_EQ(NextScreen, NextTable);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_EQ(FadeOutStep, 10);
    EXPECT_EQ(Sounds(), Sound{"8.wav"});

    // The short cover: twelve frames, the last of which opens the table.
    EXPECT_EQ(FramesUntil([] { return ScreenMode == ScreenTable; }, 30), 12);
}

// Every power-up goes with the life; the new ball keeps the lost ball's direction.
TEST_F(BallPass, LosingALifeWithLivesLeft) {
    GunOn = 1;
    RapidFire = 1;
    StickyPaddle = 1;
    GhostBallTime = 5;
    FireBallTime = 7;
    PaddleSize = 4;
    Form1->smallbita();
    PaddleX = 300;
    ExplosionCount = 3;
    DropCount = 2;
    ShotCount = 4;
    BallSrcX = 10;
    BallSrcY = 20;
    BallW = BallH = 16;
    for (TTimer* t : {&Form1->Timer2, &Form1->Timer3, &Form1->Timer4}) t->SetEnabled(true);
    AddBall(10, 456, 3, 1, 1.8);

    Form1->MoveBalls();

    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(GunOn, 0);
    EXPECT_EQ(RapidFire, 0);
    EXPECT_EQ(BarrierTime, 0);
    EXPECT_EQ(StickyPaddle, 0);
    EXPECT_EQ(GhostBallTime, 0);
    // The fire ball's idle value is -1, where the ghost ball's is 0.
    EXPECT_EQ(FireBallTime, -1);
    EXPECT_EQ(PaddleSize, 1);
    EXPECT_EQ(PaddleW, 80);
    EXPECT_EQ(PaddleX, 300);
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(DropCount, 0);
    EXPECT_EQ(ShotCount, 4) << "shots in flight stay";
    EXPECT_FALSE(Form1->Timer2.Enabled());
    EXPECT_FALSE(Form1->Timer3.Enabled());
    EXPECT_FALSE(Form1->Timer4.Enabled());

    ASSERT_EQ(BallCount, 1);
    EXPECT_EQ(BallSrcX, 97);
    EXPECT_EQ(BallSrcY, 53);
    EXPECT_EQ(BallW, 8);
    EXPECT_EQ(BallH, 8);
    // 300 + 80 / 2 = 340, from the width after the paddle has shrunk, not the 195 of size 4.
    EXPECT_EQ(Balls[1].X, 340) << "the middle of the size-1 paddle";
    EXPECT_EQ(Balls[1].Y, 442) << "not handled again in the pass that made it";
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.7);
    EXPECT_EQ(Balls[1].DX, 3);
    EXPECT_EQ(Balls[1].DY, 1);
    EXPECT_EQ(LaunchPending, 1);
    EXPECT_EQ(NextScreen, NextBall);
    EXPECT_EQ(FadeOutOn, 1);
    EXPECT_EQ(FadeOutStep, 10);
    EXPECT_EQ(Sounds(), Sound{"8.wav"});
}

// Waiting balls ride on the paddle (200..280), pushed by its ends, and do not move.
TEST_F(BallPass, WaitingBallsRideOnThePaddle) {
    struct Case {
        int x;
        int size;
        int expectedX;
        int expectedY;
    };
    // The left edge is kept within 200..260, the right limit being 200 + 80 - 20 for both ball
    // sizes. The bottom rests at 456, so Y is 456 - 8 = 448 or 456 - 16 = 440, lower than the 442
    // a bounce sets.
    const Case cases[] = {
        {300, 8, 260, 448}, {150, 8, 200, 448}, {230, 8, 230, 448}, {260, 16, 260, 440}, {261, 16, 260, 440},
    };
    LaunchPending = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BallCount = 0;
        BallW = BallH = c.size;
        AddBall(c.x, 50, 3, -2);

        Form1->MoveBalls();
        // The second pass shows that a waiting ball stays put, since a single one could hide a
        // step taken after the placing.
        Form1->MoveBalls();

        EXPECT_EQ(Balls[1].X, c.expectedX);
        EXPECT_EQ(Balls[1].Y, c.expectedY);
        EXPECT_EQ(Balls[1].DX, 3);
        EXPECT_EQ(Balls[1].DY, -2);
    }
    EXPECT_EQ(Sounds(), NoSound);
}

// A ball stuck to the sticky paddle takes only the vertical step, undone at its next drawing.
TEST_F(BallPass, StickyPaddleHoldsTheBall) {
    StickyPaddle = 1;
    TBallRec& b = AddBall(240, 449, 0, 1);
    Form1->MoveBalls();
    ASSERT_EQ(b.Held, 1);
    EXPECT_EQ(b.DY, -3);
    EXPECT_EQ(b.Y, 442);

    PaddleX = 400;
    Form1->MoveBalls();
    EXPECT_EQ(b.X, 400) << "pushed along by the paddle's left end, no horizontal step";
    // Placed at 448, then stepped by -3 at a speed just over 1, which rounds to 445. The next pass
    // starts from 448 again; otherwise the ball would climb to 442.
    EXPECT_EQ(b.Y, 448 - 3);
    Form1->MoveBalls();
    EXPECT_EQ(b.X, 400);
    EXPECT_EQ(b.Y, 445);
}

// The step rounds the real position to the nearest integer, halves to the even one.
TEST_F(BallPass, StepRoundsHalvesToEven) {
    struct Case {
        int x, y, dx, dy;
        double speed;
        int expectedX, expectedY;
    };
    // Speed 0.5 gives exact halves in binary. 10.5 and 11.5 go opposite ways, so rounding halves
    // up, which gives 11 for the first, would fail.
    const Case cases[] = {
        {10, 100, 1, 3, 0.5, 10, 102},   // 10.5 -> 10, 101.5 -> 102
        {11, 100, 1, 1, 0.5, 12, 100},   // 11.5 -> 12, 100.5 -> 100
        {10, 100, -1, -3, 0.5, 10, 98},  // 9.5 -> 10, 98.5 -> 98
        {10, 100, 4, 2, 0.7, 13, 101},   // 12.8 -> 13, 101.4 -> 101
        {10, 100, -4, 1, 0.7, 7, 101},   // 7.2 -> 7, 100.7 -> 101
    };
    for (const Case& c : cases) {
        BallCount = 0;
        AddBall(c.x, c.y, c.dx, c.dy, c.speed);
        Form1->MoveBalls();
        EXPECT_EQ(Balls[1].X, c.expectedX) << c.x << " + " << c.speed << " x " << c.dx;
        EXPECT_EQ(Balls[1].Y, c.expectedY) << c.y << " + " << c.speed << " x " << c.dy;
    }
}

TEST_F(BallPass, NoBallsNothingDrawn) {
    IDirectDrawSurface* back = Form1->BackSurface;
    back->SetPixel(22, 22, 0);
    // A leftover record beyond BallCount: a pass that ignored the count would draw it and step it
    // to 23.
    Balls[1] = TBallRec{22, 22, 1, 1, 1.0, 0};
    Form1->MoveBalls();
    EXPECT_EQ(back->PixelAt(22, 22), 0u);
    EXPECT_EQ(Balls[1].X, 22);
}

}  // namespace
