// A name entered with a controller: the letter picker under the table takes the controller's key
// codes through the application's loop and types into the game's own name entry, so the name
// is saved in "Records" byte for byte as the same name typed; the keyboard types all the while.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scores/ScoresTesting.h"
#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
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
    constexpr int pad = 1;
    headless::PlugController(pad);
    ScreenMode = ScreenPlay;
    headless::ControllerButton(pad, PadButton::Start, true);   // a pause and back, by controller
    headless::ControllerButton(pad, PadButton::Start, false);
    headless::ControllerButton(pad, PadButton::Start, true);
    headless::ControllerButton(pad, PadButton::Start, false);
    Application->ProcessMessages();
    OpenTableWithScore(700);
    const int row = EntryRow;
    for (PadButton b : {PadButton::Down, PadButton::A, PadButton::Up, PadButton::Right, PadButton::A, PadButton::Start}) {
        headless::ControllerButton(pad, b, true);
        headless::ControllerButton(pad, b, false);
        Application->ProcessMessages();
    }
    EXPECT_EQ(HighTable[row].Name, "\xC0" "B");   // А, then B
    EXPECT_EQ(QueryGameScreen(), GameScreen::Table);
    headless::UnplugController(pad);
}

}  // namespace
