// TForm2, the intro form: black over the whole screen, the intro video in a 640 x 480 panel, a
// probe of the wave device, the colour-depth menu and the button that leads into the game.
// It is the application's main form: closing it ends the program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/MediaPlayer.h"
#include "platform/Timer.h"
#include "platform/Widgets.h"
#include "shell/LevelSets.h"

class TEditorForm;

// The intro form, kept under its first name (docs/design.md lists the game's own names).
class TForm2 : public TForm {
public:
    TForm2();
    ~TForm2() override;

    // Components, in the order they sit on the form.
    TPanel Panel1;
    TButton Button1;
    TMediaPlayer MediaPlayer1;     // the video, shown in Panel1
    TMediaPlayer MediaPlayer2;     // the wave probe
    TTimer Timer1;
    TMainMenu MainMenu1;
    TMenuItem* N3 = nullptr;       // "&Цвета"
    TMenuItem* N655361 = nullptr;  // "65536 цветов"
    TMenuItem* NLanguage = nullptr;  // "Язык / Language", one item per installed language
    TMenuItem* NLevels = nullptr;    // "Уровни / Levels": the game's own levels and every set
    TMenuItem* NEditor = nullptr;    // its last item, "Редактор… / Editor…"
    TMenuItem* NSettings = nullptr;  // "Настройки / Settings": the options screen, the help screen
    TMenuItem* NOptions = nullptr;
    TMenuItem* NHelp = nullptr;

    void FormShow();
    void Timer1Timer();
    void N655361Click();
    void Button1Click();
    // Switches every text of the intro and its film to the language at once and remembers the
    // choice; the pictures loaded from then on are the language's.
    void LanguageClick(const std::string& code);
    // Chooses the level set of the games to come and remembers the choice; a set that cannot be
    // played is named with its first fault.
    void LevelSetClick(size_t index);
    // Opens the level editor on the chosen set's file; leaving it brings the intro back.
    void EditorClick();
    TEditorForm* Editor() const { return editor_.get(); }

    // The form's own drawing and mouse, for the window layer.
    void PaintWidgets() override;
    bool WidgetMouse(int x, int y, bool down, bool up) override;
    // F10 and the arrows work the menus, Escape closes an open one; F2 and F1 open the options
    // and the help screen. The wheel scrolls an open menu.
    bool WidgetKey(uint16_t key) override;
    bool WidgetWheel(int x, int y, int notches) override;

private:
    TRect PanelWindowRect() const;
    void ShowTexts();   // the captions in the language in force
    void ShowFilmInLanguage();
    void CheckChosenLevelSet();
    std::string LevelSetCaption(const LevelSetEntry& set) const;
    std::vector<LevelSetEntry> levelSets_;   // of NLevels' items, in order
    std::unique_ptr<TEditorForm> editor_;
};

extern TForm2* Form2;
