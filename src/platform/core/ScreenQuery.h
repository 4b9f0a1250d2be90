// What the game is showing, for the platform's own input and window handling (pointer capture,
// pause on lost focus, keys and controllers). The program installs the query; the platform never
// reads the game's state itself. Without a query the answer is GameScreen::Other.
#pragma once

enum class GameScreen { Intro, Menu, Play, Paused, Table, NameEntry, Other };
void SetGameScreenQuery(GameScreen (*query)());
GameScreen CurrentGameScreen();
