// The game's globals with the values the program starts with.
#include "world/GameState.h"

#include "world/Difficulty.h"

TBallRec Balls[BallCapacity + 1];
int BallCount;
TSpriteRec Bricks[BrickCapacity + 1];
int BrickCount;
int BricksLeft;
TSpriteRec Explosions[ExplosionCapacity + 1];
int ExplosionCount;
TSpriteRec Drops[DropCapacity + 1];
int DropCount;
TBallRec Shots[ShotCapacity + 1];
int ShotCount;
bests HighTable[HighTableRows + 1];

int ScreenMode = ScreenStartup;
bool MusicOn = true;
bool SettingsOpen = false;
int MusicVolume = 160000;
int SoundVolume = 180000;
int ColorDepth = 8;
bool SoundOn = false;
bool NoWaveDevice = false;
int IntroLoops = 0;
int MouseX = 0;
int MouseY = 0;
bool Paused = false;
int NextScreen = 0;
int FadeOutOn = 0;
int FadeOutStep = 0;
int FadeInOn = 0;
int FadeInStep = 0;
int MenuPulse = 0;
int PaddleX = 0;
int PaddleY = 450;
int PaddleSize = 0;
int PaddleW = 60;
int PaddleH = 23;
int PaddleSrcX = 212;
int PaddleSrcY = 7;
int StickyPaddle = 0;
int GunOn = 0;
int RapidFire = 0;
int LaunchPending = 1;
int BallSrcX = NormalBallSrcX;
int BallSrcY = NormalBallSrcY;
int BallW = NormalBallSize;
int BallH = NormalBallSize;
double SpeedStep = 0.005;
int BarrierTime = 0;
int GhostBallTime = 0;
int FireBallTime = 0;
int CatchCount = 0;
int CatchMarksX = 0;
int Score = 0;
int Lives = 3;
int LevelNo = 1;
// Newmission wraps to level 1 as soon as LevelNo reaches this number, so with 14 the levels played
// are 1 to 13.
int LevelCount = 14;
std::string PictureName = "pictur1.bmp";
int MidiTrack = 0;
int SoundChannel = 0;
int ChannelCount = 7;
WaveHandle Waves[SoundSlots];
int EntryRow = 0;

TSpriteRec MenuAnim;

TTypedFile LevelListFile(4);
TTypedFile LevelFile(sizeof(TSpriteRec));
TTypedFile RecordsFile(sizeof(TScoreFileRec));
TScoreFileRec ScoreFileBuf;

namespace {

TSpriteRec MenuAnimStart() {
    // The braces zero the whole record, so the fields not named below, such as FrameCol, FrameRow
    // and Kind, start at 0.
    TSpriteRec a{};
    a.W = 120;
    a.H = 120;
    a.Sheet = 1;
    a.X = 0;
    a.Y = 360;
    a.FrameCols = 5;
    a.FrameRows = 4;
    a.SrcX = 0;
    a.SrcY = 580;
    a.Tick = 1;
    a.AnimDelay = 9;
    return a;
}

void CloseIfOpen(TTypedFile& file) {
    // The files may never have been opened when a reset comes, so only an open one is closed.
    if (file.IsOpen()) file.Close();
}

}  // namespace

// Changes only the picture and its size; the ghost and fire ball times are left to the caller, as
// StartGame and Newmission show.
void SetNormalBallSprite() {
    BallSrcX = NormalBallSrcX;
    BallSrcY = NormalBallSrcY;
    BallW = NormalBallSize;
    BallH = NormalBallSize;
}

void ResetGameState() {
    for (auto& b : Balls) b = TBallRec{};
    for (auto& b : Bricks) b = TSpriteRec{};
    for (auto& e : Explosions) e = TSpriteRec{};
    for (auto& d : Drops) d = TSpriteRec{};
    for (auto& s : Shots) s = TBallRec{};
    for (auto& h : HighTable) h = bests{};
    // The handles are only forgotten here. FreeSounds needs both them and SoundOn, which is
    // cleared below, so it has to run before a reset if the waves are to be released.
    for (auto& w : Waves) w = nullptr;
    BricksLeft = 0;
    BallCount = BrickCount = ExplosionCount = DropCount = ShotCount = 0;

    ScreenMode = ScreenStartup;
    MusicOn = true;
    SettingsOpen = false;
    MusicVolume = 160000;
    SoundVolume = 180000;
    ColorDepth = 8;
    SoundOn = false;
    NoWaveDevice = false;
    IntroLoops = 0;
    MouseX = MouseY = 0;
    Paused = false;
    NextScreen = 0;
    FadeOutOn = FadeOutStep = FadeInOn = FadeInStep = 0;
    MenuPulse = 0;
    BarrierTime = GhostBallTime = FireBallTime = 0;
    CatchCount = CatchMarksX = 0;
    Score = 0;
    MidiTrack = 0;
    SoundChannel = 0;
    ChannelCount = 7;
    EntryRow = 0;
    GameDifficulty = ChosenDifficulty = TableDifficulty = Difficulty::Normal;
    ScoreFileBuf = TScoreFileRec{};
    CloseIfOpen(LevelListFile);
    CloseIfOpen(LevelFile);
    CloseIfOpen(RecordsFile);
    // This comes last because it sets ball 1 and the ball and brick counts, which the clearing
    // above would wipe out again.
    SetStartValues();
}

// Not a full reset by itself: score, power-up times, volumes, difficulty and the entries of the
// lists other than ball 1 stay as they are.
void SetStartValues() {
    PaddleX = 0;
    PaddleY = 450;
    PaddleSize = 0;
    PaddleW = 60;
    PaddleH = 23;
    PaddleSrcX = 212;
    PaddleSrcY = 7;
    StickyPaddle = GunOn = RapidFire = 0;
    LaunchPending = 1;
    BallCount = 1;
    // In field order: at 22,22, direction 1,2, speed 0.7, not held. Newmission gives the first
    // ball the same direction and speed.
    Balls[1] = TBallRec{22, 22, 1, 2, 0.7, 0};
    SetNormalBallSprite();
    MenuAnim = MenuAnimStart();
    ExplosionCount = DropCount = ShotCount = 0;
    // Only the counts are set, not the records in Bricks; ReadListEntry and LoadLevelFile replace
    // both with those of a real level.
    BrickCount = 85;
    BricksLeft = 85;
    LevelNo = 1;
    LevelCount = 14;
    Lives = 3;
    FadeOutOn = FadeOutStep = 0;
    FadeInOn = FadeInStep = 0;
    SpeedStep = 0.005;
    PictureName = "pictur1.bmp";
}
