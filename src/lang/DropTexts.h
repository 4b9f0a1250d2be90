// What each drop is called where the player reads about it (the help screen, the editor): the
// letter the help screen gives it and the words that say what it does, kinds 1 to 19. A level
// file writes drops with its own characters (see levels/LevelSource.h); these are the player's.
#pragma once
#include "lang/Language.h"

struct DropText {
    const char* Letter;
    TextKey What;
};
constexpr int DropTextKinds = 19;

// The drop of `kind` (1..19); nullptr for any other.
const DropText* DropTextOf(int kind);
