// A game left in play, as text: every object of the play-field, the paddle, the score, the lives,
// every timer and power-up, the random numbers' state, the difficulty, the level set and the
// music. SavedGameText writes the game in progress; ReadSavedGame checks a text through and
// through (its first line and version, every line's name, count and bounds, the lists within
// their capacities, and the check sum of its last line) before PutSavedGame gives it to the game,
// so a damaged or foreign file never reaches the state. docs/design.md shows the format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/Difficulty.h"
#include "world/GameState.h"

constexpr int SavedGameVersion = 1;
constexpr size_t SavedGameMaxBytes = 1 << 20;   // far above the fullest game

struct SavedGame {
    int Version = SavedGameVersion;
    std::string LevelSet;     // the set's id (ChosenLevelSet)
    std::string Music;        // the piece playing
    Difficulty Level = Difficulty::Normal;
    std::vector<int> Numbers; // the whole numbers of the state, in the order of their lines
    double Step = 0;          // SpeedStep
    uint32_t Random = 0;      // the random numbers' state
    std::string Picture;      // PictureName
    std::vector<TBallRec> BallList, ShotList;
    std::vector<TSpriteRec> BrickList, ExplosionList, DropList;

    int Number(const char* name) const;   // a whole number by its line's name ("score")
};

// The game in progress, with what the game itself does not know.
std::string SavedGameText(const std::string& levelSet, const std::string& music);

// False with `error` naming the first fault (the line and what is wrong with it).
bool ReadSavedGame(const std::string& text, SavedGame& game, std::string& error);

// The state takes the saved game's values; the files, pictures and music are the form's
// (TForm1::ContinueGame).
void PutSavedGame(const SavedGame& game);

// What the menu offers to continue ("" for nothing): the shell sets it, the menu draws it.
extern std::string ContinueOffer;
