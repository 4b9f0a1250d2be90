/*
 * Hands one display back and forth between the level editor and the game. F9 compiles the editor's
 * level and starts a game on it, Escape stops that game and shows the editor again, and leaving
 * the editor puts the game's menu back on the chosen set. The playing flag tells a game begun from
 * the editor from any other, so the hand-overs keep it up to date.
 */
#include "shell/PlayFromEditor.h"

#include <string>

#include "display/Unit1.h"
#include "editor/EditorForm.h"
#include "platform/Dialogs.h"
#include "shell/LevelSets.h"
#include "world/GameState.h"

namespace {

// The compiled level and its table lie in "editor-play.play/" beside the player's sets.
constexpr const char* PlaySetId = "editor-play";
bool playing = false;

void TakeDisplay(TForm1& game) {
    game.DirectDraw->SetCooperativeLevel(&game, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    game.SetFrameHooks(true);
}

void BackToEditor(TEditorForm& editor, TForm1& game) {
    playing = false;
    game.SetFrameHooks(false);
    game.MediaPlayer1.Stop();
    editor.ShowOn(game.DirectDraw, game.PrimarySurface, game.BackSurface);
}

// The level starts as a click on the menu's first item starts a game.
void Play(TEditorForm& editor, TForm1& game) {
    if (!game.Visible()) game.Show();   // its display, its start values, the chosen set's table
    else TakeDisplay(game);
    std::string fault;
    const int levels = PrepareLevelSetText(editor.CurrentLevelText(), editor.Path(), PlaySetId, fault);
    // The game already has the display by now, so a fault goes through BackToEditor to return it.
    if (levels == 0) {
        MessageDlg(fault, TMsgDlgType::mtError);
        BackToEditor(editor, game);
        return;
    }
    LevelCount = LevelCountOf(levels);
    if (ScreenMode == ScreenStartup) game.LeaveStartup();
    ScreenMode = ScreenMenu;
    game.StartGame();
    playing = true;
}

}  // namespace

void ConnectPlay(TEditorForm& editor, TForm1& game) {
    editor.OnPlay = [&editor, &game] { Play(editor, game); };
    auto keyDown = game.OnKeyDown;
    game.OnKeyDown = [&editor, &game, keyDown](uint16_t& key, TShiftState shift) {
        // Escape returns before the game's own handler runs, so that handler sees it only outside
        // such a play.
        if (playing && key == VK::Escape) return BackToEditor(editor, game);
        if (keyDown) keyDown(key, shift);
    };
}

bool PlayingFromEditor() { return playing; }

void LeaveEditorToGame(TForm1& game) {
    playing = false;
    std::string fault;
    // A fault gives 0 levels, and LevelCountOf(0) is then the count for the game's own set.
    const int levels = PrepareChosenLevelSet(fault);
    LevelCount = LevelCountOf(levels);
    TakeDisplay(game);
    game.PrimarySurface->SetPalette(game.MenuPalette);
    game.ReloadSurfaces(false);
    ScreenMode = ScreenMenu;
    FadeInStep = 0;
}
