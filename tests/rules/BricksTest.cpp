// The brick hit rules, kind by kind.
#include "RulesFixture.h"

namespace {

constexpr int BX = 200, BY = 100, BW = 40, BH = 20;   // the hit brick
constexpr int SrcX0 = 100, SrcY0 = 300;              // its picture from MakeBrick

enum class Fx { None, Flash, Blast, Reveal };

// One hit on a brick of the given kind. The fields from kind2 to animDelay are compared only when
// the brick stays, so rows with removed set hold zeros there.
struct KindCase {
    int kind;
    const char* sound;     // "" for none
    Fx burst;
    int points;
    bool removed;
    // What the brick becomes when it stays.
    int kind2, srcX, srcY, w, h, animDelay;
    // Change in BricksLeft, the count that decides whether the level is won: -1 for a removal, +1
    // when hidden kind 15 is revealed, and 0 for a change of stage.
    int bricksLeftChange;
};

// Kinds form chains: 3 to 4, 6 to 7, 8 to 9 to 10 to 2, 11 to 14 one by one, and 15 to 16, each
// ending in a removal. Kind 0 only flashes and is never removed. Kinds 17, -1 and 1000 have no
// rule, so a hit leaves them unchanged and silent.
const KindCase KindCases[] = {
    {0, "10.wav", Fx::Flash, 0, false, 0, SrcX0, SrcY0, BW, BH, 0, 0},
    {1, "2.wav", Fx::Blast, 3, true, 0, 0, 0, 0, 0, 0, -1},
    {2, "4.wav", Fx::None, 1, true, 0, 0, 0, 0, 0, 0, -1},
    {3, "7.wav", Fx::None, 5, false, 4, SrcX0, SrcY0, BW, BH, 1, 0},
    {4, "9.wav", Fx::None, 4, true, 0, 0, 0, 0, 0, 0, -1},
    {5, "13.wav", Fx::None, 2, true, 0, 0, 0, 0, 0, 0, -1},
    {6, "14.wav", Fx::None, 2, false, 7, 106, 364, BW, BH, 0, 0},
    {7, "14.wav", Fx::None, 2, true, 0, 0, 0, 0, 0, 0, -1},
    {8, "14.wav", Fx::None, 1, false, 9, 211, 364, BW, BH, 0, 0},
    {9, "14.wav", Fx::None, 1, false, 10, 172, 364, BW, BH, 0, 0},
    {10, "14.wav", Fx::None, 1, false, 2, 2, 3, BW, 17, 0, 0},
    {11, "15.wav", Fx::None, 1, false, 12, 460, 185, BW, BH, 0, 0},
    {12, "15.wav", Fx::None, 1, false, 13, 415, 185, BW, BH, 0, 0},
    {13, "15.wav", Fx::None, 1, false, 14, 504, 185, BW, BH, 0, 0},
    {14, "15.wav", Fx::None, 10, true, 0, 0, 0, 0, 0, 0, -1},
    {15, "17.wav", Fx::Reveal, 3, false, 16, 438, 11, 40, 22, 0, +1},
    {16, "15.wav", Fx::None, 1, true, 0, 0, 0, 0, 0, 0, -1},
    {17, "", Fx::None, 0, false, 17, SrcX0, SrcY0, BW, BH, 0, 0},
    {-1, "", Fx::None, 0, false, -1, SrcX0, SrcY0, BW, BH, 0, 0},
    {1000, "", Fx::None, 0, false, 1000, SrcX0, SrcY0, BW, BH, 0, 0},
};

// X, Y, W, H, SrcX, SrcY, FrameCols, FrameRows, FrameCol, FrameRow, Tick, AnimDelay.
struct BurstRecord {
    int x, y, w, h, srcX, srcY, cols, rows, col, row, tick, delay;
};

// The full record each burst must start with, placed relative to the hit brick: the flash, for
// example, is at y 100 - 15 = 85. None gives an empty record, which the test never compares
// because it returns earlier.
BurstRecord Expected(Fx f) {
    switch (f) {
    case Fx::Flash: return {BX, BY - 15, 40, 40, 0, 383, 10, 3, 0, 0, 0, 1};
    case Fx::Blast: return {BX - 10, BY, 70, 30, 0, 110, 9, 2, 5, 0, 4, 5};
    case Fx::Reveal: return {BX - 2, BY - 12, 47, 41, 16, 673, 13, 2, 0, 0, 1, 2};
    case Fx::None: break;
    }
    return {};
}

class BrickKinds : public RulesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BrickKinds, HitFollowsTheRuleOfItsKind) {
    const KindCase& c = GetParam();
    AddBrick(BX, BY, BW, BH, c.kind);
    // Its x of 400 tells the two apart: after a removal slot 1 must hold this one.
    AddBrick(400, 50, 30, 10, 0);          // the last brick, which takes a removed one's slot
    // Far enough from zero that no single hit here can win the level; the check of FadeOutOn below
    // relies on it.
    BricksLeft = 10;

    form->CrazyBall(1);

    EXPECT_EQ(Heard(), SoundList(c.sound));
    EXPECT_EQ(Score, c.points);
    EXPECT_EQ(BricksLeft, 10 + c.bricksLeftChange);
    EXPECT_EQ(FadeOutOn, 0);

    if (c.removed) {
        EXPECT_EQ(BrickCount, 1);
        EXPECT_EQ(Bricks[1].X, 400);
    } else {
        // A fatal check, because slot 1 would belong to the other brick if the hit one had been
        // removed.
        ASSERT_EQ(BrickCount, 2);
        const TSpriteRec& b = Bricks[1];
        EXPECT_EQ(b.Kind, c.kind2);
        EXPECT_EQ(b.X, BX);
        EXPECT_EQ(b.Y, BY);
        EXPECT_EQ(b.SrcX, c.srcX);
        EXPECT_EQ(b.SrcY, c.srcY);
        EXPECT_EQ(b.W, c.w);
        EXPECT_EQ(b.H, c.h);
        EXPECT_EQ(b.AnimDelay, c.animDelay);
        EXPECT_EQ(b.FrameCols, 1);   // the frame grid is kept
    }

    if (c.burst == Fx::None) {
        EXPECT_EQ(ExplosionCount, 0);
        return;
    }
    ASSERT_EQ(ExplosionCount, 1);
    const TSpriteRec& x = Explosions[1];
    const BurstRecord e = Expected(c.burst);
    EXPECT_EQ(x.X, e.x);
    EXPECT_EQ(x.Y, e.y);
    EXPECT_EQ(x.W, e.w);
    EXPECT_EQ(x.H, e.h);
    EXPECT_EQ(x.Sheet, 1);
    EXPECT_EQ(x.SrcX, e.srcX);
    EXPECT_EQ(x.SrcY, e.srcY);
    EXPECT_EQ(x.FrameCols, e.cols);
    EXPECT_EQ(x.FrameRows, e.rows);
    EXPECT_EQ(x.FrameCol, e.col);
    EXPECT_EQ(x.FrameRow, e.row);
    EXPECT_EQ(x.Tick, e.tick);
    EXPECT_EQ(x.AnimDelay, e.delay);
    // Speed and the shown source row are compared for the flash alone.
    if (c.burst == Fx::Flash) {
        EXPECT_EQ(x.Speed, 0);
        EXPECT_EQ(x.ShowSrcY, 383);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BrickKinds, ::testing::ValuesIn(KindCases), [](const auto& info) {
    const int k = info.param.kind;
    // A minus sign is not allowed in a googletest name, so kind -1 is spelled minus1.
    return k < 0 ? std::string("minus") + std::to_string(-k) : "kind" + std::to_string(k);
});

struct StagesCase {
    int kind;
    // The number of hits that removes the brick, with points and sounds summed over all of them.
    // Kind 11 gives 1 + 1 + 1 + 10 = 13, and kind 15 moves the count from 10 to 11 and back to 10.
    int hits;
    int points;
    int bricksLeft;        // from 10
    std::vector<std::string> sounds;
};

class BrickStages : public RulesTest, public ::testing::WithParamInterface<StagesCase> {};

TEST_P(BrickStages, LastHitRemovesIt) {
    const StagesCase& c = GetParam();
    AddBrick(BX, BY, BW, BH, c.kind);
    for (int hit = 1; hit < c.hits; ++hit) {
        form->CrazyBall(1);
        // Stops the test if the brick goes too early, since the next hit would then fall on an
        // empty slot.
        ASSERT_EQ(BrickCount, 1) << "hit " << hit;
    }
    form->CrazyBall(1);
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(Score, c.points);
    EXPECT_EQ(BricksLeft, c.bricksLeft);
    EXPECT_EQ(Heard(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BrickStages,
    ::testing::Values(StagesCase{8, 4, 4, 9, {"14.wav", "14.wav", "14.wav", "4.wav"}},
                      StagesCase{11, 4, 13, 9, {"15.wav", "15.wav", "15.wav", "15.wav"}},
                      StagesCase{3, 2, 9, 9, {"7.wav", "9.wav"}},
                      StagesCase{6, 2, 4, 9, {"14.wav", "14.wav"}},
                      StagesCase{15, 2, 4, 10, {"17.wav", "15.wav"}}));   // revealed, then removed

TEST_F(RulesTest, FourHitBrickEndsSeventeenHighFromTwoThree) {
    AddBrick(BX, BY, BW, BH, 8);
    // Three hits take kind 8 through 9 and 10 to 2, an ordinary brick that a fourth hit would
    // remove. Only the height and picture change on the way.
    for (int hit = 0; hit < 3; ++hit) form->CrazyBall(1);
    EXPECT_EQ(Bricks[1].Kind, 2);
    EXPECT_EQ(Bricks[1].H, 17);
    EXPECT_EQ(Bricks[1].W, BW);
    EXPECT_EQ(Bricks[1].SrcX, 2);
    EXPECT_EQ(Bricks[1].SrcY, 3);
    EXPECT_EQ(Score, 3);
}

// A revealed hidden brick counts: removing it afterwards leaves the count where it was.
TEST_F(RulesTest, HiddenBrickCountsFromItsReveal) {
    // One counted brick remains besides the hidden one. The reveal makes it two, so the level must
    // not end here.
    BricksLeft = 1;
    AddBrick(BX, BY, BW, BH, 15);
    form->CrazyBall(1);
    EXPECT_EQ(BricksLeft, 2);
    EXPECT_EQ(FadeOutOn, 0);
}

TEST_F(RulesTest, RemovingTheLastBrickOnlyCounts) {
    AddBrick(100, 100, 40, 20, 0);
    AddBrick(BX, BY, BW, BH, 2);
    // The hit brick is already the last in the list, so nothing has to be moved into its slot and
    // only BrickCount goes down.
    form->CrazyBall(2);
    EXPECT_EQ(BrickCount, 1);
    EXPECT_EQ(Bricks[1].X, 100);
    EXPECT_EQ(Bricks[2].X, BX);   // the slot keeps its old contents
}

TEST_F(RulesTest, RemovalReleasesTheDropFirst) {
    // Only the first brick carries a bonus. If the last brick were moved into slot 1 before the
    // drop was released, the drop would be read from the wrong record.
    AddBrick(BX, BY, BW, BH, 2, 1);
    AddBrick(400, 50, 30, 10, 0, 0);
    form->CrazyBall(1);
    ASSERT_EQ(DropCount, 1);
    EXPECT_EQ(Drops[1].X, BX);             // from the hit brick, not the one moved into its slot
    EXPECT_EQ(Drops[1].Y, BY + BH);
    EXPECT_EQ(Drops[1].Bonus, 1);
}

TEST_F(RulesTest, StagesReleaseNoDrop) {
    // The brick has a bonus but only changes to kind 9 on this hit; the drop waits for the hit
    // that removes it.
    AddBrick(BX, BY, BW, BH, 8, 1);
    form->CrazyBall(1);
    EXPECT_EQ(DropCount, 0);
}

struct WinCase {
    int bricksLeft;
    int kind;
    // A negative step means that no cover is running before the hit; otherwise it is the step that
    // a running cover has reached.
    int fadeStepBefore;
    bool covers;
};

class LevelWon : public RulesTest, public ::testing::WithParamInterface<WinCase> {};

// The check runs after every hit, whatever the kind, and restarts a running cover at 20.
TEST_P(LevelWon, CoverStartsWhenNoBrickIsLeft) {
    const WinCase& c = GetParam();
    BricksLeft = c.bricksLeft;
    if (c.fadeStepBefore >= 0) {
        FadeOutOn = 1;
        FadeOutStep = c.fadeStepBefore;
        NextScreen = NextLevel;
    }
    AddBrick(BX, BY, BW, BH, c.kind);
    form->CrazyBall(1);
    if (c.covers) {
        EXPECT_EQ(FadeOutOn, 1);
        // A cover already at step 5 also goes back to 20, as the row with no bricks left and a
        // kind 0 hit shows.
        EXPECT_EQ(FadeOutStep, 20);
        EXPECT_EQ(NextScreen, NextLevel);
    } else {
        EXPECT_EQ(FadeOutOn, 0);
        // No screen was asked for, so NextScreen still has the value it had before the hit.
        EXPECT_EQ(NextScreen, NextMenu);
    }
}

INSTANTIATE_TEST_SUITE_P(Check, LevelWon,
                         ::testing::Values(WinCase{1, 2, -1, true},      // the last brick goes
                                           WinCase{2, 2, -1, false},     // one still to go
                                           WinCase{1, 0, -1, false},     // a flash removes nothing
                                           WinCase{0, 0, 5, true},       // a hit during the cover
                                           WinCase{0, 99, -1, true},     // no rule, but the check
                                           WinCase{1, 8, -1, false}));   // a stage change

// The list of explosions is full: the hit goes on without one, and nothing past the list moves.
TEST_F(RulesTest, FullExplosionListTakesNoMore) {
    // Kind 0 would add a flash, but the list is full. The marker in its last slot must survive,
    // and the hit's sound is still played.
    ExplosionCount = ExplosionCapacity;
    Explosions[ExplosionCapacity].X = 1234;
    AddBrick(BX, BY, BW, BH, 0);
    form->CrazyBall(1);
    EXPECT_EQ(ExplosionCount, ExplosionCapacity);
    EXPECT_EQ(Explosions[ExplosionCapacity].X, 1234);
    EXPECT_EQ(Heard(), std::vector<std::string>{"10.wav"});
}

}  // namespace
