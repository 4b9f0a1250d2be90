// The screens the game adds beside its own: the options screen from the intro's menu "Настройки /
// Settings" (and F2 there) and from the game's menu by F2 or the controller's Y; the help screen
// from the same menu and by F1; the letter picker
// of the high-score table's name entry.
#pragma once

class TForm1;
class TForm2;
class TOptionsForm;
class THelpForm;

void HookScreens(TForm2& intro, TForm1& game, TOptionsForm& options, THelpForm& help);

// The program's forms, the intro first (the main form), hooked to the settings and to the screens
// above, with the platform's queries of the game installed; and their end.
void MakeProgramForms();
void DestroyProgramForms();

// Key codes the game itself does not use.
constexpr unsigned short HelpKey = 112;      // F1
constexpr unsigned short OptionsKey = 113;   // F2
