// The editor form, headless, through the application's message loop: the mouse and the keys
// place, clear, undo and redo; the picture, the music and the levels change; the grid is drawn
// with the game's brick sprites where the game draws them, faulty cells marked; a save reopens
// as the same set; Escape asks before unsaved work is left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// Windows virtual-key codes, as headless::KeyDown takes them. A letter's code is its capital's
// ASCII value, which is why the tests can pass 'Z', 'Y' and 'S' as keys.
constexpr uint16_t Control = 17, Delete = 46, PageUp = 33, PageDown = 34, Insert = 45, F2 = 113, F6 = 117, F8 = 119;

// The form here is not the application's main form, so leaving it shows in OnLeave and in its
// visibility, not in the end of the program. Each test starts on an empty new set, since no file
// exists at path yet.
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
        // The form goes first, while what the base fixture set up still stands.
        form.reset();
        GameFixture::TearDown();
    }

    // The press and the release carry no position, so the move has to come first. Four pixels in
    // from the corner is inside a brick's 32 x 16 and clear of the gap between cells.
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
    // Control is sent as a key of its own just before the other one. It counts for that one key
    // only: the mouse test ends with a bare 'Z' that must not undo.
    static void Ctrl(uint16_t key) {
        Key(Control);
        Key(key);
    }
    // Sends the text byte by byte, which suits the ASCII names typed here.
    static void Type(const std::string& text) {
        for (char c : text) headless::TypeChar(c);
        Application->ProcessMessages();
    }
    // The palette entry of a brick character.
    static int PaletteIndex(char brick, bool drop = false) {
        // The character alone does not name an entry: 'g' and '?' each stand for a brick and for a
        // drop, so the drop flag is compared too.
        const auto palette = editor::Palette();
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i].character == brick && palette[i].drop == drop) return int(i);
        return -1;
    }
    // Takes the column first, as CellRect does, while the cells are stored by row.
    char BrickAt(int column, int row) const { return form->Set().Level().cells[size_t(row)][size_t(column)].brick; }

    // The front buffer's palette index at (x, y) and the sprite sheet's at (sx, sy).
    uint8_t Screen(int x, int y) const { return form->FrontSurface()->Bits()[size_t(y) * form->FrontSurface()->Pitch() + size_t(x)]; }

    std::unique_ptr<TEditorForm> form;
    std::string path;
    // Counts the calls of OnLeave, so a test can tell a question from a real leave, and one leave
    // from two.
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
    // The press was on column 0, so the moves start at 1. The messages are handled after each
    // move, so the form meets the cells one at a time with the button still down.
    for (int c = 1; c < 5; ++c) {
        headless::MouseMove(TEditorForm::CellRect(c, 6).Left + 3, TEditorForm::CellRect(c, 6).Top + 3);
        Application->ProcessMessages();
    }
    headless::MouseUp(TMouseButton::mbLeft);
    Application->ProcessMessages();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(BrickAt(c, 6), 'g') << c;
    MouseAt(TEditorForm::CellRect(2, 3), TMouseButton::mbRight);
    EXPECT_EQ(BrickAt(2, 3), '.');

    // The history holds three steps: the brick at (2, 3), the whole drag, the clear. The first
    // undo takes back the clear, the second all five cells of the drag.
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
    // The cursor starts at (0, 0), so two steps right and one down end at column 2, row 1.
    Key(VK::Right);
    Key(VK::Right);
    Key(VK::Down);
    EXPECT_EQ(form->CursorColumn(), 2);
    EXPECT_EQ(form->CursorRow(), 1);
    Key(VK::Space);
    EXPECT_EQ(BrickAt(2, 1), '#');
    Key(Delete);
    EXPECT_EQ(BrickAt(2, 1), '.');
    // Thirty steps are far more than the two needed. A cursor that wrapped round the 17 columns
    // would end at column 6, not 0.
    for (int i = 0; i < 30; ++i) Key(VK::Left);
    EXPECT_EQ(form->CursorColumn(), 0) << "the cursor stays on the grid";
}

// The grid shows the game's sprites exactly where the game draws them, over the level picture;
// a faulty cell gets its mark.
TEST_F(EditorFormTest, TheGridIsDrawnWithTheGamesSpritesAndFaultsAreMarked) {
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(5, 5));
    // Takes the pointer far from the cell, which starts at (184, 154), so nothing that follows the
    // pointer can lie over the pixels compared.
    headless::MouseMove(600, 470);
    Application->ProcessMessages();
    // Painted directly, so the front surface holds the change before its pixels are read.
    form->Paint();
    // Red's picture is at (0, 262) of the sheet, 32 x 16; the cell at (14 + 34 * 5, 64 + 18 * 5).
    // The cursor's frame is on the cell's edge: the middle is the sprite's.
    const int x = 14 + 34 * 5, y = 64 + 18 * 5;
    const IDirectDrawSurface* sheet = form->SpriteSheet();
    int differing = 0;
    // Compares 12 rows of 28 pixels, leaving out two at each edge for the cursor's frame. Each row
    // starts at a multiple of the surface's own pitch, which need not be its width. Counting the
    // differences gives one failure instead of up to 336.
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
    // The left edge of the cell, halfway down. An unmarked red brick would show the sheet's pixel
    // at (0, 270) here, which the next check rules out.
    const uint8_t framed = Screen(marked.Left, marked.Top + 8);
    EXPECT_NE(framed, sheet->Bits()[size_t(262 + 8) * sheet->Pitch()]) << "the cell's edge is the mark, not the brick";
    MouseAt(TEditorForm::CellRect(9, 8), TMouseButton::mbRight);
    // The right click put the cursor on this cell again. It has to move off, or its frame could be
    // taken for the fault's mark.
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
    // A new level has picture 1 and music 1, and each key steps one on: F6 twice gives picture 3,
    // F8 once gives music 2.
    Key(F6);
    Key(F6);
    Key(F8);
    EXPECT_EQ(form->Set().Level().picture, 3);
    EXPECT_EQ(form->Set().Level().music, 2);
    Key(Insert);
    EXPECT_EQ(form->Set().Current(), 1);
    // The red brick is still the chosen entry and has to be placed first, because a drop on a cell
    // without a brick changes nothing.
    MouseAt(TEditorForm::CellRect(1, 1));
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('5', true)));
    MouseAt(TEditorForm::CellRect(1, 1));
    EXPECT_EQ(form->Set().Level().cells[1][1].bonus, '5');
    Ctrl(PageUp);   // the second level becomes the first
    EXPECT_EQ(form->Set().Current(), 0);
    EXPECT_EQ(BrickAt(1, 1), 'r');
    // Without Ctrl the key only changes which level is shown. After the move the old first level
    // is the second, so its brick at (0, 0) and its picture 3 come back.
    Key(PageDown);
    EXPECT_EQ(BrickAt(0, 0), 'r');
    EXPECT_EQ(form->Set().Level().picture, 3);

    Ctrl('S');
    ASSERT_TRUE(fs::exists(path)) << form->Status();
    EXPECT_FALSE(form->Set().Modified());
    // A second form reads the file afresh, so the comparison covers what was written and not what
    // the first form still holds in memory.
    TEditorForm again;
    std::string error;
    ASSERT_TRUE(again.Open(path, error)) << error;
    EXPECT_EQ(again.Set().Contents(), form->Set().Contents());
}

TEST_F(EditorFormTest, EscapeAsksBeforeUnsavedWorkIsLeft) {
    MouseAt(TEditorForm::PaletteRect(PaletteIndex('r')));
    MouseAt(TEditorForm::CellRect(3, 3));
    // The first Escape only puts the question on the status line, and the second one is the answer
    // that leaves without saving.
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
    // The form was only hidden and still holds its unsaved set. Once that is saved there is
    // nothing to ask, and a single Escape brings the count to 2.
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
        // Has to come before StartProgram, so that the editor's default file falls under the
        // test's folder and not in the user's own data.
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
    // The film is closed: its millisecond watch would wake the program a thousand times a second.
    EXPECT_FALSE(Form2->Timer1.Enabled());
    headless::KeyDown(VK::Escape);
    Application->ProcessMessages();
    EXPECT_FALSE(Form2->Editor()->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(Form2->Timer1.Enabled()) << "the film plays again and is watched again";
}

}  // namespace

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The editor as --edit makes it: the main form, so closing it ends the program.
class EditorAsMainForm : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseGeneratedData();
        path = folder + "/mine.levels";
        form = std::make_unique<TEditorForm>();
        Application->MainForm = form.get();
    }
    void TearDown() override {
        form.reset();
        GameFixture::TearDown();
    }
    // Not part of SetUp, so that a test can first put a file, a recovery copy or something odd at
    // path.
    void Open(TEditorForm::Opened expected) {
        std::string error;
        ASSERT_EQ(form->OpenFile(path, error), expected) << error;
        form->Show();
        Application->ProcessMessages();
    }
    static void Key(uint16_t key) {
        headless::KeyDown(key);
        Application->ProcessMessages();
    }
    // Typing the character chooses the brick and Space puts it at the cursor, which is at (0, 0)
    // after opening. The files used with it have a green brick there or none, so the set does
    // change.
    void PlaceARedBrick() {
        headless::TypeChar('r');
        Key(VK::Space);
        ASSERT_TRUE(form->Set().Modified());
    }
    std::unique_ptr<TEditorForm> form;
    std::string path;
};

TEST_F(EditorAsMainForm, TheCloseButtonAsksAsEscapeDoesAndTheSecondCloseLeaves) {
    Open(TEditorForm::Opened::New);
    PlaceARedBrick();
    // Without an argument this is the player's own close, which may be answered with a question.
    // The call with true, in the next test, ends the program at the first request.
    headless::CloseWindow();
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Status().empty());
    headless::CloseWindow();
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(fs::exists(path)) << "nothing is written without a save";
}

// SIGTERM or SIGINT with unsaved work: a recovery copy beside the file, the file untouched; the
// next opening offers the copy.
TEST_F(EditorAsMainForm, EndedWithUnsavedWorkItKeepsARecoveryCopyAndOffersItNextTime) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before it
    // is read back.
    std::ofstream(path) << "name Mine\nlevel\npicture 1\nmusic 1\ngrid\ng................  .................\n";
    const std::string before = Slurp(path);
    Open(TEditorForm::Opened::Read);
    PlaceARedBrick();
    const editor::SetContents unsaved = form->Set().Contents();
    headless::CloseWindow(true);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Slurp(path), before);
    ASSERT_TRUE(fs::exists(editor::EditedSet::RecoveryPath(path)));
    EXPECT_EQ(editor::EditedSet::FromText(Slurp(editor::EditedSet::RecoveryPath(path)), path).Contents(), unsaved);
}

TEST_F(EditorAsMainForm, ARecoveryCopyIsOfferedAndASaveTakesItsPlace) {
    std::ofstream(path) << "name Mine\nlevel\npicture 1\nmusic 1\ngrid\ng................  .................\n";
    // The copy is built by hand, the file's set with one more brick, so this test does not depend
    // on the editor having written one.
    editor::EditedSet copy = editor::EditedSet::FromText(Slurp(path), path);
    copy.Place(5, 5, 'r');
    std::ofstream(editor::EditedSet::RecoveryPath(path)) << copy.Text();
    Open(TEditorForm::Opened::Read);
    ASSERT_TRUE(form->Asking()) << "the copy is offered";
    Key(VK::Return);
    EXPECT_EQ(form->Set().Contents(), copy.Contents());
    EXPECT_TRUE(form->Set().Modified()) << "the copy is not the file yet";
    // 17 is Control. Both keys are queued and then handled together by the message loop inside
    // Key.
    headless::KeyDown(17);
    Key('S');
    EXPECT_FALSE(fs::exists(editor::EditedSet::RecoveryPath(path))) << "a save takes the copy's place";
    EXPECT_EQ(editor::EditedSet::FromText(Slurp(path), path).Contents(), copy.Contents());
}

// The odd files --edit and the menu's "Editor…" meet, as one table: what the editor makes of each.
struct OddEditorFile {
    const char* name;
    // Makes the odd thing at the given path. It is a function because the table is built before
    // any test has its folder.
    std::function<void(const std::string& path)> make;
    TEditorForm::Opened opened;
    bool unopenable;       // --edit ends with a message
    const char* place = "";  // of the fault, for a file read partly
};

class EditorOddFiles : public EditorAsMainForm, public ::testing::WithParamInterface<OddEditorFile> {};

TEST_P(EditorOddFiles, AreNamedAndNeverOverwrittenUnasked) {
    const OddEditorFile& odd = GetParam();
    odd.make(path);
    EXPECT_EQ(TEditorForm::Unopenable(path).empty(), !odd.unopenable) << TEditorForm::Unopenable(path);
    // Only a regular file is read for comparison: reading a FIFO would wait for a writer, and
    // /dev/zero has no end.
    const bool regular = fs::is_regular_file(path);
    const std::string before = regular ? Slurp(path) : "";
    Open(odd.opened);
    // A file read whole raises no question, so the rest concerns the other two outcomes.
    if (odd.opened == TEditorForm::Opened::Read) return;
    EXPECT_TRUE(form->Asking());
    form->Paint();
    std::string shown;
    for (const std::string& line : form->ShownStatus()) shown += line + " ";
    EXPECT_NE(shown.find("mine.levels"), std::string::npos) << shown;
    if (odd.opened == TEditorForm::Opened::Partly) {
        EXPECT_NE(shown.find(odd.place), std::string::npos) << "the line and column of the fault: " << shown;
        Key(VK::Return);   // read-only
        EXPECT_TRUE(form->ReadOnly());
        headless::KeyDown(17);
        headless::KeyDown('S');
        Application->ProcessMessages();
        EXPECT_EQ(Slurp(path), before) << "the first Ctrl+S asks";
        // The second Ctrl+S is the consent: the broken bytes move to the ".bak" and the file
        // becomes one that reads whole.
        headless::KeyDown(17);
        headless::KeyDown('S');
        Application->ProcessMessages();
        EXPECT_EQ(Slurp(path + ".bak"), before);
        EXPECT_NO_THROW(editor::EditedSet::FromText(Slurp(path), path));
        return;
    }
    Key(VK::Return);   // nothing but leaving is offered
    EXPECT_TRUE(form->Asking());
    Key(VK::Escape);
    EXPECT_FALSE(form->Visible());
}

// The first four rows must be told apart before they are read as text; the large file is one byte
// over the limit. ShortRow has 16 cells where 17 belong, on the sixth line after name, level,
// picture, music and grid, hence "6:1:". NoName fails on its first line, hence "1:1:".
INSTANTIATE_TEST_SUITE_P(
    Files, EditorOddFiles,
    ::testing::Values(
        OddEditorFile{"Folder", [](const std::string& p) { fs::create_directory(p); }, TEditorForm::Opened::Unreadable, true},
        OddEditorFile{"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, TEditorForm::Opened::Unreadable, true},
        OddEditorFile{"Device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, TEditorForm::Opened::Unreadable, true},
        OddEditorFile{"TooLarge", [](const std::string& p) { std::ofstream(p) << std::string(lv::kMaxSetFileBytes + 1, '#'); },
                      TEditorForm::Opened::Unreadable, true},
        OddEditorFile{"ByteOrderMark",
                      [](const std::string& p) { std::ofstream(p) << "\xEF\xBB\xBFname A\nlevel\npicture 1\nmusic 1\ngrid\nr................  .................\n"; },
                      TEditorForm::Opened::Read, false},
        OddEditorFile{"ShortRow",
                      [](const std::string& p) { std::ofstream(p) << "name A\nlevel\npicture 1\nmusic 1\ngrid\nr...............  .................\n"; },
                      TEditorForm::Opened::Partly, false, "mine.levels:6:1:"},
        OddEditorFile{"NoName",
                      [](const std::string& p) { std::ofstream(p) << "name\nlevel\npicture 1\nmusic 1\ngrid\nr................  ..................\n"; },
                      TEditorForm::Opened::Partly, false, "mine.levels:1:1:"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that fails says why on the status line, within the screen, and on standard error.
TEST_F(EditorAsMainForm, AFailedSaveShowsItsReasonWhole) {
    // ".levels" is 7 characters, so 248 of 'x' bring the name to 255, the usual limit on Linux.
    // The name itself is allowed, but a longer one beside it, such as with ".bak" added, is not.
    path = folder + "/" + std::string(255 - 7, 'x') + ".levels";   // a name as long as a name can be
    Open(TEditorForm::Opened::New);
    PlaceARedBrick();
    testing::internal::CaptureStderr();
    headless::KeyDown(17);
    headless::KeyDown('S');
    Application->ProcessMessages();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The text comes from the same C library the program uses, so the test does not depend on its
    // wording.
    const std::string reason = std::strerror(ENAMETOOLONG);
    EXPECT_NE(stderrText.find(reason), std::string::npos) << stderrText;
    // ShownStatus is read after a paint, so that it holds the lines as they were put on the
    // screen.
    form->Paint();
    ASSERT_LE(form->ShownStatus().size(), 2u);
    std::string shown;
    for (const std::string& line : form->ShownStatus()) shown += line;
    EXPECT_NE(shown.find(reason), std::string::npos) << shown;
}

TEST_F(EditorAsMainForm, F1ShowsTheKeysUntilTheNextKey) {
    Open(TEditorForm::Opened::New);
    form->Paint();
    // One pixel, at (300, 200), stands for the picture: the list of keys has to cover it and
    // change its value.
    const uint8_t before = form->FrontSurface()->Bits()[size_t(200) * form->FrontSurface()->Pitch() + 300];
    // 112 is F1.
    Key(112);
    EXPECT_TRUE(form->ShowingKeys());
    form->Paint();
    EXPECT_NE(form->FrontSurface()->Bits()[size_t(200) * form->FrontSurface()->Pitch() + 300], before);
    Key(VK::Down);
    EXPECT_FALSE(form->ShowingKeys());
    EXPECT_EQ(form->CursorRow(), 0) << "the key only put the keys away";
}

TEST(EditorWrap, BreaksBetweenWordsInsideLongOnesAndCutsWithAnEllipsis) {
    // Measures one unit for each byte, so the widths below are in bytes. "one two" takes 7 of 8
    // and " three" no longer fits; ten letters at width 4 break into 4, 4 and 2.
    const auto chars = [](const std::string& s) { return int(s.size()); };
    EXPECT_EQ(TEditorForm::Wrap("one two three", 8, 2, chars), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(TEditorForm::Wrap("abcdefghij", 4, 3, chars), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    const auto cut = TEditorForm::Wrap("aaaa bbbb cccc dddd", 9, 2, chars);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_TRUE(cut[1].ends_with("…")) << cut[1];
    EXPECT_LE(int(cut[1].size()), 9);
}

}  // namespace
