// The whole state of the game: records, object lists and every global the game form acts on.
//
// Lists are 1-based: entries 1..count are live, slot 0 is never used. Removing entry k copies the
// last live entry over it and decrements the count; appending to a full list does nothing.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "platform/WaveMix.h"

// One brick, explosion, drop or level-file record: seventeen signed 32-bit fields.
struct TSpriteRec {
    int32_t W;
    int32_t H;
    int32_t Sheet;
    int32_t X;
    int32_t Y;
    int32_t FrameCol;
    int32_t FrameRow;
    int32_t FrameCols;
    int32_t FrameRows;
    int32_t SrcX;
    int32_t SrcY;
    int32_t Kind;
    int32_t Bonus;
    int32_t Tick;
    int32_t Speed;
    int32_t ShowSrcY;
    int32_t AnimDelay;
};
static_assert(sizeof(TSpriteRec) == 68, "level files store 68-byte records");

// One ball; shots use X and Y only.
struct TBallRec {
    int32_t X;
    int32_t Y;
    int32_t DX;
    int32_t DY;
    double Speed;
    int32_t Held;
};

// One row of the high-score table.
struct bests {
    std::string Name;
    int32_t Score;
};

// One record of the high-score file, 40 bytes, little-endian.
struct TScoreFileRec {
    uint8_t NameChars[32];
    int32_t Score;
    int32_t NameLen;
};
static_assert(sizeof(TScoreFileRec) == 40, "the records file stores 40-byte records");

constexpr int BallCapacity = 100;
constexpr int BrickCapacity = 200;
constexpr int ExplosionCapacity = 50;
constexpr int DropCapacity = 50;
constexpr int ShotCapacity = 30;
constexpr int HighTableRows = 11;       // rows 1..10 and the working row 11
constexpr int SoundSlots = 22;          // Waves[1..21], by sound number

// The ball's rules that the frame applies and the computer player foresees.
constexpr int PaddleLineBelowTop = 7;    // the row under the paddle's top where balls meet it
constexpr int BarrierRow = 465;
constexpr int BarrierRescueBottom = 459; // where the barrier puts a ball that came below the line
constexpr double TopPaddleSpeed = 2.5;   // no ball leaves the paddle faster
constexpr int IndestructibleKind = 0;    // the brick kind no hit breaks

// Object lists (slot 0 unused).
extern TBallRec Balls[BallCapacity + 1];
extern int BallCount;
extern TSpriteRec Bricks[BrickCapacity + 1];
extern int BrickCount;
extern int BricksLeft;           // bricks still to destroy to win the level
extern TSpriteRec Explosions[ExplosionCapacity + 1];
extern int ExplosionCount;
extern TSpriteRec Drops[DropCapacity + 1];
extern int DropCount;
extern TBallRec Shots[ShotCapacity + 1];
extern int ShotCount;
extern bests HighTable[HighTableRows + 1];

// Appends an entry: returns the new last entry, or nullptr when the list is full (then nothing
// changes).
template <typename T, int N>
T* AppendEntry(T (&list)[N], int& count) {
    if (count < 0 || count >= N - 1) return nullptr;
    ++count;
    return &list[count];
}

// Removes entry k: the last live entry takes its slot.
template <typename T, int N>
void RemoveEntry(T (&list)[N], int& count, int k) {
    if (k < 1 || k > count || count > N - 1) return;
    list[k] = list[count];
    --count;
}

// Screen modes.
constexpr int ScreenStartup = -1;
constexpr int ScreenMenu = 0;
constexpr int ScreenPlay = 1;
constexpr int ScreenPause = 2;
constexpr int ScreenTable = 3;

// What follows a complete cover fade.
constexpr int NextMenu = 0;
constexpr int NextLevel = 1;
constexpr int NextTable = 3;
constexpr int NextBall = 4;

extern int ScreenMode;
extern bool MusicOn;
extern bool SettingsOpen;
extern int MusicVolume;
extern int SoundVolume;
extern int ColorDepth;
extern bool SoundOn;
extern bool NoWaveDevice;
extern int IntroLoops;
extern int MouseX;
extern int MouseY;
extern bool Paused;
extern int NextScreen;
extern int FadeOutOn;
extern int FadeOutStep;
extern int FadeInOn;
extern int FadeInStep;

// The cover that ends the game in the high-score table is running: a later loss below no life
// asks for none.
inline bool TableCoverRuns() { return FadeOutOn == 1 && NextScreen == NextTable; }

extern int MenuPulse;
extern int PaddleX;
extern int PaddleY;
extern int PaddleSize;
extern int PaddleW;
extern int PaddleH;
extern int PaddleSrcX;
extern int PaddleSrcY;
extern int StickyPaddle;
extern int GunOn;
extern int RapidFire;
extern int LaunchPending;
extern int BallSrcX;
extern int BallSrcY;
extern int BallW;
extern int BallH;
extern double SpeedStep;
extern int BarrierTime;
extern int GhostBallTime;
extern int FireBallTime;
extern int CatchCount;
extern int CatchMarksX;
extern int Score;
extern int Lives;
extern int LevelNo;
extern int LevelCount;
extern std::string PictureName;
extern int MidiTrack;
extern int SoundChannel;
extern int ChannelCount;
extern WaveHandle Waves[SoundSlots];
extern int EntryRow;

// The animated sprite of the menu screen.
extern TSpriteRec MenuAnim;

// Files held open between operations.
extern TTypedFile LevelListFile;    // "levels", 4-byte records
extern TTypedFile LevelFile;        // "level<N>", 68-byte records
extern TTypedFile RecordsFile;      // "records", 40-byte records
extern TScoreFileRec ScoreFileBuf;

// Signed 32-bit arithmetic on values a level file can set (positions, sizes, animation counters,
// the brick counts) wraps around, as the machine's did, instead of overflowing: the sum is
// formed wide and cut back to 32 bits.
constexpr int32_t Wrap32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// Reals become integers by rounding to the nearest integer, halves to the even one.
inline int RoundHalfEven(double value) { return Wrap32(std::llrint(value)); }

// The normal ball picture.
constexpr int NormalBallSrcX = 97;
constexpr int NormalBallSrcY = 53;
constexpr int NormalBallSize = 8;
void SetNormalBallSprite();

// Where a drop kind's picture lies on the sprite sheet "super.bmp": false for a kind without one.
constexpr int DropKinds = 19;   // kinds 1..19
bool DropPicture(int kind, int* x, int* y, int* w, int* h);

// The state of the random numbers of the drops (drawn in src/rules/Bonuses.cpp).
uint32_t RandomState();
void SetRandomState(uint32_t state);

// Puts every global back to the values the program starts with: the initialised data, the values
// the game form's first show gives, the rest zero; closes the held files and frees nothing else.
// Tests call it to start from a clean slate.
void ResetGameState();

// The values the game form's first show gives the state.
void SetStartValues();
