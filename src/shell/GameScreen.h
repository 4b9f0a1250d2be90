// The game's screen as the platform's input and window handling see it (see Platform.h).
#pragma once
#include "platform/Platform.h"

GameScreen QueryGameScreen();
