// The editor form, headless, through the application's message loop: the mouse and the keys
// place, clear, undo and redo; the picture, the music and the levels change; the grid is drawn
// with the game's brick sprites where the game draws them, faulty cells marked; a save reopens
// as the same set; Escape asks before unsaved work is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/EditorForm.h"
#include "platform/Application.h"
#include "platform/Headless.h"
#include "shell/Unit2.h"
#include "support/GameFixture.h"
#include "support/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t Control = 17, Delete = 46, PageUp = 33, PageDown = 34, Insert = 45, F2 = 113, F6 = 117, F8 = 119;

class EditorFormTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseGeneratedData();
        form = std::make_unique<TEditorForm>();
        path = folder + "/mine.levels";
        std::string error;
        ASSERT_TRUE(form->Open(path, error)) << error;
        form->OnLeave = [this] { ++leaves; };
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        GameFixture::TearDown();
    }

    static void MouseAt(const TRect& r, TMouseButton button = TMouseButton::mbLeft) {
        headless::MouseMove(r.Left + 4, r.Top + 4);
        headless::MouseDown(button);
        headless::MouseUp(button);
        Application->ProcessMessages();
    }
    static void Key(uint16_t key) {
        headless::KeyDown(key);
        Application->ProcessMessages();
    }
    static void Ctrl(uint16_t key) {
        Key(Control);
        Key(key);
    }
    static void Type(const std::string& text) {
        for (char c : text) headless::TypeChar(c);
        Application->ProcessMessages();
    }
    // The palette entry of a brick character.
    static int PaletteIndex(char brick, bool drop = false) {
        const auto palette = editor::Palette();
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i].character == brick && palette[i].drop == drop) return int(i);
        return -1;
    }
    char BrickAt(int column, int row) const { return form->Set().Level().cells[size_t(row)][size_t(column)].brick; }

    // The front buffer's palette index at (x, y) and the sprite sheet's at (sx, sy).
    uint8_t Screen(int x, int y) const { return form->FrontSurface()->Bits()[size_t(y) * form->FrontSurface()->Pitch() + size_t(x)]; }

    std::unique_ptr<TEditorForm> form;
    std::string path;
    int leaves = 0;
};

TEST_F(EditorFormTest, TheMousePlacesDragsAndClearsAndCtrlZUndoes) {
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('g')));
    EXPECT_EQ(form->Chosen(), PaletteIndex('g'));
    MouseAt(TEditorForm::CellRect(2, 3));
    EXPECT_EQ(BrickAt(2, 3), 'g');
    // A drag over a row is one step of undo.
    headless::MouseMove(TEditorForm::CellRect(0, 6).Left + 3, TEditorForm::CellRect(0, 6).Top + 3);
    headless::MouseDown(TMouseButton::mbLeft);
    for (int c = 1; c < 5; ++c) {
        headless::MouseMove(TEditorForm::CellRect(c, 6).Left + 3, TEditorForm::CellRect(c, 6).Top + 3);
        Application->ProcessMessages();
    }
    headless::MouseUp(TMouseButton::mbLeft);
    Application->ProcessMessages();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(BrickAt(c, 6), 'g') << c;
    MouseAt(TEditorForm::CellRect(2, 3), TMouseButton::mbRight);
    EXPECT_EQ(BrickAt(2, 3), '.');

    Ctrl('Z');
    EXPECT_EQ(BrickAt(2, 3), 'g');
    Ctrl('Z');
    EXPECT_EQ(BrickAt(4, 6), '.');
    EXPECT_EQ(BrickAt(0, 6), '.');
    Ctrl('Y');
    EXPECT_EQ(BrickAt(4, 6), 'g');
    Key('Z');   // without Ctrl: no undo
    EXPECT_EQ(BrickAt(4, 6), 'g');
}

TEST_F(EditorFormTest, TheKeyboardMovesTheCursorPlacesAndClears) {
    headless::TypeChar('#');
    Application->ProcessMessages();
    EXPECT_EQ(form->Chosen(), PaletteIndex('#'));
    Key(VK::Right);
    Key(VK::Right);
    Key(VK::Down);
    EXPECT_EQ(form->CursorColumn(), 2);
    EXPECT_EQ(form->CursorRow(), 1);
    Key(VK::Space);
    EXPECT_EQ(BrickAt(2, 1), '#');
    Key(Delete);
    EXPECT_EQ(BrickAt(2, 1), '.');
    for (int i = 0; i < 30; ++i) Key(VK::Left);
    EXPECT_EQ(form->CursorColumn(), 0) << "the cursor stays on the grid";
}

// The grid shows the game's sprites exactly where the game draws them, over the level picture;
// a faulty cell gets its mark.
TEST_F(EditorFormTest, TheGridIsDrawnWithTheGamesSpritesAndFaultsAreMarked) {
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(5, 5));
    headless::MouseMove(600, 470);
    Application->ProcessMessages();
    form->Paint();
    // Red's picture is at (0, 262) of the sheet, 32 x 16; the cell at (14 + 34 * 5, 64 + 18 * 5).
    // The cursor's frame is on the cell's edge: the middle is the sprite's.
    const int x = 14 + 34 * 5, y = 64 + 18 * 5;
    const IDirectDrawSurface* sheet = form->SpriteSheet();
    int differing = 0;
    for (int dy = 2; dy < 14; ++dy)
        for (int dx = 2; dx < 30; ++dx)
            differing += Screen(x + dx, y + dy) != sheet->Bits()[size_t(262 + dy) * sheet->Pitch() + size_t(dx)];
    EXPECT_EQ(differing, 0);
    const uint8_t brick = Screen(x + 16, y + 8);
    MouseAt(TEditorForm::CellRect(5, 5), TMouseButton::mbRight);
    form->Paint();
    EXPECT_NE(Screen(x + 16, y + 8), brick) << "a cleared cell shows the picture";

    // A hidden brick with a neighbour in its way: the neighbour's cell is framed.
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('?')));
    MouseAt(TEditorForm::CellRect(8, 8));
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(9, 8));
    Key(VK::Up);   // the cursor away from the cell
    form->Paint();
    const TRect marked = TEditorForm::CellRect(9, 8);
    const uint8_t framed = Screen(marked.Left, marked.Top + 8);
    EXPECT_NE(framed, sheet->Bits()[size_t(262 + 8) * sheet->Pitch()]) << "the cell's edge is the mark, not the brick";
    MouseAt(TEditorForm::CellRect(9, 8), TMouseButton::mbRight);
    Key(VK::Up);
    form->Paint();
    EXPECT_NE(Screen(marked.Left, marked.Top + 8), framed) << "the mark goes with the fault";
}

TEST_F(EditorFormTest, PictureMusicLevelsNameAndASaveThatReopensTheSame) {
    Key(F2);
    Type("Castles");
    Key(VK::Return);
    EXPECT_EQ(form->Set().Contents().name, "Castles");
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(0, 0));
    Key(F6);
    Key(F6);
    Key(F8);
    EXPECT_EQ(form->Set().Level().picture, 3);
    EXPECT_EQ(form->Set().Level().music, 2);
    Key(Insert);
    EXPECT_EQ(form->Set().Current(), 1);
    MouseAt(TEditorForm::CellRect(1, 1));
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('5', true)));
    MouseAt(TEditorForm::CellRect(1, 1));
    EXPECT_EQ(form->Set().Level().cells[1][1].bonus, '5');
    Ctrl(PageUp);   // the second level becomes the first
    EXPECT_EQ(form->Set().Current(), 0);
    EXPECT_EQ(BrickAt(1, 1), 'r');
    Key(PageDown);
    EXPECT_EQ(BrickAt(0, 0), 'r');
    EXPECT_EQ(form->Set().Level().picture, 3);

    Ctrl('S');
    ASSERT_TRUE(fs::exists(path)) << form->Status();
    EXPECT_FALSE(form->Set().Modified());
    TEditorForm again;
    std::string error;
    ASSERT_TRUE(again.Open(path, error)) << error;
    EXPECT_EQ(again.Set().Contents(), form->Set().Contents());
}

TEST_F(EditorFormTest, EscapeAsksBeforeUnsavedWorkIsLeft) {
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(3, 3));
    Key(VK::Escape);
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Status().empty());
    Key(VK::Escape);
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(form->Visible());
    // Saved work leaves at once.
    form->Show();
    Application->ProcessMessages();
    Ctrl('S');
    Key(VK::Escape);
    EXPECT_EQ(leaves, 2);
}

// From the intro's menu "Уровни / Levels", its last item: the editor on the chosen set's file;
// Escape brings the intro back.
class EditorFromTheIntro : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        UseOwnDataHome();
    }
};

TEST_F(EditorFromTheIntro, TheMenuOpensTheEditorAndEscapeComesBack) {
    StartProgram();
    Form2->NEditor->Click();
    Application->ProcessMessages();
    ASSERT_NE(Form2->Editor(), nullptr);
    EXPECT_TRUE(Form2->Editor()->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form2->Editor()->Path(), folder + "/xdg/brickfall/levels/my-levels.levels");
    headless::KeyDown(VK::Escape);
    Application->ProcessMessages();
    EXPECT_FALSE(Form2->Editor()->Visible());
    EXPECT_TRUE(Form2->Visible());
}

}  // namespace
