// "Play" in the editor: the current level in the game at once, under the game's own rules, and
// Escape from that game back to the editor where it was. The game form shows once, as it does
// in a run without the editor; after that the editor draws on the game's display while it is up.
#pragma once

class TEditorForm;
class TForm1;

// Binds the editor's F9 to the game form, and the game's Escape back to the editor.
void ConnectPlay(TEditorForm& editor, TForm1& game);

// True between a play from the editor and the way back.
bool PlayingFromEditor();

// The editor left after a level was played from it: the game form's menu comes back, on the
// chosen level set.
void LeaveEditorToGame(TForm1& game);
