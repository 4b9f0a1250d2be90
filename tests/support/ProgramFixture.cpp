#include "support/ProgramFixture.h"

#include "platform/Application.h"
#include "platform/Headless.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"

void ProgramFixture::SetUp() {
    GameFixture::SetUp();
    UseGeneratedData();
    SetHeadlessScreenSize(640, 480);
    SetHeadlessColorCount(-1);
}

void ProgramFixture::TearDown() {
    delete Form2;
    Form2 = nullptr;
    GameFixture::TearDown();
    dataHome_.reset();
}

void ProgramFixture::UseOwnDataHome() { dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", folder + "/xdg"); }

void ProgramFixture::StartProgram() {
    Form2 = new TForm2();
    Form1 = new TForm1();
    HookSettings(*Form2, *Form1);
    Form2->Show();
}

void ProgramFixture::EnterGame() {
    const TRect b = Form2->Button1.BoundsRect();
    ClickIn(Rect(b.Left, b.Top + TMainMenu::BarHeight, b.Right, b.Bottom + TMainMenu::BarHeight));
    ASSERT_TRUE(Form1->Visible());
    Application->ProcessMessages();
    ASSERT_EQ(ScreenMode, 0);
}
