// A name entered with a controller: the letter picker under the table takes the controller's key
// codes through the application's loop and types into the game's own name entry, so the name
// is saved in "Records" byte for byte as the same name typed; the keyboard types all the while.
// A held d-pad direction or stick repeats, frame by frame of the game's clock; the grid, its
// framed choice and the line of buttons fit between the table's rows and its "ok" button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "scores/ScoresTesting.h"
#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "lang/Language.h"
#include "shell/GameScreen.h"
#include "shell/screens/LetterPicker.h"

namespace {

class LetterPickerTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        ShowMenu();
        SetGameScreenQuery(QueryGameScreen);
        HookLetterPicker(*form);
        OpenTableWithScore(500);
        ASSERT_EQ(QueryGameScreen(), GameScreen::NameEntry);
    }
    void TearDown() override {
        EndJournalAndInputMapping();
        ScoresTest::TearDown();
    }
    static void Press(PadButton b, int times = 1) {
        for (int i = 0; i < times; ++i) headless::KeyDown(PadKey(int(b)));
        Application->ProcessMessages();
    }
    // A game played with a controller ends on the table: its name entry is the picker's.
    void EndGameByController(int score) {
        headless::PlugController(Pad);
        ScreenMode = ScreenPlay;
        for (int i = 0; i < 2; ++i) {   // a pause and back, by controller
            headless::ControllerButton(Pad, PadButton::Start, true);
            headless::ControllerButton(Pad, PadButton::Start, false);
        }
        Application->ProcessMessages();
        OpenTableWithScore(score);
    }
    static void Button(PadButton b, bool down) { headless::ControllerButton(Pad, b, down); }
    // The axis pushed further first, as a push from the middle gets there.
    static void Stick(int x, int y) {
        const bool xFirst = std::abs(x) >= std::abs(y);
        headless::ControllerStick(Pad, xFirst ? PadAxis::LeftX : PadAxis::LeftY, xFirst ? x : y);
        headless::ControllerStick(Pad, xFirst ? PadAxis::LeftY : PadAxis::LeftX, xFirst ? y : x);
    }
    // Back to the middle, the axis pushed less first.
    static void Centre(PadAxis first) {
        headless::ControllerStick(Pad, first, 0);
        headless::ControllerStick(Pad, first == PadAxis::LeftX ? PadAxis::LeftY : PadAxis::LeftX, 0);
    }
    // One turn of the loop: the game draws one frame (a flip), for the message it handles or idle.
    static uint64_t Frames() { return CurrentDirectDraw()->FlipCount(); }
    static void Turn() { Application->ProcessOne(false); }
    static void Turns(int n) {
        for (int i = 0; i < n; ++i) Turn();
    }
    // The table's surface, pixel by pixel, and whether a pixel is drawn (black is its transparent colour).
    std::vector<uint32_t> Surface() const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(form->StatsSurface->PixelAt(x, y));
        return pixels;
    }
    uint32_t Black() const { return form->DirectDraw->MapColor(0, 0, 0); }
    static constexpr int Pad = 1;

    std::string SavedName(int row) {
        const auto records = ParseRecords(ReadSavedRecords());
        return records.size() >= size_t(row) ? records[size_t(row - 1)].Name() : "<no file>";
    }
};

TEST_F(LetterPickerTest, LatinCyrillicAndSpaceLandInRecordsAsTyped) {
    const int row = EntryRow;
    Press(PadButton::Right, 2);
    Press(PadButton::A);              // C
    Press(PadButton::Left, 3);        // round the row's start to the space at its end
    Press(PadButton::A);
    Press(PadButton::Down);           // the Cyrillic row, the same column: Щ
    Press(PadButton::A);
    headless::TypeChar('x');          // the keyboard types as ever
    Application->ProcessMessages();
    Press(PadButton::Down);           // the digits: the column held to the row's end
    Press(PadButton::A);
    EXPECT_EQ(HighTable[row].Name, "C \xD9x9");
    Press(PadButton::B);              // rubs the 9 out
    Press(PadButton::Up);             // И, column 9 of the Cyrillic row
    Press(PadButton::Left, 3);        // Ё, after Е
    Press(PadButton::A);
    EXPECT_TRUE(LetterPickerShown());
    Press(PadButton::Start);          // ends the entry as Enter does
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(QueryGameScreen(), GameScreen::Table);
    const std::string name = "C \xD9x\xA8";   // Windows-1251: Щ, Ё
    EXPECT_EQ(HighTable[row].Name, name);
    form->endscore();
    EXPECT_EQ(SavedName(row), name);

    // The same name typed on the keyboard is saved as the same bytes.
    StartAnotherRun();
    ShowMenu();
    OpenTableWithScore(500);
    TypeKeys(form, name + "\r");
    form->endscore();
    EXPECT_EQ(SavedName(row), name);
}

TEST_F(LetterPickerTest, TheNameKeepsToThirtyCharactersAndOffTheEntryNothingIsTyped) {
    Press(PadButton::A, 35);
    EXPECT_EQ(HighTable[EntryRow].Name, std::string(30, 'A'));
    Press(PadButton::Start);
    ASSERT_EQ(QueryGameScreen(), GameScreen::Table);
    Press(PadButton::A, 2);
    EXPECT_EQ(HighTable[EntryRow].Name, std::string(30, 'A'));
}

// Through the controller mapping: a game played with a controller opens the picker; the buttons
// then type, and Start ends the entry.
TEST_F(LetterPickerTest, AGamePlayedWithAControllerEndsInThePicker) {
    EndGameByController(700);
    const int row = EntryRow;
    for (PadButton b : {PadButton::Down, PadButton::A, PadButton::Up, PadButton::Right, PadButton::A, PadButton::Start}) {
        headless::ControllerButton(Pad, b, true);
        headless::ControllerButton(Pad, b, false);
        Application->ProcessMessages();
    }
    EXPECT_EQ(HighTable[row].Name, "\xC0" "B");   // А, then B
    EXPECT_EQ(QueryGameScreen(), GameScreen::Table);
    headless::UnplugController(Pad);
}

// Held, a d-pad direction or the stick moves the choice at once, again after a delay, then at a
// steady rate, frame by frame; let go, it stops. The stick counts past its dead zone, in the
// direction it is pushed furthest.
TEST_F(LetterPickerTest, HeldDirectionsRepeatAfterADelayAtASteadyRate) {
    constexpr int delay = 20, rate = 5, heldFrames = delay + 4 * rate + 2;
    const int deadZone = ActivePlatformOptions().ControllerDeadZone;
    struct HoldCase {
        const char* what;
        std::function<void()> press, release;
        int dx, dy;   // one move
    };
    const HoldCase cases[] = {
        {"d-pad right", [] { Button(PadButton::Right, true); }, [] { Button(PadButton::Right, false); }, 1, 0},
        {"d-pad up", [] { Button(PadButton::Up, true); }, [] { Button(PadButton::Up, false); }, 0, -1},
        {"stick left", [] { Stick(-32768, 0); }, [] { Centre(PadAxis::LeftY); }, -1, 0},
        {"stick down", [=] { Stick(0, deadZone + 1); }, [] { Centre(PadAxis::LeftX); }, 0, 1},
        {"stick down and a little right", [] { Stick(20000, 30000); }, [] { Centre(PadAxis::LeftX); }, 0, 1},
        {"stick right and a little up", [] { Stick(32767, -32000); }, [] { Centre(PadAxis::LeftY); }, 1, 0},
    };
    // The moves made once `frames` frames have passed since the press: one at once, the next
    // `delay` frames later, then one every `rate`.
    auto moves = [&](int frames) { return 1 + (frames > delay ? 1 + (frames - 1 - delay) / rate : 0); };
    EndGameByController(700);
    Application->ProcessMessages();
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        LetterPicker& picker = TheLetterPicker();
        picker.Reset();
        picker.Move(0, 1);   // the Cyrillic row, the longest
        LetterPicker expected = picker;
        const uint64_t pressed = Frames();
        c.press();
        for (int made = 0; made < heldFrames;) {
            Turn();
            const int frames = int(Frames() - pressed);
            for (; made < moves(frames); ++made) expected.Move(c.dx, c.dy);
            ASSERT_EQ(picker.Row(), expected.Row()) << "frame " << frames;
            ASSERT_EQ(picker.Column(), expected.Column()) << "frame " << frames;
            if (frames >= heldFrames) break;
        }
        c.release();
        Turns(2 * delay);
        EXPECT_EQ(picker.Row(), expected.Row()) << "let go, it stops";
        EXPECT_EQ(picker.Column(), expected.Column()) << "let go, it stops";
    }
    // Inside the dead zone the stick moves nothing.
    const int row = TheLetterPicker().Row(), column = TheLetterPicker().Column();
    Stick(deadZone, -deadZone);
    Turns(2 * delay);
    EXPECT_EQ(TheLetterPicker().Row(), row);
    EXPECT_EQ(TheLetterPicker().Column(), column);
    // The entry over, a held direction types and moves nothing.
    Button(PadButton::Start, true);
    Button(PadButton::Start, false);
    Application->ProcessMessages();
    ASSERT_EQ(QueryGameScreen(), GameScreen::Table);
    const std::string name = HighTable[EntryRow].Name;
    Button(PadButton::Left, true);
    Turns(2 * delay);
    Button(PadButton::Left, false);
    EXPECT_EQ(HighTable[EntryRow].Name, name);
    EXPECT_EQ(TheLetterPicker().Column(), column);
    headless::UnplugController(Pad);
}

// The grid and its line of buttons lie between the table's tenth row and its "ok" button, in
// both languages: every pixel they draw is clear of what the table draws (names as long and as
// tall as can be typed), and the pointer on "ok" and off it, which draws the button anew, leaves
// them whole.
TEST_F(LetterPickerTest, TheGridFitsBetweenTheTenthRowAndOk) {
    UseGeneratedData();   // the language files
    std::string tall;
    while (tall.size() < 30) tall += "\xC9\xA8\xD9\xC4\xD6QJgjpqy";   // Й Ё Щ Д Ц
    tall.resize(30);
    EndGameByController(500);
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(UseLanguage(language));
        for (int row = 1; row <= 10; ++row) HighTable[row].Name = tall;
        form->DrawTable();
        const std::vector<uint32_t> table = Surface();
        Button(PadButton::Right, true);
        Button(PadButton::Right, false);
        Application->ProcessMessages();
        ASSERT_TRUE(LetterPickerShown());
        const std::vector<uint32_t> withPicker = Surface();
        auto drawn = [&](const std::vector<uint32_t>& s, int x, int y) {
            return x >= 0 && y >= 0 && x < 640 && y < 480 && s[size_t(y * 640 + x)] != Black();
        };
        int pickerPixels = 0, top = 480, bottom = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const size_t i = size_t(y * 640 + x);
                if (drawn(table, x, y)) ASSERT_EQ(withPicker[i], table[i]) << "the table's pixel at " << x << ", " << y;
                if (withPicker[i] == table[i]) continue;
                ++pickerPixels;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        ASSERT_FALSE(drawn(table, x + dx, y + dy)) << "the picker's pixel at " << x << ", " << y;
            }
        EXPECT_GT(pickerPixels, 1000);
        EXPECT_GE(bottom - top, 60) << "three rows of letters and the buttons' line";
        headless::MouseMove(300, 330);   // on "ok"
        Application->ProcessMessages();
        headless::MouseMove(100, 100);
        Application->ProcessMessages();
        const std::vector<uint32_t> afterPointer = Surface();
        for (size_t i = 0; i < withPicker.size(); ++i)
            if (withPicker[i] != table[i]) ASSERT_EQ(afterPointer[i], withPicker[i]) << "pixel " << i % 640 << ", " << i / 640;
    }
    UseLanguage("ru");
}

// The choice is framed, not coloured alone: the edges of its cell are drawn all round and no
// other cell's; every letter, large, lies inside its cell clear of the edges.
TEST_F(LetterPickerTest, TheChoiceIsFramedAndTheLettersAreLarge) {
    EndGameByController(500);
    struct Place {
        int row, column;
    };
    const Place places[] = {{0, 0}, {0, 26}, {1, 6}, {1, 32}, {2, 9}};
    LetterPicker& picker = TheLetterPicker();
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "row " << p.row << " column " << p.column);
        picker.Reset();
        picker.Move(0, p.row);
        picker.Move(p.column, 0);
        ASSERT_EQ(picker.Column(), p.column);
        Button(PadButton::Right, true);   // a move there and back draws the grid
        Button(PadButton::Right, false);
        Button(PadButton::Left, true);
        Button(PadButton::Left, false);
        Application->ProcessMessages();
        ASSERT_EQ(picker.Row(), p.row);
        ASSERT_EQ(picker.Column(), p.column);
        const std::vector<uint32_t> s = Surface();
        auto at = [&](int x, int y) { return s[size_t(y * 640 + x)]; };
        for (int r = 0; r < int(picker.Rows().size()); ++r)
            for (int c = 0; c < int(picker.Rows()[size_t(r)].size()); ++c) {
                const TRect cell = picker.CellRect(r, c);
                const bool chosen = r == p.row && c == p.column;
                int edge = 0, inkTop = cell.Bottom, inkBottom = cell.Top;
                for (int y = cell.Top; y < cell.Bottom; ++y)
                    for (int x = cell.Left; x < cell.Right; ++x) {
                        const bool onEdge = x == cell.Left || x == cell.Right - 1 || y == cell.Top || y == cell.Bottom - 1;
                        if (at(x, y) == Black()) continue;
                        if (onEdge) ++edge;
                        else {
                            inkTop = std::min(inkTop, y);
                            inkBottom = std::max(inkBottom, y);
                        }
                    }
                const int edgePixels = 2 * (cell.Width() + cell.Height()) - 4;
                ASSERT_EQ(edge, chosen ? edgePixels : 0) << "cell " << r << ", " << c;
                // Capitals and digits stand at least 12 pixels high (the space's mark is a line).
                if (picker.Rows()[size_t(r)][size_t(c)] != ' ') ASSERT_GE(inkBottom - inkTop + 1, 12) << "cell " << r << ", " << c;
            }
    }
}

}  // namespace
