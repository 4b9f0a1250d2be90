// How hard the game plays. Normal is the game's own rules, untouched; each other difficulty
// changes a few quantities of the rules, all of them in one table (Difficulty.cpp). The settings
// table lists the same choices under the same numbers (its "difficulty" row), and a test holds
// the two together.
#pragma once
#include "lang/Language.h"

enum class Difficulty { Children = 0, Easy = 1, Normal = 2, Hard = 3 };
constexpr int DifficultyCount = 4;

struct DifficultyRules {
    const char* Name;       // in file names and the saved game: "easy"
    TextKey Label;          // on the play-field, the table screen and the continue offer
    double BallSpeed;       // the balls' steps are this many times as long (Normal 1)
    int PaddleSteps;        // size steps added to the paddle a game, a level and a new ball start with
    int Lives;              // spare balls at the start of a game
    // How a brick with a random drop (and the surprise drop) chooses: each kind of drop is drawn
    // this many times as often. Bad kinds: sticky paddle off, shorter paddle, a life lost.
    int NoDropWeight;
    int GoodDropWeight;
    int BadDropWeight;
    int PowerUpSeconds;     // what a caught barrier, ghost ball or fire ball adds to its time
};

const DifficultyRules& RulesOf(Difficulty d);
// The rules of the game in progress.
const DifficultyRules& GameRules();

// The difficulty of the game in progress (set when a game starts or continues), and the one the
// next game starts with (the player's setting).
extern Difficulty GameDifficulty;
extern Difficulty ChosenDifficulty;
// The difficulty whose high-score table HighTable holds.
extern Difficulty TableDifficulty;

// A number from a file or a setting as a difficulty; false for none.
bool DifficultyFromNumber(int n, Difficulty* d);
// A difficulty's name ("hard") as a difficulty; false for none.
bool DifficultyFromName(const char* name, Difficulty* d);

// The paddle's size step for a start whose Normal size step is `normalSize`, within the sizes.
int StartingPaddleSize(int normalSize);

// True for a drop kind that harms the player.
bool IsBadDrop(int kind);
