// The options screen on the real forms, driven headless through the application's loop: opened
// from the intro's menu and from the game's menu, every row changed by the mouse and by the keys,
// each change in the settings file at once and applied where the game applies it; bindings
// chosen, swapped on a clash and put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SettingsFiles.h"
#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
#include "platform/MediaPlayer.h"
#include "shell/GameScreen.h"
#include "shell/screens/HelpForm.h"
#include "input/HotZones.h"
#include "lang/Language.h"
#include "shell/screens/OptionsForm.h"
#include "shell/ProgramForms.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"
#include "support/ProgramForms.h"

namespace fs = std::filesystem;

namespace {

class OptionsScreen : public ProgramForms {
protected:
    void SetUp() override {
        ProgramForms::SetUp();
        path = folder + "/config/brickfall/brickfall.ini";
    }

    void StartProgram(const std::string& settings = "") {
        if (!settings.empty()) {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << settings;
        }
        LoadSettings(path);
        SetInputBindings(RunSettings().Bindings);
        MakeForms();
    }
    std::string Settings() const { return fs::exists(path) ? Slurp(path) : ""; }
    bool Saved(const std::string& line) const { return ("\n" + Settings()).find("\n" + line + "\n") != std::string::npos; }

    static void OpenFromIntro() {
        ClickIn(BarItemRectOf(Form2->MainMenu1, Form2->NSettings));
        ClickIn(Form2->MainMenu1.DropDownItemRect(0));
        ASSERT_TRUE(OptionsForm->Visible());
        ASSERT_EQ(Application->ActiveForm(), OptionsForm);
    }
    static size_t RowOf(OptionRow kind, PlayAction action = PlayAction::Left) {
        const auto& rows = OptionsForm->Model()->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Kind == kind && (kind != OptionRow::Binding || rows[i].Action == action)) return i;
        ADD_FAILURE() << "no such row";
        return 0;
    }
    static std::string Value(OptionRow kind, PlayAction action = PlayAction::Left) {
        return OptionsForm->Model()->Value(RowOf(kind, action));
    }
    // Up or Down to the row, as a player would.
    static void KeysTo(size_t row) {
        while (OptionsForm->Model()->Selected() < row) Key(VK::Down);
        while (OptionsForm->Model()->Selected() > row) Key(VK::Up);
    }

    // Play on the first level, the ball waiting, as the menu's "new game" leaves it.
    static void EnterPlay() {
        ScreenMode = ScreenPlay;
        FadeOutOn = 0;
        FadeInStep = 10;
        LaunchPending = 1;
        Application->ProcessMessages();
        ASSERT_EQ(QueryGameScreen(), GameScreen::Play);
    }
    static void Pad(PadButton b) {
        headless::ControllerButton(Controller, b, true);
        headless::ControllerButton(Controller, b, false);
        Application->ProcessMessages();
    }
    static constexpr int Controller = 3;

    std::string path;
};

// Each row with the value its ">" gives from the defaults, its line in the file, and how the
// game shows it has it.
struct MouseCase {
    OptionRow row;
    std::string line;
    std::function<bool()> applied;
};

TEST_F(OptionsScreen, EveryRowByTheMouseIsSavedAtOnceAndApplied) {
    StartProgram();
    OpenFromIntro();
    const std::vector<MouseCase> cases = {
        {OptionRow::Display, "display = window", [] { return RunSettings().Window.Display == DisplayChoice::Window; }},
        {OptionRow::Scaling, "scale = pixel", [] { return RunSettings().Window.Scale == ScaleMode::Pixel; }},
        {OptionRow::Vsync, "vsync = on", [] { return RunSettings().Window.Vsync == VsyncMode::On; }},
        {OptionRow::Colours, "colors = 65536", [] { return ColorDepth == 16 && Form2->N655361->Checked; }},
        {OptionRow::Language, "language = en", [] { return CurrentLanguage() == "en" && Form2->Button1.Caption == "Start"; }},
        {OptionRow::MusicVolume, "music_volume = 178600", [] { return MusicVolume == 178600; }},
        {OptionRow::SoundVolume, "sound_volume = 186000", [] { return SoundVolume == 186000; }},
        {OptionRow::PaddleSpeed, "keyboard_paddle_speed = 125", [] { return RunSettings().Window.KeyboardPaddleSpeed == 125; }},
        {OptionRow::DeadZone, "controller_dead_zone = 10000", [] { return RunSettings().Window.ControllerDeadZone == 10000; }},
        {OptionRow::FocusLoss, "focus_loss = pause", [] { return RunSettings().Window.FocusLoss == FocusLossChoice::Pause; }},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string before = Value(c.row);
        ClickIn(OptionsForm->StepRect(RowOf(c.row), +1));
        EXPECT_TRUE(Saved(c.line)) << Settings();
        EXPECT_TRUE(c.applied());
        EXPECT_NE(Value(c.row), before);
    }
    // "<" steps back; past the top the volume goes round to 0.
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::SoundVolume), -1));
    EXPECT_EQ(SoundVolume, 167400);
    EXPECT_TRUE(Saved("sound_volume = 167400"));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::SoundVolume), +1));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::SoundVolume), +1));
    EXPECT_EQ(SoundVolume, 0);
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::SoundVolume), -1));
    EXPECT_EQ(SoundVolume, SettingsMaxVolume);
    // And the next game starts with them.
    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Back)));
    EXPECT_FALSE(OptionsForm->Visible());
    EnterGame();
    EXPECT_EQ(MusicVolume, 178600);
    EXPECT_EQ(MidiVolume(), uint32_t(RoundHalfEven(178600 * 0.238095238)));
    EXPECT_EQ(Form1->WaveMix1.Volume(), uint32_t(RoundHalfEven(186000 * 0.238095238)));
    EXPECT_EQ(ColorDepth, 16);
}

TEST_F(OptionsScreen, KeysMoveStepAndChooseAndEscapeGoesBack) {
    StartProgram();
    Key(OptionsKey);   // F2 on the intro
    ASSERT_TRUE(OptionsForm->Visible());
    KeysTo(RowOf(OptionRow::Scaling));
    Key(VK::Left);     // round to the last
    EXPECT_TRUE(Saved("scale = smooth")) << Settings();
    Key(VK::Return);   // and on to the first
    EXPECT_TRUE(Saved("scale = sharp")) << Settings();
    KeysTo(RowOf(OptionRow::PaddleSpeed));
    Key(VK::Left);
    EXPECT_TRUE(Saved("keyboard_paddle_speed = 75")) << Settings();
    // Up from the first row is the last: "back".
    KeysTo(0);
    Key(VK::Up);
    EXPECT_EQ(OptionsForm->Model()->Selected(), RowOf(OptionRow::Back));
    Key(VK::Escape);
    EXPECT_FALSE(OptionsForm->Visible());
    EXPECT_EQ(Application->ActiveForm(), Form2);
}

TEST_F(OptionsScreen, ABindingIsChosenSwappedOnAClashAndPutBack) {
    StartProgram();
    OpenFromIntro();
    KeysTo(RowOf(OptionRow::Binding, PlayAction::Launch));
    Key(VK::Return);
    ASSERT_TRUE(OptionsForm->Model()->WaitingForBinding());
    Key('Z');
    EXPECT_EQ(InputBindingsInForce().Key[int(PlayAction::Launch)], 'Z');
    EXPECT_TRUE(Saved("key_launch = Z")) << Settings();
    EXPECT_EQ(Value(OptionRow::Binding, PlayAction::Launch), "Z / A");

    // Pause's key for the launch: pause takes Z, so no key does two things.
    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Binding, PlayAction::Launch)));
    Key('P');
    EXPECT_EQ(InputBindingsInForce().Key[int(PlayAction::Launch)], 'P');
    EXPECT_EQ(InputBindingsInForce().Key[int(PlayAction::Pause)], 'Z');
    EXPECT_TRUE(Saved("key_launch = P") && Saved("key_pause = Z")) << Settings();

    // A key the game keeps for itself ends the wait and binds nothing.
    Key(VK::Return);
    Key(HelpKey);
    EXPECT_FALSE(OptionsForm->Model()->WaitingForBinding());
    EXPECT_EQ(InputBindingsInForce().Key[int(PlayAction::Launch)], 'P');

    // A controller button, by its key code: skip level had none, B was leave's.
    KeysTo(RowOf(OptionRow::Binding, PlayAction::SkipLevel));
    Key(VK::Return);
    Key(PadKey(int(PadButton::B)));
    EXPECT_EQ(InputBindingsInForce().Button[int(PlayAction::SkipLevel)], int(PadButton::B));
    EXPECT_EQ(InputBindingsInForce().Button[int(PlayAction::LeaveToMenu)], NoButton);
    EXPECT_TRUE(Saved("button_skip_level = b") && Saved("button_leave = none")) << Settings();

    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Defaults)));
    EXPECT_EQ(InputBindingsInForce(), DefaultBindings());
    EXPECT_TRUE(Saved("key_launch = Space") && Saved("key_pause = P") && Saved("button_leave = b")) << Settings();
}

TEST_F(OptionsScreen, FromTheGamesMenuByF2AndBackToTheMenu) {
    StartProgram("colors = 256\n");
    EnterGame();
    Key(OptionsKey);
    ASSERT_TRUE(OptionsForm->Visible());
    EXPECT_EQ(Application->ActiveForm(), OptionsForm);
    EXPECT_EQ(QueryGameScreen(), GameScreen::Options);
    // The colours of a game already running change from the next start: the row says so.
    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Colours)));
    EXPECT_TRUE(Saved("colors = 65536")) << Settings();
    EXPECT_EQ(ColorDepth, 8);
    EXPECT_NE(Value(OptionRow::Colours).find("(со следующего запуска)"), std::string::npos) << Value(OptionRow::Colours);
    // Back, and 256 again: both ways.
    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Colours)));
    EXPECT_TRUE(Saved("colors = 256")) << Settings();
    Key(VK::Escape);
    EXPECT_FALSE(OptionsForm->Visible());
    EXPECT_EQ(Application->ActiveForm(), Form1);
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(QueryGameScreen(), GameScreen::Menu);
}

// From the intro, before the game form ever showed: the saved volumes, and a step writes only
// the volume stepped.
TEST_F(OptionsScreen, FromTheIntroTheSavedVolumesShowAndOneStepWritesOne) {
    StartProgram("music_volume = 50000\nsound_volume = 60000\n");
    OpenFromIntro();
    EXPECT_EQ(Value(OptionRow::MusicVolume), "27 %");
    EXPECT_EQ(Value(OptionRow::SoundVolume), "32 %");
    KeysTo(RowOf(OptionRow::SoundVolume));
    Key(VK::Left);
    EXPECT_EQ(Settings(), "music_volume = 50000\nsound_volume = " + std::to_string(60000 - SettingOf("sound_volume").Step) + "\n");
    EXPECT_EQ(SoundVolume, 60000 - SettingOf("sound_volume").Step);
    EXPECT_EQ(MusicVolume, 50000);
}

TEST_F(OptionsScreen, OpeningAndLeavingWritesNothing) {
    StartProgram();
    OpenFromIntro();
    for (size_t i = 0; i < OptionsForm->Model()->Rows().size(); ++i) Key(VK::Down);
    Key(VK::Escape);
    EnterGame();
    Key(OptionsKey);
    Key(VK::Escape);
    RememberAtExit();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(InputBindingsInForce(), DefaultBindings());
}

// Escape on the prompt cancels it: nothing is bound, the screen stays, and a second Escape leaves.
TEST_F(OptionsScreen, EscapeOnThePromptCancelsItAndBindsNothing) {
    StartProgram();
    OpenFromIntro();
    KeysTo(RowOf(OptionRow::Binding, PlayAction::Pause));
    Key(VK::Return);
    ASSERT_TRUE(OptionsForm->Model()->WaitingForBinding());
    Key(VK::Escape);
    EXPECT_FALSE(OptionsForm->Model()->WaitingForBinding());
    EXPECT_TRUE(OptionsForm->Visible());
    EXPECT_EQ(InputBindingsInForce(), DefaultBindings());
    EXPECT_EQ(Value(OptionRow::Binding, PlayAction::Pause), BindingText(DefaultBindings(), PlayAction::Pause));
    EXPECT_FALSE(fs::exists(path));
    Key(VK::Escape);
    EXPECT_FALSE(OptionsForm->Visible());
}

// "New game" starts the menu's cover to play: F2 and F1 then open nothing over the game
// starting under them, and the game reaches play as ever.
TEST_F(OptionsScreen, F2AndF1DuringTheMenusCoverOpenNothing) {
    StartProgram();
    EnterGame();
    ClickAt((NewGameItem.Left + NewGameItem.Right) / 2, (NewGameItem.Top + NewGameItem.Bottom) / 2);
    ASSERT_EQ(FadeOutOn, 1);
    Key(OptionsKey);
    Key(HelpKey);
    EXPECT_FALSE(OptionsForm->Visible());
    EXPECT_FALSE(HelpForm->Visible());
    for (int frame = 0; frame < 200 && ScreenMode != ScreenPlay; ++frame) Application->ProcessMessages();
    EXPECT_EQ(ScreenMode, ScreenPlay);
}

TEST_F(OptionsScreen, AKeyChosenOnTheScreenIsTheOneThatPlays) {
    StartProgram();
    OpenFromIntro();
    KeysTo(RowOf(OptionRow::Binding, PlayAction::Launch));
    Key(VK::Return);
    Key('Z');
    Key(VK::Escape);
    EnterGame();
    EnterPlay();
    Key(VK::Space);   // no longer the launch
    EXPECT_EQ(LaunchPending, 1);
    Key('Z');
    EXPECT_EQ(LaunchPending, 0);
    // P still pauses; Escape still leaves.
    Key(VK::P);
    EXPECT_TRUE(Paused);
    Key(VK::P);
    EXPECT_FALSE(Paused);

    // Back to the defaults from the game's menu: Space launches again, Z does nothing.
    ScreenMode = ScreenMenu;
    Key(OptionsKey);
    ClickIn(OptionsForm->ValueRect(RowOf(OptionRow::Defaults)));
    Key(VK::Escape);
    EnterPlay();
    Key('Z');
    EXPECT_EQ(LaunchPending, 1);
    Key(VK::Space);
    EXPECT_EQ(LaunchPending, 0);
}

TEST_F(OptionsScreen, AControllerOpensWorksAndLeavesTheScreenAndItsButtonPlays) {
    StartProgram();
    EnterGame();
    headless::PlugController(Controller);
    Pad(PadButton::Y);   // the options from the game's menu
    ASSERT_TRUE(OptionsForm->Visible());
    EXPECT_EQ(QueryGameScreen(), GameScreen::Options);
    // The d-pad down to the sound, right to step it, A on skip level, then Y as its button.
    while (OptionsForm->Model()->Selected() < RowOf(OptionRow::SoundVolume)) Pad(PadButton::Down);
    Pad(PadButton::Left);
    EXPECT_EQ(SoundVolume, 180000 - SettingOf("sound_volume").Step);
    EXPECT_TRUE(Saved("sound_volume = " + std::to_string(180000 - SettingOf("sound_volume").Step))) << Settings();
    while (OptionsForm->Model()->Selected() < RowOf(OptionRow::Binding, PlayAction::SkipLevel)) Pad(PadButton::Down);
    Pad(PadButton::A);
    ASSERT_TRUE(OptionsForm->Model()->WaitingForBinding());
    Pad(PadButton::Y);
    EXPECT_TRUE(Saved("button_skip_level = y")) << Settings();
    Pad(PadButton::B);
    EXPECT_FALSE(OptionsForm->Visible());
    EXPECT_EQ(ScreenMode, ScreenMenu);

    EnterPlay();
    const int level = LevelNo;
    Pad(PadButton::Y);
    EXPECT_EQ(LevelNo, level + 1);
    Pad(PadButton::A);   // A launches as ever
    EXPECT_EQ(LaunchPending, 0);
    headless::UnplugController(Controller);
}

// In both languages, with the longest values (the notes of a game running), nothing is cut off.
TEST_F(OptionsScreen, EveryLabelAndValueFitsItsPlate) {
    StartProgram("colors = 256\n");
    EnterGame();
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        RememberLanguage(std::string(language) == "ru" ? "en" : "ru");   // the row's note shows
        Key(OptionsKey);
        ASSERT_TRUE(OptionsForm->Visible());
        const OptionsModel& m = *OptionsForm->Model();
        for (size_t i = 0; i < m.Rows().size(); ++i) {
            EXPECT_LE(CaptionWidth(m.Label(i)), OptionsForm->LabelRect(i).Width() - 4) << m.Label(i);
            EXPECT_LE(CaptionWidth(m.Value(i)), OptionsForm->ValueRect(i).Width() - 4) << m.Value(i);
        }
        Key(VK::Escape);
    }
}

TEST_F(OptionsScreen, ScalingVsyncAndSpeedsReachThePlatformAtOnce) {
    StartProgram();
    OpenFromIntro();
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::Scaling), -1));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::Vsync), -1));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::PaddleSpeed), +1));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::DeadZone), -1));
    ClickIn(OptionsForm->StepRect(RowOf(OptionRow::FocusLoss), +1));
    const PlatformOptions& o = ActivePlatformOptions();
    EXPECT_EQ(o.Scale, ScaleMode::Smooth);
    EXPECT_EQ(o.Vsync, VsyncMode::Off);
    EXPECT_EQ(o.KeyboardPaddleSpeed, 125);
    EXPECT_EQ(o.ControllerDeadZone, 6000);
    EXPECT_EQ(o.FocusLoss, FocusLossChoice::Pause);
    EXPECT_TRUE(o.Headless) << "the back end stays";
    EXPECT_TRUE(Saved("scale = smooth") && Saved("vsync = off") && Saved("focus_loss = pause")) << Settings();
}

}  // namespace
