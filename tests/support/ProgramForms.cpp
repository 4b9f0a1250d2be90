/*
 * Starts the forms on generated data and drives them with simulated input. TearDown destroys them
 * first, then resets bindings, options and language, and ends with the base fixture.
 */
#include "support/ProgramForms.h"

#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "lang/Language.h"
#include "shell/ProgramForms.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"

void ProgramForms::SetUp() {
    GameFixture::SetUp();
    UseGeneratedData();
    SetHeadlessScreenSize(640, 480);
    SetHeadlessColorCount(-1);
}

void ProgramForms::TearDown() {
    DestroyProgramForms();   // the game form too, before the fixture ends
    SetInputBindings(DefaultBindings());
    ApplyPlayerOptions(PlatformOptions{});
    UseLanguage("ru");
    EndJournalAndInputMapping();
    GameFixture::TearDown();
}

void ProgramForms::MakeForms() {
    DestroyProgramForms();   // a second start of the program in one test: the screens of the first go
    MakeProgramForms();
    Form2->Show();
}

void ProgramForms::Key(uint16_t key) {
    headless::PressKey(key);
    headless::ReleaseKey(key);
    Application->ProcessMessages();
}

void ProgramForms::EnterGame() {
    const TRect b = Form2->Button1.BoundsRect();
    // The button's bounds leave out the menu bar, so the click is moved down by its height.
    ClickIn(Rect(b.Left, b.Top + TMainMenu::BarHeight, b.Right, b.Bottom + TMainMenu::BarHeight));
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(Form1->Visible());
    Application->ProcessMessages();
    ASSERT_EQ(ScreenMode, ScreenMenu);
}
