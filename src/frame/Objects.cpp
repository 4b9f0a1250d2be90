// The play frame's object passes, in the order the frame runs them: barrier and paddle, catch
// marks, bricks, drops, explosions, (balls elsewhere), shots, and the heads-up display.
//
// Passes over lists that lose entries handle slot k again after a removal: the last entry has
// moved into it, so every entry present when the pass starts is handled exactly once.
#include <cmath>
#include <cstdint>
#include <string>

#include "display/Unit1.h"
#include "input/HotZones.h"
#include "lang/Language.h"
#include "world/Difficulty.h"
#include "world/GameState.h"
#include "world/SavedGame.h"

namespace {

constexpr int ScreenW = 640;
constexpr int ScreenH = 480;

// Fixed sprites on the sprite sheet.
constexpr TRect BarrierSegment{139, 365, 167, 380};
constexpr TRect StickyMark{4, 74, 35, 88};
constexpr TRect Gun{253, 177, 274, 200};
constexpr TRect CatchMark{432, 237, 440, 246};
constexpr TRect ShotSprite{277, 192, 281, 217};
constexpr TRect LifeSprite{560, 198, 600, 210};

constexpr int BarrierSegments = 23;
constexpr int BarrierX = 9;
constexpr int BarrierStep = 27;       // segments overlap by one pixel
constexpr int BarrierY = 465;
constexpr int StickyMarkHalf = 15;
constexpr int StickyMarkDown = 5;
constexpr int GunAbovePaddleBottom = 43;
constexpr int CatchMarkW = 8;
constexpr int CatchMarksDown = 20;
constexpr int HiddenKind = 15;
constexpr int ShotRise = 4;
constexpr int LivesX = 600;
constexpr int LivesY = 60;
constexpr int LivesStep = 20;

// The time bars end at y 428 and grow upwards two pixels per second.
constexpr int BarrierBarX = 626;
constexpr int BarrierBarSrcX = 439;
constexpr int BarrierBarSrcW = 13;
constexpr int BarrierBarSrcBottom = 410;
constexpr int GhostBarX = 610;
constexpr int GhostBarSrcX = 492;
constexpr int GhostBarSrcW = 9;
constexpr int GhostBarSrcBottom = 433;
constexpr int BarsEnd = 429;         // one below the bars' last row

constexpr int DigitW = 25;
constexpr int DigitH = 50;
constexpr int DigitsSrcY = 170;
constexpr int ScoreY = 10;

constexpr int LostLifeEffects[] = {18, 19};

void DrawKeyed(TForm1& form, int x, int y, IDirectDrawSurface* sheet, const TRect& r) {
    if (sheet) form.Blit(x, y, sheet, r, DDBLTFAST_SRCCOLORKEY);
}

void DrawOpaque(TForm1& form, int x, int y, IDirectDrawSurface* sheet, const TRect& r) {
    if (sheet) form.Blit(x, y, sheet, r, DDBLTFAST_NOCOLORKEY);
}

IDirectDrawSurface* SheetOf(TForm1& form, const TSpriteRec& e) {
    return e.Sheet == 0 || e.Sheet == 1 ? form.Sheets[e.Sheet] : nullptr;
}

// A W x H source rectangle at (left, top); false when wild level data puts it beyond reach.
bool SourceRect(int64_t left, int64_t top, int64_t w, int64_t h, TRect& r) {
    const int64_t right = left + w, bottom = top + h;
    constexpr int64_t lo = INT32_MIN, hi = INT32_MAX;
    if (left < lo || top < lo || right > hi || bottom > hi) return false;
    r = TRect{int(left), int(top), int(right), int(bottom)};
    return true;
}

// Steps an animation grid one cell on, row by row; true when the rows have run out.
bool NextCell(TSpriteRec& e) {
    e.FrameCol = Wrap32(int64_t(e.FrameCol) + 1);
    if (e.FrameCol == e.FrameCols) {
        e.FrameCol = 0;
        e.FrameRow = Wrap32(int64_t(e.FrameRow) + 1);
    }
    return e.FrameRow == e.FrameRows;
}

void AnimateBrick(TSpriteRec& k) {
    if (k.AnimDelay <= 0) return;
    k.Tick = Wrap32(int64_t(k.Tick) + 1);
    if (k.Tick != k.AnimDelay) return;
    k.Tick = 0;
    if (NextCell(k)) {
        k.FrameCol = 0;
        k.FrameRow = 0;
    }
}

// Its bottom edge more than 10 pixels below the paddle's top, its top above the paddle's
// bottom, and overlapping the paddle across.
bool CaughtByPaddle(const TSpriteRec& d) {
    constexpr int Depth = 10;
    return int64_t(d.Y) + d.H - Depth > PaddleY && d.Y < PaddleY + PaddleH &&
           int64_t(d.X) + d.W > PaddleX && d.X < PaddleX + PaddleW;
}

bool EndsLife(int effect) {
    for (int e : LostLifeEffects)
        if (e == effect) return true;
    return false;
}

// Only the shot's left and top edges count; whether it is still below the brick does not.
bool ShotHits(const TBallRec& s, const TSpriteRec& b) {
    return int64_t(b.Y) + b.H > s.Y && b.X < s.X && int64_t(s.X) < int64_t(b.X) + b.W;
}

int FirstBrickHitBy(const TBallRec& s) {
    for (int j = 1; j <= BrickCount; ++j)
        if (ShotHits(s, Bricks[j])) return j;
    return 0;
}

// The lower end of a vertical strip, 2t - 1 rows high, ending at y 428.
void DrawTimeBar(TForm1& form, int t, int x, int srcX, int srcW, int srcBottom) {
    if (t < 1) return;
    const int rows = 2 * t - 1;
    const TRect r{srcX, srcBottom - rows, srcX + srcW, srcBottom};
    DrawOpaque(form, x, BarsEnd - rows, form.SpriteSurface, r);
}

}  // namespace

// The barrier row, then the paddle with its sticky mark and gun.
void TForm1::DrawBarrierAndPaddle() {
    if (BarrierTime > 0)
        for (int i = 0; i < BarrierSegments; ++i)
            DrawOpaque(*this, BarrierX + BarrierStep * i, BarrierY, SpriteSurface, BarrierSegment);
    DrawKeyed(*this, PaddleX, PaddleY, SpriteSurface,
              TRect{PaddleSrcX, PaddleSrcY, PaddleSrcX + PaddleW, PaddleSrcY + PaddleH});
    if (StickyPaddle == 1) {
        const int half = int(std::lrint(PaddleW * 0.5));
        DrawKeyed(*this, PaddleX + half - StickyMarkHalf, PaddleY + StickyMarkDown, SpriteSurface, StickyMark);
    }
    if (GunOn == 1) DrawKeyed(*this, PaddleX, PaddleY + PaddleH - GunAbovePaddleBottom, SpriteSurface, Gun);
}

// The row of catch marks stays put while it lies within the paddle and is pushed by its ends.
void TForm1::DrawCatchMarks() {
    if (PaddleX > CatchMarksX) CatchMarksX = PaddleX;
    if (PaddleX + PaddleW < CatchMarksX + CatchMarkW * CatchCount)
        CatchMarksX = PaddleX + PaddleW - CatchMarkW * CatchCount;
    for (int i = 0; i < CatchCount; ++i)
        DrawKeyed(*this, CatchMarksX + CatchMarkW * i, PaddleY + CatchMarksDown, SpriteSurface, CatchMark);
}

// A brick's frame on show; a hidden brick is not drawn until its first hit.
void DrawBrick(TForm1& form, const TSpriteRec& k) {
    if (k.Kind == HiddenKind) return;
    TRect r;
    if (SourceRect(k.SrcX + int64_t(k.FrameCol) * k.W, k.SrcY + int64_t(k.FrameRow) * k.H, k.W, k.H, r))
        DrawKeyed(form, k.X, k.Y, SheetOf(form, k), r);
}

// Every brick animates, then shows its frame.
void TForm1::DrawBricks() {
    for (int j = 1; j <= BrickCount; ++j) {
        AnimateBrick(Bricks[j]);
        DrawBrick(*this, Bricks[j]);
    }
}

// The play-field as it stands, nothing moved: the picture under the pause of a continued game.
void TForm1::DrawStillPlayfield() {
    Blit(0, 0, LevelSurface, TRect{0, 0, ScreenW, ScreenH}, DDBLTFAST_NOCOLORKEY);
    DrawBarrierAndPaddle();
    for (int j = 1; j <= BrickCount; ++j) DrawBrick(*this, Bricks[j]);
    DrawHud();
}

// The offer of the game that was left, centred over the first item; bright under the pointer.
void TForm1::DrawContinueOffer() {
    constexpr int OfferSize = 14, OfferY = 210;
    const bool hot = ContinueItem.Left < MouseX && MouseX < ContinueItem.Right && ContinueItem.Top < MouseY &&
                     MouseY < ContinueItem.Bottom;
    int width = 0;
    {
        TDDCanvas measure(BackSurface);
        measure.Font.Name = "Arial";
        measure.Font.Size = OfferSize;
        width = measure.TextWidth(ContinueOffer);
        measure.ReleaseHandle();
    }
    DrawTextLine(ScreenW / 2 - width / 2, OfferY, ContinueOffer, OfferSize, hot ? clYellow : clWhite);
}

// A line of the game's own text on the back buffer, with a dark edge so it reads on any picture.
void TForm1::DrawTextLine(int X, int Y, const std::string& Text, int Size, TColor Color) {
    if (!BackSurface) return;
    TDDCanvas canvas(BackSurface);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = Size;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Color = clBlack;
    canvas.TextOut(X + 1, Y + 1, Text);
    canvas.Font.Color = Color;
    canvas.TextOut(X, Y, Text);
    canvas.ReleaseHandle();
}

// Each drop is drawn where it was, falls, and leaves the screen or is caught.
void TForm1::MoveDrops() {
    int k = 1;
    while (k <= DropCount) {
        TSpriteRec& d = Drops[k];
        TRect r;
        if (SourceRect(d.SrcX, d.SrcY, d.W, d.H, r)) DrawKeyed(*this, d.X, d.Y, SheetOf(*this, d), r);
        d.Y = int32_t(int64_t(d.Y) + d.Speed);
        if (int64_t(d.Y) + d.H > ScreenH) {
            RemoveEntry(Drops, DropCount, k);
            continue;
        }
        if (!CaughtByPaddle(d)) {
            ++k;
            continue;
        }
        SuperBonus(k);
        const int effect = Drops[k].Bonus;
        RemoveEntry(Drops, DropCount, k);
        if (EndsLife(effect)) {   // a life lost takes every other drop with it
            DropCount = 0;
            return;
        }
    }
}

// All explosions step first; those still playing are drawn afterwards.
void TForm1::MoveExplosions() {
    int k = 1;
    while (k <= ExplosionCount) {
        TSpriteRec& x = Explosions[k];
        if (++x.Tick == x.AnimDelay) {
            x.Tick = 0;
            x.Speed = x.SrcX + x.FrameCol * x.W;
            x.ShowSrcY = x.SrcY + x.FrameRow * x.H;
            if (NextCell(x)) {   // the last cell of the grid is never shown
                RemoveEntry(Explosions, ExplosionCount, k);
                continue;
            }
        }
        ++k;
    }
    for (int k = 1; k <= ExplosionCount; ++k) {
        const TSpriteRec& x = Explosions[k];
        TRect r;
        if (SourceRect(x.Speed, x.ShowSrcY, x.W, x.H, r)) DrawKeyed(*this, x.X, x.Y, SheetOf(*this, x), r);
    }
}

// Shots rise, leave at the top, or hit the first brick whose bottom edge is above them.
void TForm1::MoveShots() {
    int k = 1;
    while (k <= ShotCount) {
        TBallRec& s = Shots[k];
        s.Y -= ShotRise;
        if (s.Y < 0) {
            RemoveEntry(Shots, ShotCount, k);
            continue;
        }
        if (const int j = FirstBrickHitBy(s)) {
            RemoveEntry(Shots, ShotCount, k);
            CrazyBall(j);
            continue;
        }
        DrawKeyed(*this, s.X, s.Y, SpriteSurface, ShotSprite);
        ++k;
    }
}

// Lives, the barrier and ghost-ball time bars, and the score right-aligned at x 640.
void TForm1::DrawHud() {
    // The difficulty of the game in progress, top left; Normal, the game's own, shows none.
    constexpr int LabelX = 8, LabelY = 8, LabelSize = 10;
    if (GameDifficulty != Difficulty::Normal)
        DrawTextLine(LabelX, LabelY, PlayerText(GameRules().Label), LabelSize, clYellow);

    const int lifeH = LifeSprite.Bottom - LifeSprite.Top;
    for (int i = 0; i < Lives && LivesY + LivesStep * i + lifeH <= ScreenH; ++i)
        DrawKeyed(*this, LivesX, LivesY + LivesStep * i, SpriteSurface, LifeSprite);

    DrawTimeBar(*this, BarrierTime, BarrierBarX, BarrierBarSrcX, BarrierBarSrcW, BarrierBarSrcBottom);
    DrawTimeBar(*this, GhostBallTime, GhostBarX, GhostBarSrcX, GhostBarSrcW, GhostBarSrcBottom);

    const std::string digits = std::to_string(Score);
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        const int d = digits[i] - '0';
        if (d < 0 || d > 9) continue;
        DrawKeyed(*this, ScreenW - DigitW * n + DigitW * i, ScoreY, SpriteSurface,
                  TRect{DigitW * d, DigitsSrcY, DigitW * d + DigitW, DigitsSrcY + DigitH});
    }
}
