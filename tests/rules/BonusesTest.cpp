// Drops released by destroyed bricks, and what a caught drop does.
#include <map>
#include <set>

#include "RulesFixture.h"

namespace {

// --- GoodBonus ------------------------------------------------------------------------------

struct DropCase {
    // The brick's Bonus value, followed by the rectangle the drop must show from sheet 1. Kinds 1
    // to 19 each have one row; 20 is left out because it asks for a random bonus and is tested on
    // its own below.
    int kind;
    int srcX, srcY, w, h;
};

const DropCase DropCases[] = {
    {1, 93, 50, 28, 15},    {2, 42, 75, 25, 20},    {3, 70, 75, 25, 20},    {4, 254, 75, 42, 20},
    {5, 227, 45, 41, 19},   {6, 253, 177, 20, 30},  {7, 289, 190, 32, 25},  {8, 139, 365, 28, 15},
    {9, 320, 5, 15, 15},    {10, 351, 3, 20, 20},   {11, 385, 5, 22, 22},   {12, 423, 428, 30, 30},
    {13, 477, 232, 30, 30}, {14, 555, 235, 20, 20}, {15, 211, 71, 42, 22},  {16, 522, 275, 25, 16},
    {17, 556, 270, 36, 21}, {18, 588, 298, 25, 45}, {19, 550, 294, 14, 34},
};

class DropKinds : public RulesTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropKinds, DropStartsBelowTheBrickWithItsPicture) {
    const DropCase& c = GetParam();
    // The clock is fixed because both draws depend on it: 9 is the effect expected from the
    // surprise, and 1 is the fall speed expected for each kind.
    SetTime(12, 34, 56, 789);   // draws 9 below 20 and 1 below 4
    AddBrick(100, 60, 40, 20, 2, c.kind);

    form->GoodBonus(1);

    ASSERT_EQ(DropCount, 1);
    const TSpriteRec& d = Drops[1];
    EXPECT_EQ(d.X, 100);
    // The drop starts at the brick's lower edge: 60 + 20 = 80. Its x is the brick's own left side,
    // not the middle.
    EXPECT_EQ(d.Y, 80);
    EXPECT_EQ(d.SrcX, c.srcX);
    EXPECT_EQ(d.SrcY, c.srcY);
    EXPECT_EQ(d.W, c.w);
    EXPECT_EQ(d.H, c.h);
    EXPECT_EQ(d.Sheet, 1);
    EXPECT_EQ(d.Bonus, c.kind == 18 ? 9 : c.kind);   // the surprise carries a drawn effect
    EXPECT_EQ(d.Speed, 1);
    // The effect drawn for the surprise goes into the drop only. The brick keeps 18, while the
    // drop carries 9 and still shows the picture of 18.
    EXPECT_EQ(Bricks[1].Bonus, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Table, DropKinds, ::testing::ValuesIn(DropCases));

// Values on both sides of the valid range, including 0 for a brick without a bonus. 20 is missing
// on purpose, since it is a valid request for a random one.
class NoDrop : public RulesTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoDrop, BonusOutsideTheKindsReleasesNothing) {
    AddBrick(100, 60, 40, 20, 2, GetParam());
    form->GoodBonus(1);
    EXPECT_EQ(DropCount, 0);
    // The rejected value also stays in the brick as it was, so a refusal has no side effect on the
    // record.
    EXPECT_EQ(Bricks[1].Bonus, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, NoDrop, ::testing::Values(0, -1, 21, 100, -20));

// The generator reseeds from the time of day before each draw; the values below follow from
// seed = ms of the day, seed := seed * 134775813 + 1, draw = high half of seed * n.
struct RandomCase {
    // Time of day that seeds the draws. For 0:00:00.029 the seed is 29, which becomes 29 *
    // 134775813 + 1 = 3908498578, about 0.91 of the 32-bit range; below 20 that gives 18 and below
    // 4 it gives 3.
    int hour, minute, second, ms;
    int bonus;      // the random bonus drawn below 20
    int speed;      // the fall speed
};

class RandomBonus : public RulesTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomBonus, DrawsFromTheTimeOfDay) {
    const RandomCase& c = GetParam();
    SetTime(c.hour, c.minute, c.second, c.ms);
    // Bonus 20 asks GoodBonus to draw the real bonus itself.
    AddBrick(100, 60, 40, 20, 2, 20);

    form->GoodBonus(1);

    // The drawn value is written back to the brick, replacing the 20. This differs from the
    // surprise, whose draw never reaches the brick.
    EXPECT_EQ(Bricks[1].Bonus, c.bonus);
    // A draw of 0 means no bonus. At midnight the seed 0 becomes 1, and 1 * 20 has a high half of
    // 0, so there is no drop whose fields could be checked.
    if (c.bonus == 0) {
        EXPECT_EQ(DropCount, 0);
        return;
    }
    ASSERT_EQ(DropCount, 1);
    EXPECT_EQ(Drops[1].Bonus, c.bonus);   // within one millisecond the surprise draw repeats
    EXPECT_EQ(Drops[1].Speed, c.speed);
}

INSTANTIATE_TEST_SUITE_P(Times, RandomBonus,
                         ::testing::Values(RandomCase{0, 0, 0, 0, 0, 0},          // nothing
                                           RandomCase{0, 0, 0, 29, 18, 3},        // surprise 18
                                           RandomCase{12, 34, 56, 789, 9, 1},
                                           RandomCase{23, 59, 59, 999, 14, 2},
                                           RandomCase{1, 2, 3, 4, 12, 2}));

// The random draw gives 18, the surprise, which then draws its own effect from the same
// millisecond and gets 18 again. The drop therefore has the surprise's 25 by 45 picture and the
// life-losing effect 18.
TEST_F(RulesTest, SurpriseDrawnInOneMillisecondCarriesALostLife) {
    SetTime(0, 0, 0, 29);
    AddBrick(100, 60, 40, 20, 2, 20);
    form->GoodBonus(1);
    ASSERT_EQ(DropCount, 1);
    EXPECT_EQ(Drops[1].Bonus, 18);
    EXPECT_EQ(Drops[1].Speed, 3);
    EXPECT_EQ(Drops[1].W, 25);
    EXPECT_EQ(Drops[1].H, 45);
}

// Over a second of different seeds: speeds 1, 2 and 3 only, 1 about half the time.
TEST_F(RulesTest, DropsNeverFallAtSpeedZero) {
    AddBrick(100, 60, 40, 20, 2, 1);
    std::map<int, int> speeds;
    // One more millisecond moves the new seed by 134775813, about 3% of the 32-bit range, so a
    // thousand of them sweep that range some 31 times and spread the draws evenly.
    for (int ms = 0; ms < 1000; ++ms) {
        SetTime(3, 0, 0, ms);
        // Emptying the list lets each new drop land in slot 1, where it is read, and keeps the
        // list from filling up during the loop.
        DropCount = 0;
        form->GoodBonus(1);
        ASSERT_EQ(DropCount, 1);
        ++speeds[Drops[1].Speed];
    }
    // The size has to be checked before the counts are read, because indexing a std::map adds a
    // missing key and would hide a speed that never came up.
    EXPECT_EQ(speeds.size(), 3u);
    // Four equally likely draws give three speeds, with 1 taking about half and 2 and 3 about a
    // quarter each. The limits of 400 and 150 leave room below the expected 500 and 250.
    EXPECT_GT(speeds[1], 400);
    EXPECT_GT(speeds[2], 150);
    EXPECT_GT(speeds[3], 150);
    EXPECT_EQ(speeds[1] + speeds[2] + speeds[3], 1000);
}

TEST_F(RulesTest, FullDropListTakesNoMore) {
    DropCount = DropCapacity;
    // The lists count from 1, so this is the last valid slot. The 7 marks it: a drop forced in
    // over it would carry the brick's bonus 1 instead.
    Drops[DropCapacity].Bonus = 7;
    AddBrick(100, 60, 40, 20, 2, 1);
    form->GoodBonus(1);
    EXPECT_EQ(DropCount, DropCapacity);
    EXPECT_EQ(Drops[DropCapacity].Bonus, 7);
}

// --- SuperBonus -----------------------------------------------------------------------------

class Catch : public RulesTest {
protected:
    // Starting state for every catch: a middle paddle size that can still grow or shrink, three
    // lives, and one ball whose direction and speed differ from the 1, 2 and 0.7 of a fresh ball.
    // PaddleSize is set before smallbita, which works out the width from it.
    void SetUp() override {
        RulesTest::SetUp();
        PaddleSize = 2;
        form->smallbita();
        Lives = 3;
        AddBall(300, 200, 3, -2, 1.5);
    }
    // A caught drop of the given effect at x 200, in slot 1.
    void CatchDrop(int effect) {
        // AppendEntry raises DropCount, so DropCount is the index of the new drop when SuperBonus
        // is called. A second catch in the same test uses the next slot, because the effect does
        // not remove its drop.
        TSpriteRec* d = AppendEntry(Drops, DropCount);
        *d = TSpriteRec{};
        d->X = 200;
        d->Y = 440;
        d->Bonus = effect;
        // The result is dropped on purpose: a later Heard() should return only what the effect
        // itself played.
        Heard();
        form->SuperBonus(DropCount);
    }
};

struct EffectCase {
    // Effects 0, 20 and -4 are outside the rules and give neither points nor sound, but the test
    // still expects a catch mark for them. An empty sound stands for silence.
    int effect;
    int points;
    const char* sound;
};

const EffectCase EffectCases[] = {
    {0, 0, ""},         {1, 2, ""},         {2, 2, ""},         {3, 1, ""},
    {4, 3, "5.wav"},    {5, 1, "6.wav"},    {6, 1, "12.wav"},   {7, 3, "12.wav"},
    {8, 1, "12.wav"},   {9, 4, "12.wav"},   {10, 3, "12.wav"},  {11, 3, "12.wav"},
    {12, 4, "12.wav"},  {13, 1, "12.wav"},  {14, 1, "12.wav"},  {15, 10, "12.wav"},
    {16, 3, "12.wav"},  {17, 3, "12.wav"},  {18, 3, "20.wav"},  {19, 3, "20.wav"},
    {20, 0, ""},        {-4, 0, ""},
};

class EffectScores : public Catch, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectScores, PointsSoundAndACatchMark) {
    const EffectCase& c = GetParam();
    CatchDrop(c.effect);
    EXPECT_EQ(Score, c.points);
    EXPECT_EQ(Heard(), SoundList(c.sound));
    EXPECT_EQ(CatchCount, 1);
    EXPECT_EQ(DropCount, 1);   // the drop pass removes it, not the effect
}

INSTANTIATE_TEST_SUITE_P(Table, EffectScores, ::testing::ValuesIn(EffectCases));

TEST_F(Catch, SixthCatchClearsTheMarks) {
    // Effect 0 scores nothing and changes no power-up, so only the marks move: 1 to 5, then back
    // to 0 on the sixth catch instead of 6.
    for (int n = 1; n <= 5; ++n) {
        CatchDrop(0);
        EXPECT_EQ(CatchCount, n);
    }
    CatchDrop(0);
    EXPECT_EQ(CatchCount, 0);
}

TEST_F(Catch, ExtraBallFliesFromTheDrop) {
    CatchDrop(1);
    ASSERT_EQ(BallCount, 2);
    // Slot 2, because the ball from SetUp holds slot 1. The new ball takes its x from the drop but
    // its y from the paddle, not from the drop's own 440.
    const TBallRec& b = Balls[2];
    EXPECT_EQ(b.X, 200);
    EXPECT_EQ(b.Y, PaddleY - 10);
    EXPECT_EQ(b.DX, 1);
    EXPECT_EQ(b.DY, 2);
    EXPECT_DOUBLE_EQ(b.Speed, 0.7);
    EXPECT_EQ(b.Held, 0);
}

TEST_F(Catch, ExtraBallWithAFullListChangesNothing) {
    BallCount = BallCapacity;
    // A marker in the last ball slot shows that it is not overwritten. The two points of the
    // effect are still given although no ball is added.
    Balls[BallCapacity].X = 77;
    CatchDrop(1);
    EXPECT_EQ(BallCount, BallCapacity);
    EXPECT_EQ(Balls[BallCapacity].X, 77);
    EXPECT_EQ(Score, 2);
}

TEST_F(Catch, StickyOnAndOff) {
    CatchDrop(2);
    // Checked between the two catches, since effect 3 can only prove that it switches the paddle
    // off if effect 2 has switched it on.
    EXPECT_EQ(StickyPaddle, 1);
    CatchDrop(3);
    EXPECT_EQ(StickyPaddle, 0);
}

struct PaddleCase {
    // Effect 4 grows the paddle and 5 shrinks it, with sizes running from 0 to 4. At either end
    // the size stays and the sound is left out, as in the rows 4, 4, 4 and 5, 0, 0.
    int effect;
    int sizeBefore;
    int sizeAfter;
    const char* sound;
};

class PaddleEffects : public Catch, public ::testing::WithParamInterface<PaddleCase> {};

TEST_P(PaddleEffects, SizeMovesWithinItsSteps) {
    const PaddleCase& c = GetParam();
    PaddleSize = c.sizeBefore;
    PaddleW = 1;   // smallbita gives the width of the new size
    CatchDrop(c.effect);
    EXPECT_EQ(PaddleSize, c.sizeAfter);
    // The false width of 1 must be gone even in the rows where the size does not change, so the
    // width has to be worked out again on every catch of these effects.
    EXPECT_NE(PaddleW, 1);
    EXPECT_EQ(Heard(), SoundList(c.sound));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaddleEffects,
                         ::testing::Values(PaddleCase{4, 0, 1, "5.wav"}, PaddleCase{4, 3, 4, "5.wav"},
                                           PaddleCase{4, 4, 4, ""}, PaddleCase{5, 1, 0, "6.wav"},
                                           PaddleCase{5, 4, 3, "6.wav"}, PaddleCase{5, 0, 0, ""}));

TEST_F(Catch, Guns) {
    // Rapid fire is on beforehand to show that the plain gun, effect 6, takes it away.
    RapidFire = 1;
    CatchDrop(6);
    EXPECT_EQ(GunOn, 1);
    EXPECT_EQ(RapidFire, 0);
    // Cleared so that effect 7 has to switch on the gun by itself as well as rapid fire.
    GunOn = 0;
    CatchDrop(7);
    EXPECT_EQ(GunOn, 1);
    EXPECT_EQ(RapidFire, 1);
}

struct CounterCase {
    int effect;
    // The counter before and after one catch. 62 + 10 = 72 is still allowed, but 63 + 10 = 73 is
    // over the limit and becomes 71, not 72; a full 72 likewise drops to 71. From -1, which a lost
    // life leaves in FireBallTime, the sum is 9.
    int before;
    int after;
};

class PowerUpCounters : public Catch, public ::testing::WithParamInterface<CounterCase> {};

// Effects 8, 13 and 14 are the ones passed in; any other number would fall through to the fire
// ball's counter. The result is a reference, so tests can set the counter through it. TimerOf has
// to keep the same pairing.
int& CounterOf(int effect) {
    return effect == 8 ? BarrierTime : effect == 13 ? GhostBallTime : FireBallTime;
}

TTimer& TimerOf(TForm1& form, int effect) {
    return effect == 8 ? form.Timer2 : effect == 13 ? form.Timer3 : form.Timer4;
}

TEST_P(PowerUpCounters, TenMoreButNeverAboveSeventyTwo) {
    const CounterCase& c = GetParam();
    CounterOf(c.effect) = c.before;
    CatchDrop(c.effect);
    EXPECT_EQ(CounterOf(c.effect), c.after);
    EXPECT_TRUE(TimerOf(*form, c.effect).Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Rule, PowerUpCounters,
    ::testing::Values(CounterCase{8, 0, 10}, CounterCase{8, 62, 72}, CounterCase{8, 63, 71},
                      CounterCase{8, 72, 71}, CounterCase{8, -1, 9}, CounterCase{13, 62, 72},
                      CounterCase{13, 63, 71}, CounterCase{13, 72, 71}, CounterCase{14, 62, 72},
                      CounterCase{14, 63, 71}, CounterCase{14, -1, 9}));

struct BallLookCase {
    int effect;
    int srcX, srcY, size;
};

class BallLooks : public Catch, public ::testing::WithParamInterface<BallLookCase> {};

TEST_P(BallLooks, BallSizeEndsTheFireBall) {
    const BallLookCase& c = GetParam();
    // Both the counter and its timer are set running, because the effect has to stop the two
    // together.
    FireBallTime = 30;
    form->Timer4.SetEnabled(true);
    CatchDrop(c.effect);
    EXPECT_EQ(BallSrcX, c.srcX);
    EXPECT_EQ(BallSrcY, c.srcY);
    EXPECT_EQ(BallW, c.size);
    EXPECT_EQ(BallH, c.size);
    EXPECT_EQ(FireBallTime, 0);
    EXPECT_FALSE(form->Timer4.Enabled());
}

TEST_P(BallLooks, GhostBallKeepsItsLook) {
    const BallLookCase& c = GetParam();
    // While the ghost ball's time runs, a size effect must not change the ball's picture or size,
    // nor the time left. The catch still counts: its sound is played and its points are given.
    GhostBallTime = 5;
    BallSrcX = 532;
    BallSrcY = 236;
    BallW = BallH = 16;
    FireBallTime = 0;
    CatchDrop(c.effect);
    EXPECT_EQ(BallSrcX, 532);
    EXPECT_EQ(BallW, 16);
    EXPECT_EQ(GhostBallTime, 5);
    EXPECT_EQ(Heard(), std::vector<std::string>{"12.wav"});
    EXPECT_GT(Score, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BallLooks,
                         ::testing::Values(BallLookCase{9, 320, 5, 15}, BallLookCase{10, 351, 3, 20},
                                           BallLookCase{11, 385, 5, 22}));

// The ghost ball (13) and the fire ball (14) each end the other.
struct SpecialBallCase {
    int effect;
    // The ball's own picture, which is not the drop's: for effect 14 the drop is 20 by 20, while
    // the ball cut from the same corner is 18 by 18.
    int srcX, srcY, size;
    int ended;   // the effect it ends
};

class SpecialBalls : public Catch, public ::testing::WithParamInterface<SpecialBallCase> {};

TEST_P(SpecialBalls, EachEndsTheOther) {
    const SpecialBallCase& c = GetParam();
    // The opposing effect is put in force first, with 20 left and its timer on, so that its end
    // can be seen.
    CounterOf(c.ended) = 20;
    TimerOf(*form, c.ended).SetEnabled(true);
    CatchDrop(c.effect);
    EXPECT_EQ(BallSrcX, c.srcX);
    EXPECT_EQ(BallSrcY, c.srcY);
    EXPECT_EQ(BallW, c.size);
    EXPECT_EQ(BallH, c.size);
    EXPECT_EQ(CounterOf(c.effect), 10);
    EXPECT_TRUE(TimerOf(*form, c.effect).Enabled());
    EXPECT_EQ(CounterOf(c.ended), 0);
    EXPECT_FALSE(TimerOf(*form, c.ended).Enabled());
}

INSTANTIATE_TEST_SUITE_P(GhostAndFire, SpecialBalls,
                         ::testing::Values(SpecialBallCase{13, 532, 236, 16, 14}, SpecialBallCase{14, 555, 235, 18, 13}),
                         [](const auto& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return std::string(info.param.effect == 13 ? "GhostBallEndsTheFireBall"
                                                                        : "FireBallEndsTheGhostBall");
                         });

TEST_F(Catch, BallsReverseAndSlowDown) {
    // A second ball with the opposite vertical direction and another speed shows that the effects
    // reach the whole list, not just the first ball.
    AddBall(100, 100, -1, 3, 2.0);
    CatchDrop(12);
    // Effect 12 turns the sign of DY for each ball, -2 to 2 and 3 to -3, and leaves DX alone.
    EXPECT_EQ(Balls[1].DY, 2);
    EXPECT_EQ(Balls[2].DY, -3);
    EXPECT_EQ(Balls[1].DX, 3);
    CatchDrop(16);
    // Speeds 1.5 and 2.0 both end at 0.6, so effect 16 sets a fixed speed and does not scale the
    // old one.
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.6);
    EXPECT_DOUBLE_EQ(Balls[2].Speed, 0.6);
}

TEST_F(Catch, ExtraLife) {
    CatchDrop(15);
    EXPECT_EQ(Lives, 4);
}

TEST_F(Catch, MirroredBricks) {
    AddBrick(100, 60, 40, 20, 2);
    AddBrick(0, 80, 640, 20, 0);
    AddBrick(600, 90, 30, 20, 5);
    CatchDrop(17);
    // Mirrored across the 640 wide field: the new x is 640 - x - width, here 640 - 100 - 40 = 500.
    // The full-width brick stays at 0, and the third goes to 640 - 600 - 30 = 10.
    EXPECT_EQ(Bricks[1].X, 500);
    EXPECT_EQ(Bricks[1].Y, 60);
    EXPECT_EQ(Bricks[2].X, 0);
    EXPECT_EQ(Bricks[3].X, 10);
}

struct LifeCase {
    int effect;
    // With lives to spare the next screen is a new ball; when the last one goes, 1 to 0, it is the
    // table.
    int livesBefore;
    int next;
};

class LifeLost : public Catch, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeLost, EverythingBackToOneWaitingBall) {
    const LifeCase& c = GetParam();
    Lives = c.livesBefore;
    // Everything the loss has to reset is first moved away from its reset value, so a reset that
    // is left out shows up as a failed check.
    GunOn = RapidFire = StickyPaddle = 1;
    BarrierTime = 30;
    GhostBallTime = 20;
    FireBallTime = 0;
    BallSrcX = 532;
    BallW = BallH = 16;
    LaunchPending = 0;
    // With the ball from SetUp this makes two, so the single ball left afterwards proves that the
    // list was cut.
    AddBall(50, 50, -3, -1, 2.0);
    ExplosionCount = 4;
    ShotCount = 3;
    PaddleSize = 4;
    for (TTimer* t : {&form->Timer2, &form->Timer3, &form->Timer4}) t->SetEnabled(true);

    CatchDrop(c.effect);

    EXPECT_EQ(GunOn, 0);
    EXPECT_EQ(RapidFire, 0);
    EXPECT_EQ(StickyPaddle, 0);
    EXPECT_EQ(BarrierTime, 0);
    EXPECT_EQ(GhostBallTime, 0);
    // Unlike the two counters above, this one ends at -1 and not 0.
    EXPECT_EQ(FireBallTime, -1);
    EXPECT_EQ(LaunchPending, 1);
    EXPECT_EQ(BallCount, 1);
    EXPECT_EQ(Balls[1].DX, 1);
    EXPECT_EQ(Balls[1].DY, 2);
    EXPECT_DOUBLE_EQ(Balls[1].Speed, 0.7);
    EXPECT_EQ(Balls[1].X, 300);   // its place is left to the ball pass
    EXPECT_EQ(ExplosionCount, 0);
    EXPECT_EQ(ShotCount, 0);
    EXPECT_EQ(DropCount, 1);      // the drop pass empties the drops
    EXPECT_EQ(BallSrcX, 97);
    EXPECT_EQ(BallSrcY, 53);
    EXPECT_EQ(BallW, 8);
    EXPECT_EQ(BallH, 8);
    // The paddle goes back to size 1 with its width of 80, not to the size 2 this fixture starts
    // with.
    EXPECT_EQ(PaddleSize, 1);
    EXPECT_EQ(PaddleW, 80);
    EXPECT_FALSE(form->Timer2.Enabled());
    EXPECT_FALSE(form->Timer3.Enabled());
    EXPECT_FALSE(form->Timer4.Enabled());
    EXPECT_EQ(Lives, c.livesBefore - 1);
    EXPECT_EQ(NextScreen, c.next);
    EXPECT_EQ(FadeOutOn, 1);
    // A cover for a lost life starts at step 10; the cover for a won level starts at 20.
    EXPECT_EQ(FadeOutStep, 10);
}

INSTANTIATE_TEST_SUITE_P(Lives, LifeLost,
                         ::testing::Values(LifeCase{18, 3, NextBall}, LifeCase{19, 2, NextBall},
                                           LifeCase{18, 1, NextTable}, LifeCase{19, 1, NextTable}));

// A life-loss drop caught while the cover to the table runs leaves that cover as it is; any other
// cover is replaced as before.
TEST_F(Catch, ALifeLostDuringACoverRequestsTheTableOnlyOnce) {
    struct Case {
        const char* name;
        int next;
        int lives;
        // Each cover is at step 4 when the drop is caught. A step still at 4 means the cover was
        // left running, and 10 means it was started afresh.
        int nextAfter, stepAfter;
    };
    const std::vector<Case> cases = {
        {"the cover to the table goes on", NextTable, 0, NextTable, 4},
        {"a level-won cover becomes the table's", NextLevel, 1, NextTable, 10},
        {"a lost-life cover becomes the table's", NextBall, 1, NextTable, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, because the catch before it has changed the lives and the
        // cover.
        Lives = c.lives;
        NextScreen = c.next;
        FadeOutOn = 1;
        FadeOutStep = 4;
        CatchDrop(18);
        EXPECT_EQ(NextScreen, c.nextAfter);
        EXPECT_EQ(FadeOutOn, 1);
        EXPECT_EQ(FadeOutStep, c.stepAfter);
    }
}

}  // namespace
