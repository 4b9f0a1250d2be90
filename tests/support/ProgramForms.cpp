#include "support/ProgramForms.h"

#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
#include "shell/GameScreen.h"
#include "shell/HelpForm.h"
#include "shell/Language.h"
#include "shell/OptionsForm.h"
#include "shell/Screens.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"

void ProgramForms::SetUp() {
    GameFixture::SetUp();
    UseGeneratedData();
    SetHeadlessScreenSize(640, 480);
    SetHeadlessColorCount(-1);
}

void ProgramForms::TearDown() {
    delete HelpForm;
    HelpForm = nullptr;
    delete OptionsForm;
    OptionsForm = nullptr;
    delete Form2;
    Form2 = nullptr;
    SetInputBindings(DefaultBindings());
    UseLanguage("ru");
    EndJournalAndInputMapping();
    GameFixture::TearDown();
}

void ProgramForms::MakeForms() {
    Form2 = new TForm2();
    Form1 = new TForm1();
    OptionsForm = new TOptionsForm();
    HelpForm = new THelpForm();
    SetGameScreenQuery(QueryGameScreen);
    HookSettings(*Form2, *Form1);
    HookScreens(*Form2, *Form1, *OptionsForm, *HelpForm);
    Form2->Show();
}

void ProgramForms::Key(uint16_t key) {
    headless::PressKey(key);
    headless::ReleaseKey(key);
    Application->ProcessMessages();
}

void ProgramForms::EnterGame() {
    const TRect b = Form2->Button1.BoundsRect();
    ClickIn(Rect(b.Left, b.Top + TMainMenu::BarHeight, b.Right, b.Bottom + TMainMenu::BarHeight));
    ASSERT_TRUE(Form1->Visible());
    Application->ProcessMessages();
    ASSERT_EQ(ScreenMode, ScreenMenu);
}
