#include "shell/Unit2.h"

#include "display/Unit1.h"
#include "editor/EditorForm.h"
#include "shell/PlayFromEditor.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "lang/Language.h"
#include "levels/LevelSet.h"
#include "shell/LevelSets.h"
#include "settings/Settings.h"
#include "world/GameState.h"

TForm2* Form2 = nullptr;

namespace {
constexpr int VideoWidth = 640;
constexpr int VideoHeight = 480;
constexpr int ButtonWidth = 77;
constexpr int ButtonHeight = 29;
constexpr int ButtonFromRight = 100;
constexpr int ButtonFromBottom = 60;
constexpr int Timer1Interval = 1;
constexpr int VideoRestartPosition = 100;   // in frames
constexpr int SixteenColours = 16;
constexpr int HighColorDepth = 16;
constexpr int PaletteColorDepth = 8;
constexpr const char* ProbeWave = "1.wav";
constexpr const char* IntroVideo = "Avi1.avi";
constexpr const char* SixteenColoursText = "На вашем экране должно быть 256 цветов.";
constexpr const char* ColoursMenuText = "&Цвета";
constexpr const char* HighColourText = "65536 цветов";
constexpr const char* ButtonText = "Вперёд";
constexpr const char* LanguageMenuText = "Язык / Language";
constexpr const char* LevelsMenuText = "Уровни / Levels";
constexpr const char* EditorMenuText = "Редактор… / Editor…";
constexpr const char* BrokenSetText = "(с ошибкой)";
constexpr const char* AuthorSeparator = " — ";
constexpr const char* FullMark = "★";
constexpr const char* EmptyMark = "☆";
constexpr const char* SettingsMenuText = "Настройки / Settings";
constexpr const char* OptionsItemText = "Настройки... (в меню игры: F2)";
constexpr const char* HelpItemText = "Помощь (F1)";
constexpr uint16_t F1 = 112;
constexpr uint16_t F2 = 113;

// A set's difficulty as marks out of the most it can have: "★★☆☆☆".
std::string DifficultyMarks(int difficulty) {
    std::string marks;
    for (int i = 1; i <= lv::kMaxDifficulty; ++i) marks += i <= difficulty ? FullMark : EmptyMark;
    return marks;
}

// A text as a menu shows it: its own "&" as it is, not as the mark of a letter.
std::string MenuText(const std::string& text) {
    std::string shown;
    for (char c : text) shown += c == '&' ? std::string("&&") : std::string(1, c);
    return shown;
}
}  // namespace

TForm2::TForm2() {
    Caption = "Form2";
    BorderNone = true;
    Color = clBlack;

    Panel1.Caption = "Panel1";
    Panel1.Width = VideoWidth;
    Panel1.Height = VideoHeight;
    Button1.Width = ButtonWidth;
    Button1.Height = ButtonHeight;
    Button1.OnClick = [this] { Button1Click(); };
    MediaPlayer2.DeviceType = TMPDeviceTypes::dtWaveAudio;

    N3 = MainMenu1.Add("");
    N655361 = N3->Add("");
    N655361->OnClick = [this] { N655361Click(); };
    // Each language by its own name, so a player finds theirs whatever the intro shows.
    NLanguage = MainMenu1.Add("");
    for (const LanguageEntry& language : InstalledLanguages()) {
        TMenuItem* item = NLanguage->Add(language.name);
        item->OnClick = [this, code = language.code] { LanguageClick(code); };
    }
    // The game's own levels, then each set by its own name (and its file where names repeat).
    NLevels = MainMenu1.Add("");
    levelSets_ = AvailableLevelSets();
    for (size_t i = 0; i < levelSets_.size(); ++i) NLevels->Add("")->OnClick = [this, i] { LevelSetClick(i); };
    NEditor = NLevels->Add("");
    NEditor->OnClick = [this] { EditorClick(); };
    CheckChosenLevelSet();
    // What the items open is the program's to say (HookScreens).
    NSettings = MainMenu1.Add("");
    NOptions = NSettings->Add("");
    NHelp = NSettings->Add("");
    ShowTexts();

    Timer1.SetInterval(Timer1Interval);
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer1.SetEnabled(true);

    OnShow = [this] { FormShow(); };
}

TForm2::~TForm2() {
    editor_.reset();
    Destroy();
}

// Any media player error ends the handler where it happened; the form shows all the same.
void TForm2::FormShow() {
    Left = 0;
    Top = 0;
    Width = ScreenWidth();
    Height = ScreenHeight();
    Panel1.Width = VideoWidth;
    Panel1.Height = VideoHeight;
    Panel1.Left = RoundHalfEven(Width * 0.5 - VideoWidth / 2);
    Panel1.Top = RoundHalfEven(Height * 0.5 - VideoHeight / 2);
    MainMenu1.WindowHeight = Height;   // a long menu of sets scrolls within the screen
    ColorDepth = PaletteColorDepth;

    // Play returns at once, so the probe is silenced as soon as it starts.
    MediaPlayer2.FileName = ProbeWave;
    MediaPlayer2.Open();
    MediaPlayer2.Play();
    if (MediaPlayer2.Error() != 0) NoWaveDevice = true;
    MediaPlayer2.Stop();
    MediaPlayer2.Close();

    Button1.Left = Width - ButtonFromRight;
    Button1.Top = Height - ButtonFromBottom;

    MediaPlayer1.FileName = IntroVideo;
    MediaPlayer1.Open();
    MediaPlayer1.Play();
    if (IntroLoops == 0) Timer1.SetEnabled(true);   // back from the editor: the film is watched again
}

// The video starts again from the beginning once, the first time it reaches frame 100.
void TForm2::Timer1Timer() {
    if (MediaPlayer1.Position() < VideoRestartPosition) return;
    MediaPlayer1.SetPosition(0);
    MediaPlayer1.Play();
    ++IntroLoops;
    if (IntroLoops == 1) Timer1.SetEnabled(false);
}

void TForm2::N655361Click() {
    ColorDepth = HighColorDepth;
    N655361->Checked = true;   // the menu shows the choice made
}

void TForm2::LanguageClick(const std::string& code) {
    UseLanguage(code);
    RememberLanguage(CurrentLanguage());
    ShowTexts();
    ShowFilmInLanguage();
}

// The set is chosen by its file, so a set named like the game's own, or like another, is the
// one clicked.
void TForm2::LevelSetClick(size_t index) {
    LevelSetEntry& set = levelSets_[index];
    RememberLevelSet(ChooseLevelSet(set.path));
    CheckChosenLevelSet();
    if (set.path.empty()) return;
    RereadLevelSet(set);   // as the file is now
    NLevels->Items()[index]->Caption = LevelSetCaption(set);
    if (!set.fault.empty()) MessageDlg(set.fault, TMsgDlgType::mtError);
}

// The film and the probe start again when the intro comes back.
void TForm2::EditorClick() {
    MediaPlayer1.Stop();
    MediaPlayer1.Close();
    // The film's watch (every millisecond) has no film to watch until the intro comes back.
    Timer1.SetEnabled(false);
    if (!editor_) {
        editor_ = std::make_unique<TEditorForm>();
        // After a level was played the game form is up: leaving goes to its menu.
        editor_->OnLeave = [this] {
            if (Form1->Visible()) LeaveEditorToGame(*Form1);
            else Show();
        };
        ConnectPlay(*editor_, *Form1);
    }
    std::string error;
    editor_->Open(LevelSetFileToEdit(), error);
    Hide();
    editor_->Show();
}

void TForm2::CheckChosenLevelSet() {
    const auto& items = NLevels->Items();
    for (size_t i = 0; i < items.size() && i < levelSets_.size(); ++i) items[i]->Checked = IsChosenLevelSet(levelSets_[i]);
}

// A set says its author and its marks where it gives them, and that it cannot be played beside
// its name.
std::string TForm2::LevelSetCaption(const LevelSetEntry& set) const {
    std::string caption = MenuText(set.label);
    if (!set.author.empty()) caption += AuthorSeparator + MenuText(set.author);
    if (set.difficulty != 0) caption += " " + DifficultyMarks(set.difficulty);
    if (set.fault.empty()) return caption;
    return caption + " " + PlayerText("intro.menu.levels.broken", BrokenSetText);
}

// The film goes on from where it was, now with the language's words (its own file, looked up in
// the language's folder). A film that never opened stays closed.
void TForm2::ShowFilmInLanguage() {
    if (!MediaPlayer1.IsOpen()) return;
    const int position = MediaPlayer1.Position();
    MediaPlayer1.Open();
    MediaPlayer1.SetPosition(position);
    MediaPlayer1.Play();
}

void TForm2::ShowTexts() {
    N3->Caption = PlayerText("intro.menu.colours", ColoursMenuText);
    N655361->Caption = PlayerText("intro.menu.colours.high", HighColourText);
    NLanguage->Caption = PlayerText("intro.menu.language", LanguageMenuText);
    NLevels->Caption = PlayerText("intro.menu.levels", LevelsMenuText);
    for (size_t i = 0; i < levelSets_.size(); ++i) NLevels->Items()[i]->Caption = LevelSetCaption(levelSets_[i]);
    NEditor->Caption = PlayerText("intro.menu.editor", EditorMenuText);
    NSettings->Caption = PlayerText("intro.menu.settings", SettingsMenuText);
    NOptions->Caption = PlayerText("intro.menu.settings.options", OptionsItemText);
    NHelp->Caption = PlayerText("intro.menu.settings.help", HelpItemText);
    Button1.Caption = PlayerText("intro.button", ButtonText);
}

void TForm2::Button1Click() {
    MediaPlayer1.Stop();
    MediaPlayer1.Close();
    Timer1.SetEnabled(false);

    SoundOn = false;
    if (!NoWaveDevice) {
        Form1->WaveMix1.SetActivated(true);
        SoundOn = true;
    }

    if (DisplayColorCount() == SixteenColours) {
        MessageDlg(PlayerText("intro.message.colours", SixteenColoursText), TMsgDlgType::mtError);
        Form1->Close();
        Close();
        return;
    }

    Hide();
    Form1->Show();
}

// The panel's place in the window: the client area starts below the menu bar.
TRect TForm2::PanelWindowRect() const {
    TRect r = Panel1.BoundsRect();
    return Rect(r.Left, r.Top + TMainMenu::BarHeight, r.Right, r.Bottom + TMainMenu::BarHeight);
}

void TForm2::PaintWidgets() {
    Panel1.Paint(0, TMainMenu::BarHeight);
    MediaPlayer1.DisplayRect = PanelWindowRect();
    MediaPlayer1.PaintVideo();
    Button1.Paint(0, TMainMenu::BarHeight);
    MainMenu1.Paint(Width);
}

// The open menu comes first: it lies over everything else.
bool TForm2::WidgetMouse(int x, int y, bool down, bool up) {
    if (MainMenu1.Mouse(x, y, down, up)) return true;
    return Button1.Mouse(x, y - TMainMenu::BarHeight, down, up);
}

bool TForm2::WidgetWheel(int x, int y, int notches) { return MainMenu1.Wheel(x, y, notches); }

bool TForm2::WidgetKey(uint16_t key) {
    if (MainMenu1.Key(key)) return true;
    if (key == F2) NOptions->Click();
    if (key == F1) NHelp->Click();
    return key == F1 || key == F2;
}
