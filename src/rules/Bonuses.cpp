// Bonus drops: what a destroyed brick releases (GoodBonus) and what a caught drop does
// (SuperBonus). The only random numbers of the game are drawn here.
#include <cstdint>

#include "display/Unit1.h"
#include "platform/Clock.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

namespace {

// --- Random numbers -------------------------------------------------------------------------

// A 32-bit linear congruential generator, seeded afresh from the time of day before every
// draw, so draws within one millisecond repeat each other.
uint32_t RandSeed = 0;

void Reseed() {
    const TimeOfDay t = CurrentTimeOfDay();
    RandSeed = uint32_t(((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond);
}

// A number in 0..n-1: the high half of the advanced seed times n.
int DrawBelow(int n) {
    Reseed();
    RandSeed = RandSeed * 134775813u + 1u;
    return int((uint64_t(RandSeed) * uint32_t(n)) >> 32);
}

// A random drop's kind, 0 (none) to 19: each kind is drawn as often as the difficulty weighs its
// class. With every weight 1 (Normal) this is one draw below 20, each kind once.
int DrawDropKind(int kinds) {
    const DifficultyRules& rules = GameRules();
    auto weight = [&rules](int kind) {
        return kind == 0 ? rules.NoDropWeight : IsBadDrop(kind) ? rules.BadDropWeight : rules.GoodDropWeight;
    };
    int total = 0;
    for (int kind = 0; kind < kinds; ++kind) total += weight(kind);
    int r = DrawBelow(total);
    for (int kind = 0; kind < kinds; ++kind) {
        if (r < weight(kind)) return kind;
        r -= weight(kind);
    }
    return 0;
}

// --- Releasing a drop -----------------------------------------------------------------------

constexpr int NoBonus = 0;
constexpr int RandomBonus = 20;
constexpr int SurpriseBonus = 18;
constexpr int LastDropKind = DropKinds;
constexpr int RandomKinds = 20;     // a random bonus or surprise effect is 0..19
constexpr int FallSpeeds = 4;       // a draw of 0 falls at 1 like a draw of 1
constexpr int SpriteSheet = 1;

struct DropLook {
    int SrcX, SrcY, W, H;
};

// The picture of each drop kind on the sprite sheet.
constexpr DropLook DropLooks[LastDropKind + 1] = {
    {0, 0, 0, 0},         // 0: no drop
    {93, 50, 28, 15},     // 1 extra ball
    {42, 75, 25, 20},     // 2 sticky paddle
    {70, 75, 25, 20},     // 3 sticky paddle off
    {254, 75, 42, 20},    // 4 longer paddle
    {227, 45, 41, 19},    // 5 shorter paddle
    {253, 177, 20, 30},   // 6 gun
    {289, 190, 32, 25},   // 7 rapid-fire gun
    {139, 365, 28, 15},   // 8 floor barrier
    {320, 5, 15, 15},     // 9 15-pixel ball
    {351, 3, 20, 20},     // 10 20-pixel ball
    {385, 5, 22, 22},     // 11 22-pixel ball
    {423, 428, 30, 30},   // 12 balls reverse
    {477, 232, 30, 30},   // 13 ghost ball
    {555, 235, 20, 20},   // 14 fire ball
    {211, 71, 42, 22},    // 15 extra life
    {522, 275, 25, 16},   // 16 slow balls
    {556, 270, 36, 21},   // 17 mirrored bricks
    {588, 298, 25, 45},   // 18 surprise
    {550, 294, 14, 34},   // 19 a life lost
};

bool IsDropKind(int bonus) { return bonus >= 1 && bonus <= LastDropKind; }

// --- Effects of a caught drop ---------------------------------------------------------------

constexpr int CatchMarkCycle = 6;
constexpr int PowerUpMost = 72;
constexpr int PowerUpOverflow = 71;     // what a sum above the most becomes
constexpr int LargestPaddle = 4;
constexpr int SmallestPaddle = 0;
constexpr int PaddleAfterLostLife = 1;
constexpr int ExtraBallAbovePaddle = 10;
constexpr double NewBallSpeed = 0.7;
constexpr double SlowBallSpeed = 0.6;
constexpr int PlayfieldW = 640;
constexpr int CoverStepForLostLife = 10;

// Points and sound of every effect; the paddle sounds depend on whether the size can change.
struct EffectScore {
    int Points;
    int Sound;
};
constexpr EffectScore EffectScores[LastDropKind + 1] = {
    {0, 0},                                                    // 0 nothing
    {2, 0}, {2, 0}, {1, 0}, {3, 0}, {1, 0},                    // 1..5
    {1, 12}, {3, 12}, {1, 12}, {4, 12}, {3, 12}, {3, 12},      // 6..11
    {4, 12}, {1, 12}, {1, 12}, {10, 12}, {3, 12}, {3, 12},     // 12..17
    {3, 20}, {3, 20},                                          // 18, 19: a life lost
};
constexpr int GrowSound = 5;
constexpr int ShrinkSound = 6;

// Ball pictures on the sprite sheet; every ball is square.
struct BallLook {
    int SrcX, SrcY, Size;
};
constexpr BallLook Ball15{320, 5, 15};
constexpr BallLook Ball20{351, 3, 20};
constexpr BallLook Ball22{385, 5, 22};
constexpr BallLook GhostBall{532, 236, 16};
constexpr BallLook FireBall{555, 235, 18};

void SetBallSprite(const BallLook& look) {
    BallSrcX = look.SrcX;
    BallSrcY = look.SrcY;
    BallW = look.Size;
    BallH = look.Size;
}

void RequestCover(int next) {
    NextScreen = next;
    FadeOutOn = 1;
    FadeOutStep = CoverStepForLostLife;
}

// A power-up gains its seconds (ten on Normal); a sum above the most falls back just below it.
void RaisePowerUp(int& counter) {
    counter += GameRules().PowerUpSeconds;
    if (counter > PowerUpMost) counter = PowerUpOverflow;
}

void AddExtraBall(const TSpriteRec& drop) {
    TBallRec* b = AppendEntry(Balls, BallCount);
    if (!b) return;
    b->X = drop.X;
    b->Y = PaddleY - ExtraBallAbovePaddle;
    b->DX = 1;
    b->DY = 2;
    b->Speed = NewBallSpeed;
    b->Held = 0;
}

void MirrorBricks() {
    for (int j = 1; j <= BrickCount; ++j)
        Bricks[j].X = int32_t(int64_t(PlayfieldW) - Bricks[j].X - Bricks[j].W);
}

}  // namespace

uint32_t RandomState() { return RandSeed; }
void SetRandomState(uint32_t state) { RandSeed = state; }

bool DropPicture(int kind, int* x, int* y, int* w, int* h) {
    if (!IsDropKind(kind)) return false;
    const DropLook& look = DropLooks[kind];
    *x = look.SrcX;
    *y = look.SrcY;
    *w = look.W;
    *h = look.H;
    return true;
}

void TForm1::GoodBonus(int j) {
    if (j < 1 || j > BrickCount) return;
    TSpriteRec& k = Bricks[j];
    if (k.Bonus == RandomBonus) k.Bonus = DrawDropKind(RandomKinds);
    if (!IsDropKind(k.Bonus)) return;
    TSpriteRec* d = AppendEntry(Drops, DropCount);
    if (!d) return;   // a full list takes no more drops
    d->X = k.X;
    d->Y = int32_t(int64_t(k.Y) + k.H);   // just below the brick
    // The surprise keeps its own picture whatever effect it carries.
    d->Bonus = k.Bonus == SurpriseBonus ? DrawDropKind(RandomKinds) : k.Bonus;
    const DropLook& look = DropLooks[k.Bonus];
    d->SrcX = look.SrcX;
    d->SrcY = look.SrcY;
    d->W = look.W;
    d->H = look.H;
    d->Sheet = SpriteSheet;
    const int r = DrawBelow(FallSpeeds);
    d->Speed = r == 0 ? 1 : r;
}

void TForm1::SuperBonus(int k) {
    if (k < 1 || k > DropCount) return;
    const TSpriteRec& drop = Drops[k];
    if (++CatchCount == CatchMarkCycle) CatchCount = 0;
    const int effect = drop.Bonus;
    if (!IsDropKind(effect)) return;

    const EffectScore& score = EffectScores[effect];
    if (score.Sound) PlayEffect(score.Sound);
    Score += score.Points;

    switch (effect) {
    case 1: AddExtraBall(drop); break;
    case 2: StickyPaddle = 1; break;
    case 3: StickyPaddle = 0; break;
    case 4:
        if (PaddleSize < LargestPaddle) {
            PlayEffect(GrowSound);
            ++PaddleSize;
        }
        smallbita();
        break;
    case 5:
        if (PaddleSize > SmallestPaddle) {
            PlayEffect(ShrinkSound);
            --PaddleSize;
        }
        smallbita();
        break;
    case 6:
        RapidFire = 0;
        GunOn = 1;
        break;
    case 7:
        GunOn = 1;
        RapidFire = 1;
        break;
    case 8:
        RaisePowerUp(BarrierTime);
        Timer2.SetEnabled(true);
        break;
    case 9:
    case 10:
    case 11:
        // A ghost ball keeps its look; the sound and points came all the same.
        if (GhostBallTime == 0) {
            SetBallSprite(effect == 9 ? Ball15 : effect == 10 ? Ball20 : Ball22);
            FireBallTime = 0;
            Timer4.SetEnabled(false);
        }
        break;
    case 12:
        for (int i = 1; i <= BallCount; ++i) Balls[i].DY = -Balls[i].DY;
        break;
    case 13:
        SetBallSprite(GhostBall);
        Timer3.SetEnabled(true);
        FireBallTime = 0;
        Timer4.SetEnabled(false);
        RaisePowerUp(GhostBallTime);
        break;
    case 14:
        SetBallSprite(FireBall);
        Timer4.SetEnabled(true);
        GhostBallTime = 0;
        Timer3.SetEnabled(false);
        RaisePowerUp(FireBallTime);
        break;
    case 15: ++Lives; break;
    case 16:
        for (int i = 1; i <= BallCount; ++i) Balls[i].Speed = SlowBallSpeed;
        break;
    case 17: MirrorBricks(); break;
    case 18:
    case 19:
        // A life lost: back to one ball waiting on a size-1 paddle, every power-up gone.
        GunOn = RapidFire = BarrierTime = StickyPaddle = GhostBallTime = 0;
        LaunchPending = 1;
        BallCount = 1;
        ExplosionCount = 0;
        ShotCount = 0;
        Balls[1].DX = 1;
        Balls[1].DY = 2;
        Balls[1].Speed = NewBallSpeed;
        SetNormalBallSprite();
        FireBallTime = -1;
        PaddleSize = StartingPaddleSize(PaddleAfterLostLife);
        smallbita();
        Timer2.SetEnabled(false);
        Timer3.SetEnabled(false);
        Timer4.SetEnabled(false);
        --Lives;
        if (Lives > 0) RequestCover(NextBall);
        else if (Lives == 0 || !TableCoverRuns()) RequestCover(NextTable);   // as a lost ball's last life
        break;
    }
}
