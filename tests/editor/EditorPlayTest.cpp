// "Play" in the editor through the message loop: F9 starts the level in the game form under the
// game's own rules, Escape in that game comes back to the editor where it was, and a second play
// uses the same game form. From the intro, leaving the editor after a play brings the game's
// menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "editor/EditorForm.h"
#include "shell/PlayFromEditor.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "shell/LevelSets.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/ProgramFixture.h"

namespace {

constexpr uint16_t F9 = 120;

class EditorPlay : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        UseOwnDataHome();
    }
    void TearDown() override {
        editor.reset();
        ChooseLevelSet("");
        ProgramFixture::TearDown();
    }

    // As main does it for --edit: the editor first, then the two forms, the editor shown.
    void StartEditing() {
        editor = std::make_unique<TEditorForm>();
        std::string error;
        ASSERT_TRUE(editor->Open(folder + "/mine.levels", error)) << error;
        editor->OnLeave = [this] { ++leaves; };
        Form2 = new TForm2();
        Form1 = new TForm1();
        HookSettings(*Form2, *Form1);
        ConnectPlay(*editor, *Form1);
        editor->Show();
        Application->ProcessMessages();
    }
    static void Key(uint16_t key) {
        headless::KeyDown(key);
        Application->ProcessMessages();
    }
    static void ClickCell(int column, int row) {
        const TRect r = TEditorForm::CellRect(column, row);
        headless::MouseMove(r.Left + 4, r.Top + 4);
        headless::MouseDown(TMouseButton::mbLeft);
        headless::MouseUp(TMouseButton::mbLeft);
        Application->ProcessMessages();
    }
    void PlayUntilTheLevelIsUp() {
        Key(F9);
        ASSERT_TRUE(Form1->Visible());
        ASSERT_FALSE(editor->Visible());
        ASSERT_TRUE(PlayingFromEditor());
        FramesUntil([] { return ScreenMode == ScreenPlay; }, 400);
        ASSERT_EQ(ScreenMode, ScreenPlay);
    }

    std::unique_ptr<TEditorForm> editor;
    int leaves = 0;
};

TEST_F(EditorPlay, F9PlaysTheLevelAndEscapeComesBackWhereItWas) {
    StartEditing();
    headless::TypeChar('g');
    Application->ProcessMessages();
    ClickCell(3, 2);
    ClickCell(4, 2);
    Key(VK::Down);   // the cursor at (4, 3)
    PlayUntilTheLevelIsUp();
    // The game plays the level as made: two green bricks, both to destroy, one level looping.
    EXPECT_EQ(BrickCount, 2);
    EXPECT_EQ(BricksLeft, 2);
    EXPECT_EQ(Bricks[1].X, 14 + 34 * 3);
    EXPECT_EQ(Bricks[2].X, 14 + 34 * 4);
    EXPECT_EQ(Bricks[1].Y, 64 + 18 * 2);
    EXPECT_EQ(LevelCount, 2);

    Key(VK::Escape);
    ASSERT_TRUE(editor->Visible());
    EXPECT_FALSE(PlayingFromEditor());
    EXPECT_EQ(editor->CursorColumn(), 4);
    EXPECT_EQ(editor->CursorRow(), 3);
    EXPECT_EQ(editor->FrontSurface(), Form1->PrimarySurface) << "the editor draws on the game's display";
    EXPECT_EQ(editor->Set().Level().cells[2][3].brick, 'g');
    editor->Paint();

    // A change, and the same game form plays it.
    ClickCell(5, 2);
    PlayUntilTheLevelIsUp();
    EXPECT_EQ(BrickCount, 3);
    Key(VK::Escape);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(leaves, 0);
}

TEST_F(EditorPlay, ALevelWithAFaultIsNotPlayed) {
    StartEditing();
    headless::TypeChar('#');   // steel only: nothing to destroy
    Application->ProcessMessages();
    ClickCell(0, 0);
    Key(F9);
    EXPECT_TRUE(editor->Visible());
    EXPECT_FALSE(Form1->Visible());
    // In the player's words (here the game's own, Russian).
    EXPECT_NE(editor->Status().find("нечего разбивать"), std::string::npos) << editor->Status();
}

TEST_F(EditorPlay, FromTheIntroLeavingAfterAPlayBringsTheGamesMenu) {
    StartProgram();
    Form2->NEditor->Click();
    Application->ProcessMessages();
    editor.reset();   // the intro owns its editor
    TEditorForm* own = Form2->Editor();
    ASSERT_NE(own, nullptr);
    headless::TypeChar('r');
    Application->ProcessMessages();
    ClickCell(8, 8);
    Key(F9);
    FramesUntil([] { return ScreenMode == ScreenPlay; }, 400);
    ASSERT_EQ(ScreenMode, ScreenPlay);
    Key(VK::Escape);
    ASSERT_TRUE(own->Visible());
    Key(VK::Escape);   // unsaved: asks
    Key(VK::Escape);
    EXPECT_FALSE(own->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(ScreenMode, ScreenMenu);
    EXPECT_EQ(LevelCount, 14) << "back on the game's own levels";
    Frames(2);
}

}  // namespace
