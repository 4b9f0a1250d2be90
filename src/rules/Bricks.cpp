// What a hit does to a brick, by its kind: sound, explosion, points, the next stage or the
// brick's removal with its drop; then the check whether the level is won.
#include <cstdint>

#include "display/Unit1.h"
#include "world/GameState.h"

namespace {

enum class Burst { None, Flash, Blast, Reveal };
enum class Outcome { Unchanged, NextStage, Removed };

// One row of the hit rules. A stage change writes only the fields it names: a picture of -1
// keeps the old one, a size of 0 keeps the old one.
struct HitRule {
    int Sound;          // sound number, 0 for none
    Burst Explosion;
    int Points;
    Outcome What;
    int NextKind = 0;
    int SrcX = -1, SrcY = -1;
    int W = 0, H = 0;
    bool StartsAnimation = false;   // the brick's own frame grid begins to play
    bool Reveals = false;           // a hidden brick shows itself and starts to count
};

constexpr HitRule HitRules[] = {
    /* 0 */ {10, Burst::Flash, 0, Outcome::Unchanged},
    /* 1 */ {2, Burst::Blast, 3, Outcome::Removed},
    /* 2 */ {4, Burst::None, 1, Outcome::Removed},
    /* 3 */ {7, Burst::None, 5, Outcome::NextStage, 4, -1, -1, 0, 0, true},
    /* 4 */ {9, Burst::None, 4, Outcome::Removed},
    /* 5 */ {13, Burst::None, 2, Outcome::Removed},
    /* 6 */ {14, Burst::None, 2, Outcome::NextStage, 7, 106, 364},
    /* 7 */ {14, Burst::None, 2, Outcome::Removed},
    /* 8 */ {14, Burst::None, 1, Outcome::NextStage, 9, 211, 364},
    /* 9 */ {14, Burst::None, 1, Outcome::NextStage, 10, 172, 364},
    /* 10 */ {14, Burst::None, 1, Outcome::NextStage, 2, 2, 3, 0, 17},
    /* 11 */ {15, Burst::None, 1, Outcome::NextStage, 12, 460, 185},
    /* 12 */ {15, Burst::None, 1, Outcome::NextStage, 13, 415, 185},
    /* 13 */ {15, Burst::None, 1, Outcome::NextStage, 14, 504, 185},
    /* 14 */ {15, Burst::None, 10, Outcome::Removed},
    /* 15 */ {17, Burst::Reveal, 3, Outcome::NextStage, 16, 438, 11, 40, 22, false, true},
    /* 16 */ {15, Burst::None, 1, Outcome::Removed},
};
constexpr int RuleCount = int(sizeof(HitRules) / sizeof(HitRules[0]));

// An explosion's placement next to the brick and its frame grid on the sprite sheet.
struct BurstLook {
    int OffsetX, OffsetY;
    int W, H;
    int SrcX, SrcY;
    int FrameCols, FrameRows;
    int FrameCol;       // the cell it starts from
    int AnimDelay;
};

constexpr BurstLook FlashLook{0, -15, 40, 40, 0, 383, 10, 3, 0, 1};
constexpr BurstLook BlastLook{-10, 0, 70, 30, 0, 110, 9, 2, 5, 5};
constexpr BurstLook RevealLook{-2, -12, 47, 41, 16, 673, 13, 2, 0, 2};

constexpr int SpriteSheet = 1;
constexpr int CoverStepForNextLevel = 20;

// A position moved by an offset; wild level data wraps instead of overflowing.
int32_t Shifted(int32_t v, int offset) { return Wrap32(int64_t(v) + offset); }

// Appends the explosion; a full list takes no more. Its tick starts one below its delay, so
// the next step of the explosions shows its first cell.
void StartExplosion(Burst kind, const TSpriteRec& brick) {
    if (kind == Burst::None) return;
    const BurstLook& look = kind == Burst::Flash ? FlashLook : kind == Burst::Blast ? BlastLook : RevealLook;
    TSpriteRec* x = AppendEntry(Explosions, ExplosionCount);
    if (!x) return;
    x->X = Shifted(brick.X, look.OffsetX);
    x->Y = Shifted(brick.Y, look.OffsetY);
    x->W = look.W;
    x->H = look.H;
    x->Sheet = SpriteSheet;
    x->SrcX = look.SrcX;
    x->SrcY = look.SrcY;
    x->FrameCols = look.FrameCols;
    x->FrameRows = look.FrameRows;
    x->FrameCol = look.FrameCol;
    x->FrameRow = 0;
    x->AnimDelay = look.AnimDelay;
    x->Tick = look.AnimDelay - 1;
    if (kind == Burst::Flash) {   // the flash names its frame on show outright
        x->Speed = look.SrcX;
        x->ShowSrcY = look.SrcY;
    }
}

void AdvanceStage(TSpriteRec& brick, const HitRule& rule) {
    brick.Kind = rule.NextKind;
    if (rule.SrcX >= 0) {
        brick.SrcX = rule.SrcX;
        brick.SrcY = rule.SrcY;
    }
    if (rule.W > 0) brick.W = rule.W;
    if (rule.H > 0) brick.H = rule.H;
    if (rule.StartsAnimation) brick.AnimDelay = 1;
    if (rule.Reveals) BricksLeft = Wrap32(int64_t(BricksLeft) + 1);
}

// The last counted brick gone: cover the screen and go on to the next level. A game that has
// lost its last life ends in the table: a brick hit by a shot still in flight must not turn that
// cover back into a level change, or the game would go on with no life and never end.
void CheckLevelWon() {
    if (BricksLeft >= 1) return;
    if (NextScreen == NextTable && Lives <= 0) return;
    FadeOutOn = 1;
    FadeOutStep = CoverStepForNextLevel;
    NextScreen = NextLevel;
}

}  // namespace

void TForm1::CrazyBall(int j) {
    if (j < 1 || j > BrickCount) return;
    const int kind = Bricks[j].Kind;
    if (kind >= 0 && kind < RuleCount) {
        const HitRule& rule = HitRules[kind];
        if (rule.Sound) PlayEffect(rule.Sound);
        StartExplosion(rule.Explosion, Bricks[j]);
        Score += rule.Points;
        if (rule.What == Outcome::NextStage) AdvanceStage(Bricks[j], rule);
        if (rule.What == Outcome::Removed) {
            GoodBonus(j);   // while the brick is still in its slot
            RemoveEntry(Bricks, BrickCount, j);
            BricksLeft = Wrap32(int64_t(BricksLeft) - 1);
        }
    }
    CheckLevelWon();
}
