/*
 * Makes the program's four forms, joins them to one another and takes them down again. The options
 * and help screens open from the intro's menu or by keys on the game's menu, and both ways into
 * the options build a Target that says what a changed row acts on. The hooks keep references to
 * the forms, so the forms must exist before hooking and outlive the last call of a hooked handler.
 */
#include "shell/ProgramForms.h"

#include <cstdint>
#include <functional>

#include "display/Unit1.h"
#include "platform/Bindings.h"
#include "platform/Platform.h"
#include "platform/InputMapping.h"
#include "shell/ContinueGame.h"
#include "shell/GameScreen.h"
#include "shell/screens/HelpForm.h"
#include "shell/screens/LetterPicker.h"
#include "shell/screens/OptionsForm.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "world/GameState.h"

namespace {

// What the rows change, from either screen.
OptionsTarget Target(TForm2& intro, TForm1& game, bool inGame) {
    OptionsTarget t;
    t.InGame = inGame;
    t.ApplyPlatform = [](const GameSettings& s) {
        SetInputBindings(s.Bindings);
        ApplyPlayerOptions(s.Window);
        ApplyDifficulty();
    };
    t.MusicPlays = [] { return MusicOn; };
    t.Music = [] { return MusicVolume; };
    t.Sound = [] { return SoundVolume; };
    t.ApplyVolumes = [&game](int music, int sound) { ChooseVolumes(game, music, sound); };
    // These two act on the intro form, so a Target made from the game's menu leaves them empty.
    if (!inGame) {
        t.ApplyColours = [&intro](int colors) { ChooseColours(intro, colors); };
        t.ApplyLanguage = [&intro](const std::string& code) { intro.LanguageClick(code); };
    }
    return t;
}

bool OpensOptions(uint16_t key) { return key == OptionsKey || ButtonOfPadKey(key) == int(PadButton::Y); }

}  // namespace

void HookScreens(TForm2& intro, TForm1& game, TOptionsForm& options, THelpForm& help) {
    HookLetterPicker(game);
    intro.NOptions->OnClick = [&intro, &game, &options] { options.Open(Target(intro, game, false)); };
    intro.NHelp->OnClick = [&help] { help.Open(); };

    std::function<void(uint16_t&, TShiftState)> keyDown = game.OnKeyDown;
    game.OnKeyDown = [&intro, &game, &options, &help, keyDown](uint16_t& key, TShiftState shift) {
        // The earlier handler goes first, so the test below sees the screen it leaves: a key that
        // has just started the fade out of the menu opens nothing.
        if (keyDown) keyDown(key, shift);
        // Only the menu at rest: under its cover the game is already on its way to play.
        if (ScreenMode != ScreenMenu || FadeOutOn != 0) return;
        if (OpensOptions(key)) options.Open(Target(intro, game, true));
        if (key == HelpKey) help.Open();
    };
}

void MakeProgramForms() {
    Form2 = new TForm2();
    Form1 = new TForm1();
    OptionsForm = new TOptionsForm();
    HelpForm = new THelpForm();
    SetGameScreenQuery(QueryGameScreen);
    HookSettings(*Form2, *Form1);
    HookScreens(*Form2, *Form1, *OptionsForm, *HelpForm);
    HookContinue(*Form1);
    SetGameInputQuery(QueryGameInput);
}

// Deletes in the reverse order of making. Form1 and Form2 hold handlers that refer to the two
// forms deleted first, so no key or click may reach them once this begins.
void DestroyProgramForms() {
    delete HelpForm;
    HelpForm = nullptr;
    delete OptionsForm;
    OptionsForm = nullptr;
    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
}
