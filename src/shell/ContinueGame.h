// The game that continues: a game left in play (Escape to the menu, the window's close button,
// SIGTERM or SIGINT, the minimised full screen that ends the program) is written whole to
// $XDG_STATE_HOME/brickfall/game.sav (~/.local/state/brickfall/game.sav), atomically. The menu
// then offers it above its first item; a click there (or Enter on it) puts it back, paused. A
// new game removes the saved one, and so does continuing it (leaving it again saves it again), so
// a game that reaches the table leaves nothing behind. A file that cannot be read, is damaged,
// foreign or of a newer version is named in a message and set aside as game.sav.damaged; the
// game of the editor's "Play" is a try-out of the level under edit and is not saved.
#pragma once
#include <string>

class TForm1;

std::string SavedGamePath();

// Escape, the menu's clicks and the game form's show, for the saved game.
void HookContinue(TForm1& game);

// The game in progress, when there is one to save (in play or paused, not on its way to the
// menu, not the editor's); false when there was none or it could not be written (said on stderr).
bool SaveGameInProgress();
// The program ends: the game in progress is saved.
void SaveGameOnClose();

// Reads the saved game for the menu's offer (ContinueOffer): a file that cannot be continued is
// named and set aside. True when a game is offered.
bool LookForSavedGame();
// The offered game, back in play and paused; false when there was none to continue.
bool ContinueSavedGame(TForm1& game);
void RemoveSavedGame();
