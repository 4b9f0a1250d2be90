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

// Key codes the game itself does not use.
constexpr unsigned short HelpKey = 112;      // F1
constexpr unsigned short OptionsKey = 113;   // F2
