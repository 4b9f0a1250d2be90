// The generator compiles levels with the game's own level library.
#pragma once
#include "levels/LevelSource.h"
#include "levels/LevelSet.h"

namespace mk {
using namespace lv;
}  // namespace mk
