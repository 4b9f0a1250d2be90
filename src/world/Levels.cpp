// Levels: the level list "levels" (four numbers per level) and the level files "level<N>" (the
// bricks, one 68-byte record each). StartGame opens the list and loads level 1; Newmission moves
// on to the next level and wraps after the last one.
//
// File errors are the typed files' own input/output errors: they leave the operation where it
// failed and reach the application's error handler.
#include <algorithm>
#include <cstdint>
#include <string>

#include "display/Unit1.h"
#include "gfx/DDUtil.h"
#include "platform/Exceptions.h"
#include "world/Difficulty.h"
#include "world/GameState.h"
#include "world/LevelFiles.h"

namespace {

const char* const LevelListName = "levels";

std::string LevelFileName(int n) { return "level" + std::to_string(n); }
std::string PictureFileName(int p) { return "pictur" + std::to_string(p) + ".bmp"; }
std::string MusicFileName(int m) { return "mid" + std::to_string(m) + ".mid"; }

int32_t ReadListNumber() {
    int32_t value = 0;
    LevelListFile.Read(&value);
    return value;
}

}  // namespace

EntryExtras ReadListEntry() {
    const int32_t asked = ReadListNumber();
    BrickCount = std::min(asked, int32_t(BrickCapacity));
    BricksLeft = ReadListNumber();
    const int picture = ReadListNumber();
    const int music = ReadListNumber();
    PictureName = PictureFileName(picture);
    return EntryExtras{music, asked};
}

void LoadLevelFile(int n) {
    int loaded = 0;
    try {
        LevelFile.Assign(LevelFileName(n));
        LevelFile.Reset();
        for (int r = 1; r <= BrickCount; ++r) {
            LevelFile.Read(&Bricks[r]);
            Bricks[r].Sheet = 1;
            loaded = r;
        }
        LevelFile.Close();
    } catch (const EInOutError&) {
        BrickCount = std::min(BrickCount, loaded);
        throw;
    }
}

namespace {

// Raised once the level is in play, so an oversized entry costs only the bricks the table
// cannot hold.
void ReportIfOverfull(int n, const EntryExtras& entry) {
    if (entry.askedBricks <= BrickCapacity) return;
    throw Exception("Level " + std::to_string(n) + " asks for " + std::to_string(entry.askedBricks) +
                    " bricks, more than the " + std::to_string(BrickCapacity) +
                    " the game can hold; only the first " + std::to_string(BrickCapacity) + " are used");
}

}  // namespace

// A saved game, its state already put back (PutSavedGame): the level list read up to its level,
// as Newmission would have left it, the level's picture and music, and a still picture of the
// play-field under the pause in both buffers of the display, which the pause alternates.
void TForm1::ContinueGame(const std::string& Music) {
    constexpr int NumbersPerEntry = 4;
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    Timer4.SetEnabled(false);
    LevelListFile.Assign(LevelListName);
    LevelListFile.Reset();
    for (int n = 0; n < LevelNo * NumbersPerEntry; ++n) ReadListNumber();
    PrimarySurface->SetPalette(GamePalette);
    ReloadSurfaces(false);
    if (!Music.empty()) StartMusic(Music);
    DrawStillPlayfield();
    FlipScreen();
    DrawStillPlayfield();
}

// A new game from level 1: the menu covers, the list is opened afresh and the state reset.
// Gun, rapid fire, ghost and fire ball and the first ball's flight carry over from the last game.
void TForm1::StartGame() {
    GameDifficulty = ChosenDifficulty;
    NextScreen = NextLevel;
    FadeOutStep = 20;
    FadeOutOn = 1;

    LevelListFile.Assign(LevelListName);
    LevelListFile.Reset();
    const EntryExtras entry = ReadListEntry();
    StartMusic(MusicFileName(entry.music));
    LoadLevelFile(1);

    LaunchPending = 1;
    ChannelCount = 7;
    ExplosionCount = 0;
    DropCount = 0;
    ShotCount = 0;
    BallCount = 1;
    PaddleSize = StartingPaddleSize(0);
    smallbita();
    Score = 0;
    SetNormalBallSprite();
    BarrierTime = 0;
    CatchCount = 0;
    Lives = GameRules().Lives;
    LevelNo = 1;
    StickyPaddle = 0;

    ReportIfOverfull(1, entry);
}

// The next level, at once: every power-up ends, one ball waits on the normal paddle, and the
// new level's picture, music and bricks come in under a reveal. Score and lives carry over.
void TForm1::Newmission() {
    ++LevelNo;
    if (LevelNo == LevelCount) {
        LevelNo = 1;
        LevelListFile.Reset();
    }
    PlayEffect(16);

    GunOn = 0;
    RapidFire = 0;
    BarrierTime = 0;
    StickyPaddle = 0;
    GhostBallTime = 0;
    LaunchPending = 1;
    BallCount = 1;
    ExplosionCount = 0;
    DropCount = 0;
    ShotCount = 0;
    Balls[1].DX = 1;
    Balls[1].DY = 2;
    Balls[1].Speed = 0.7;
    SetNormalBallSprite();
    FireBallTime = -1;
    PaddleSize = StartingPaddleSize(1);
    smallbita();
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    Timer4.SetEnabled(false);

    const EntryExtras entry = ReadListEntry();
    DDRefillSurface(LevelSurface, PictureName);
    StartMusic(MusicFileName(entry.music));
    LoadLevelFile(LevelNo);
    FadeInOn = 1;
    FadeInStep = 0;

    ReportIfOverfull(LevelNo, entry);
}
