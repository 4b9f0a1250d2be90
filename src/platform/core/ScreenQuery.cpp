// The program's answer to "what shows now", installed once.
#include "platform/core/ScreenQuery.h"

namespace {
GameScreen (*gameScreenQuery)() = nullptr;
}

void SetGameScreenQuery(GameScreen (*query)()) { gameScreenQuery = query; }

GameScreen CurrentGameScreen() { return gameScreenQuery ? gameScreenQuery() : GameScreen::Other; }
