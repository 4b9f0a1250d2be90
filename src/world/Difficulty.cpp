/*
 * Holds the rule table of the difficulties and the three current choices, and turns numbers and
 * names into a Difficulty. Rule lookups end in RulesOf; GameRules asks it about GameDifficulty at
 * each call, so a new game or a restored save changes the rules at once.
 */
#include "world/Difficulty.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int SmallestPaddle = 0;
constexpr int LargestPaddle = 4;

// One row a difficulty, in the order of its number. Normal's row is the game's own rules.
constexpr DifficultyRules Table[DifficultyCount] = {
    //  name       label                                      speed  paddle lives  none good bad  power-up
    {"children", {"difficulty.children", "Детская"},          0.6,   2,     5,     1,   3,   0,   20},
    {"easy",     {"difficulty.easy", "Лёгкая"},               0.8,   1,     4,     1,   2,   1,   15},
    {"normal",   {"difficulty.normal", "Обычная"},            1.0,   0,     3,     1,   1,   1,   10},
    {"hard",     {"difficulty.hard", "Трудная"},              1.25,  -1,    2,     2,   1,   2,   7},
};

}  // namespace

Difficulty GameDifficulty = Difficulty::Normal;
Difficulty ChosenDifficulty = Difficulty::Normal;
Difficulty TableDifficulty = Difficulty::Normal;

const DifficultyRules& RulesOf(Difficulty d) {
    const int n = int(d);
    // A number outside the table gets Normal's row, so the index stays within the table.
    return Table[n >= 0 && n < DifficultyCount ? n : int(Difficulty::Normal)];
}

const DifficultyRules& GameRules() { return RulesOf(GameDifficulty); }

bool DifficultyFromNumber(int n, Difficulty* d) {
    if (n < 0 || n >= DifficultyCount) return false;
    *d = Difficulty(n);
    return true;
}

bool DifficultyFromName(const char* name, Difficulty* d) {
    // The match is exact, so "Hard" finds nothing, and *d is then left as it was.
    for (int n = 0; n < DifficultyCount; ++n)
        if (std::strcmp(Table[n].Name, name) == 0) return DifficultyFromNumber(n, d);
    return false;
}

int StartingPaddleSize(int normalSize) {
    // On hard (-1) a normal size of 0 gives -1 and is raised to 0; on children (+2) a normal size
    // of 1 gives 3.
    return std::clamp(normalSize + GameRules().PaddleSteps, SmallestPaddle, LargestPaddle);
}

bool IsBadDrop(int kind) {
    constexpr int StickyOff = 3, ShorterPaddle = 5, LifeLost = 19;
    return kind == StickyOff || kind == ShorterPaddle || kind == LifeLost;
}
