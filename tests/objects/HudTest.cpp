// The barrier row, the paddle and its decorations, the catch marks, and the heads-up display.
#include "ObjectsFixture.h"

namespace {

// The digits lie side by side on the sheet in cells of 25 x 50, so digit 3 spans x 75 to 100.
TRect Digit(int d) { return TRect{25 * d, 170, 25 * d + 25, 220}; }

struct ScoreCase {
    int score;
    // Left edge of the leading digit, 640 - 25 * the number of digits: 305 has three, so it starts
    // at 565.
    int firstX;
    std::vector<int> digits;
};

class ScoreDigits : public ObjectsTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreDigits, RightAlignedAtTheScreenEdge) {
    const ScoreCase& c = GetParam();
    Score = c.score;
    // With no lives to draw, the column at the right edge cannot widen the bounds checked below.
    Lives = 0;
    form->DrawHud();
    for (size_t i = 0; i < c.digits.size(); ++i)
        EXPECT_TRUE(Shows(c.firstX + 25 * int(i), 10, Digit(c.digits[i]))) << "digit " << i;
    // Exact bounds also rule out leading zeros, which would be drawn left of firstX.
    EXPECT_EQ(DrawnBounds(), (TRect{c.firstX, 10, 640, 60}));
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreDigits,
                         ::testing::Values(ScoreCase{0, 615, {0}}, ScoreCase{305, 565, {3, 0, 5}},
                                           ScoreCase{7, 615, {7}}, ScoreCase{1000000, 465, {1, 0, 0, 0, 0, 0, 0}},
                                           ScoreCase{2147483647, 390, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}}));

struct BarCase {
    int barrier, ghost;
    // Covers both bars together, and is empty when neither time is above zero.
    TRect bounds;
};

class TimeBars : public ObjectsTest, public ::testing::WithParamInterface<BarCase> {};

// Score and lives kept out of the way: the bars alone, ending at y 428.
TEST_P(TimeBars, GrowUpwardsFromRow428) {
    const BarCase& c = GetParam();
    BarrierTime = c.barrier;
    GhostBallTime = c.ghost;
    Lives = 0;
    form->DrawHud();
    // DrawHud paints the score as well, so its corner is wiped before measuring. The tallest bar
    // here starts at row 286, well below the wiped rows.
    ClearScoreArea();
    EXPECT_EQ(DrawnBounds(), c.bounds);
    if (c.barrier > 0) {
        // A bar is 2 * time - 1 rows high. Time 10 puts the top at 410 and takes sheet rows 391 to
        // 409; the source's lower edge stays at 410, so more time uncovers more of the picture
        // upwards.
        EXPECT_TRUE(Shows(626, 430 - 2 * c.barrier, TRect{439, 411 - 2 * c.barrier, 452, 410}));
    }
    if (c.ghost > 0) {
        EXPECT_TRUE(Shows(610, 430 - 2 * c.ghost, TRect{492, 434 - 2 * c.ghost, 501, 433}));
    }
}

// With 10 and 5 the union takes its left edge, 610, from the ghost bar, and its top, 430 - 20 =
// 410, from the barrier bar. Negative times must draw nothing, just like zero.
INSTANTIATE_TEST_SUITE_P(Times, TimeBars,
                         ::testing::Values(BarCase{1, 0, TRect{626, 428, 639, 429}},
                                           BarCase{72, 0, TRect{626, 286, 639, 429}},
                                           BarCase{0, 1, TRect{610, 428, 619, 429}},
                                           BarCase{0, 72, TRect{610, 286, 619, 429}},
                                           BarCase{10, 5, TRect{610, 410, 639, 429}},
                                           BarCase{0, 0, TRect{}}, BarCase{-1, -1, TRect{}}));

struct LivesCase {
    int lives;
    int drawn;     // lives shown down the right edge, 20 pixels apart
    TRect bounds;
};

class LivesColumn : public ObjectsTest, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(LivesColumn, DrawsTheLivesDownFromRow60) {
    const LivesCase& c = GetParam();
    Lives = c.lives;
    form->DrawHud();
    // The wiped area stops short of row 60, so the first life is left whole.
    ClearScoreArea();
    for (int i = 0; i < c.drawn; ++i) EXPECT_TRUE(Shows(600, 60 + 20 * i, TRect{560, 198, 600, 210})) << "life " << i + 1;
    // Each life is 12 rows high. The 21st starts at 60 + 20 * 20 = 460 and ends at 472; a 22nd
    // would start at 480, just off the screen.
    EXPECT_EQ(DrawnBounds(), c.bounds);
}

// 22 lives draw 21, all the column holds.
INSTANTIATE_TEST_SUITE_P(Lives, LivesColumn,
                         ::testing::Values(LivesCase{22, 21, TRect{600, 60, 640, 472}},
                                           LivesCase{3, 3, TRect{600, 60, 640, 112}}),
                         [](const auto& info) { return std::to_string(info.param.lives) + "Lives"; });

TEST_F(ObjectsTest, BarrierRowSpansNineTo630) {
    BarrierTime = 5;
    // The default paddle would draw in rows 450 to 472 and so overlap the row's top at 465.
    PaddleY = 100;   // the paddle out of the row's way
    form->DrawBarrierAndPaddle();
    // Pieces are compared over 27 columns only, the distance to the next piece.
    for (int i = 0; i < 23; ++i) EXPECT_TRUE(Shows(9 + 27 * i, 465, TRect{139, 365, 139 + 27, 380})) << i;
    // The last piece, at 9 + 27 * 22 = 603, shows 28 columns, which brings the row's final column
    // to 630.
    EXPECT_TRUE(Shows(603, 465, TRect{139, 365, 167, 380}));
    EXPECT_FALSE(Drawn(8, 479));
    EXPECT_TRUE(Drawn(630, 479));
    EXPECT_FALSE(Drawn(631, 479));
}

TEST_F(ObjectsTest, NoBarrierWithoutTime) {
    BarrierTime = 0;
    PaddleX = 300;
    form->DrawBarrierAndPaddle();
    EXPECT_EQ(DrawnBounds(), (TRect{300, 450, 360, 473}));   // the paddle alone
}

TEST_F(ObjectsTest, PaddleWithStickyMarkAndGun) {
    PaddleX = 200;
    PaddleSize = 1;
    form->smallbita();   // 80 wide
    StickyPaddle = 1;
    GunOn = 1;
    form->DrawBarrierAndPaddle();
    // The mark is 31 wide and starts 15 left of the paddle's middle, at 225 for this 80-pixel
    // paddle.
    EXPECT_TRUE(Shows(200 + 40 - 15, 455, TRect{4, 74, 35, 88}));
    // The gun stands at the paddle's left end and reaches from row 430 to 452, covering the
    // paddle's top three rows there.
    EXPECT_TRUE(Shows(200, 430, TRect{253, 177, 274, 200}));
    // The paddle shows where the gun and the mark leave it uncovered.
    EXPECT_TRUE(Shows(200, 473 - 1, TRect{PaddleSrcX, PaddleSrcY + 22, PaddleSrcX + 80, PaddleSrcY + 23}));
    // The gun sets the top edge; the other three come from the paddle, 200 + 80 wide and down to
    // row 472.
    EXPECT_EQ(DrawnBounds(), (TRect{200, 430, 280, 473}));
}

struct MarksCase {
    int paddleX, marksX, count;
    // CatchMarksX is held between PaddleX and PaddleX + 60 - 8 * count. For a paddle at 20 with
    // three marks the upper limit is 20 + 60 - 24 = 56, so a row at 100 is pulled back to 56.
    int marksXAfter;
};

class CatchMarks : public ObjectsTest, public ::testing::WithParamInterface<MarksCase> {};

// The row stays while within the paddle (60 wide) and is pushed by its ends.
TEST_P(CatchMarks, DraggedByThePaddleEnds) {
    const MarksCase& c = GetParam();
    PaddleX = c.paddleX;
    CatchMarksX = c.marksX;
    CatchCount = c.count;
    form->DrawCatchMarks();
    // DrawCatchMarks updates the stored position as well as drawing, so the marks are looked for
    // at the new x.
    EXPECT_EQ(CatchMarksX, c.marksXAfter);
    for (int i = 0; i < c.count; ++i) EXPECT_TRUE(Shows(c.marksXAfter + 8 * i, 470, TRect{432, 237, 440, 246}));
    // DrawnBounds returns an empty TRect when nothing was drawn, so a count of zero needs its own
    // expected value.
    const TRect row = c.count == 0 ? TRect{} : TRect{c.marksXAfter, 470, c.marksXAfter + 8 * c.count, 479};
    EXPECT_EQ(DrawnBounds(), row);
}

// The pair at 136 and 137 pins the right limit: 136 + 24 = 160 meets the paddle's end exactly,
// while 137 goes one past it. With no marks the row has zero width, so x may go as far as the
// paddle's end at 60.
INSTANTIATE_TEST_SUITE_P(Rows, CatchMarks,
                         ::testing::Values(MarksCase{100, 50, 3, 100},     // the left end pushes
                                           MarksCase{20, 100, 3, 56},      // the right end pushes
                                           MarksCase{90, 100, 3, 100},     // within: it stays
                                           MarksCase{100, 136, 3, 136},    // right end just there
                                           MarksCase{100, 137, 3, 136},
                                           MarksCase{200, 10, 0, 200},     // no marks, still follows
                                           MarksCase{0, 400, 0, 60}));

}  // namespace
