// The game's screen as the platform's input and window handling see it (see Platform.h).
#pragma once
#include "platform/InputMapping.h"
#include "platform/Platform.h"

GameScreen QueryGameScreen();

// Where the pointer can go, where the menu's items lie, how far the paddle reaches and the lives,
// for the platform's keys and controllers (see InputMapping.h).
GameInputFacts QueryGameInput();
