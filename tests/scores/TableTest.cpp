// The table screen: where a new score lands, the name entry, and the table as drawn on
// StatsSurface.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ScoresTesting.h"
#include "platform/Display.h"
#include "platform/Exceptions.h"

namespace {

// Checks the high score table through the globals the game itself uses: HighTable, Score, EntryRow
// and ScreenMode. The table tests show the menu first, load the known table where they need filled
// rows, open the table with a score, and then type keys or draw again. Results are read back from
// the globals or by counting pixels of one colour on StatsSurface. Score does double duty: once
// the table is open, a nonzero value means the name entry is open and 0 means it is closed, while
// EntryRow tells which row takes the keys. The last test runs the game up to the table and
// measures the contrast of the credit lines.
class TableTest : public ScoresTest {};

// HighTable is counted from row 1, and row 11 is a working row. Leaving that row out makes element
// 0 stand for row 1 and keeps the list the same length as the expected ones.
std::vector<int> TableScores() {
    std::vector<int> scores;
    for (int row = 1; row <= 10; ++row) scores.push_back(HighTable[row].Score);
    return scores;
}

std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (int row = 1; row <= 10; ++row) names.push_back(HighTable[row].Name);
    return names;
}

// The known table with `score` put in at `row` (the rows from there on one lower).
std::vector<int> KnownScoresWith(int score, int row) {
    std::vector<int> scores;
    for (int r = 1; r <= 10; ++r) scores.push_back(KnownScore(r));
    // `row` must be 1 to 10. For row 4 the score goes in at index 3, the old rows 4 to 10 become 5
    // to 11, and pop_back then drops the old row 10.
    scores.insert(scores.begin() + (row - 1), score);
    scores.pop_back();
    return scores;
}

// The name side of KnownScoresWith: the new row starts with an empty name, and the names below
// must move down together with their scores.
std::vector<std::string> KnownNamesWithEmptyAt(int row) {
    std::vector<std::string> names;
    for (int r = 1; r <= 10; ++r) names.push_back(KnownName(r));
    names.insert(names.begin() + (row - 1), "");
    names.pop_back();
    return names;
}

std::vector<int> KnownScores() {
    std::vector<int> scores;
    for (int r = 1; r <= 10; ++r) scores.push_back(KnownScore(r));
    return scores;
}

std::vector<std::string> KnownNames() {
    std::vector<std::string> names;
    for (int r = 1; r <= 10; ++r) names.push_back(KnownName(r));
    return names;
}

// A new score takes the first row that holds a smaller one. 700 equals row 4 and so lands in row
// 5, while 750 beats it and takes row 4. 100 merely equals row 10 and gets no row, where 101 gets
// the last one.
TEST_F(TableTest, NewScoreLandsBelowEqualScoresAndAboveSmallerOnes) {
    ShowMenu();
    struct Case { int score; int row; };      // row 0: the score earns no place
    const Case cases[] = {
        {700, 5},      // equal to row 4: below the older entry
        {750, 4},
        {5000, 1},     // above row 1: the old row 10 leaves
        {1000, 2},     // equal to row 1
        {101, 10},
        {100, 0},      // equal to row 10
        {50, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        FillKnownTable();
        HighTable[11].Name = "Left over";        // the row an earlier game pushed out
        // The cases share the globals. Without this reset the row left by {101, 10} could still
        // stand when {100, 0} expects 0.
        EntryRow = 0;
        OpenTableWithScore(c.score);
        EXPECT_EQ(ScreenMode, ScreenTable);
        if (c.row == 0) {
            EXPECT_EQ(Score, 0);
            EXPECT_EQ(EntryRow, 0);
            // The left-over name must be gone even though no row moved down to replace it.
            EXPECT_EQ(HighTable[11].Name, "");
            EXPECT_EQ(TableScores(), KnownScores());
            EXPECT_EQ(TableNames(), KnownNames());
        } else {
            EXPECT_EQ(Score, c.score);
            EXPECT_EQ(EntryRow, c.row);
            EXPECT_EQ(TableScores(), KnownScoresWith(c.score, c.row));
            EXPECT_EQ(TableNames(), KnownNamesWithEmptyAt(c.row));
            // The former row 10 fell into the working row.
            EXPECT_EQ(HighTable[11].Name, KnownName(10));
            EXPECT_EQ(HighTable[11].Score, KnownScore(10));
        }
    }
}

// An empty table holds zeros, and 0 does not beat 0, so the rule for equal scores also keeps a
// game without points off an empty table.
TEST_F(TableTest, ZeroScoreOnAnEmptyTableOpensNoEntry) {
    ShowMenu();
    OpenTableWithScore(0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(EntryRow, 0);
    TypeKeys(form, "abc");
    EXPECT_EQ(TableNames(), std::vector<std::string>(10, ""));
}

TEST_F(TableTest, SecondGameOfARunEntersWithAnEmptyName) {
    ShowMenu();
    FillKnownTable();
    // 450 takes row 7, so the old rows 7 to 9 become 8 to 10 and the old row 10 ends in the
    // working row, which is not empty when the next score arrives.
    OpenTableWithScore(450);
    TypeKeys(form, "First\r");
    form->endscore();
    ASSERT_EQ(HighTable[11].Name, KnownName(10));
    OpenTableWithScore(2000);
    EXPECT_EQ(EntryRow, 1);
    // The name of the new row must not come from the working row, which still held the known name
    // of row 10.
    EXPECT_EQ(HighTable[1].Name, "");
    EXPECT_EQ(HighTable[8].Name, "First");
    // After the first game row 10 held the known row 9, so that is the one the second game pushes
    // out.
    EXPECT_EQ(HighTable[11].Name, KnownName(9));
}

TEST_F(TableTest, FirstScoreOnAnEmptyTableTakesRowOne) {
    ShowMenu();
    OpenTableWithScore(10);
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(HighTable[1].Score, 10);
    EXPECT_EQ(HighTable[2].Score, 0);
}

// With no entry open, none of the keys may reach the table: letters would add to a name, Backspace
// would shorten one and Enter would end an entry. 100 ties with row 10 and 99 falls below it.
TEST_F(TableTest, ScoreWithoutAPlaceIgnoresTyping) {
    ShowMenu();
    for (int score : {100, 99}) {
        FillKnownTable();
        OpenTableWithScore(score);
        TypeKeys(form, "xyz\b\r");
        EXPECT_EQ(TableNames(), KnownNames());
        EXPECT_EQ(TableScores(), KnownScores());
    }
}

TEST_F(TableTest, NameEntryRules) {
    ShowMenu();
    struct Case { const char* label; std::string keys; std::string name; bool stillOpen; };
    // 26 letters and 5 digits, one character more than a name can hold.
    const std::string thirtyOne = "abcdefghijklmnopqrstuvwxyz01234";
    const Case cases[] = {
        {"31 characters keep the first 30", thirtyOne, thirtyOne.substr(0, 30), true},
        {"Backspace on an empty name", "\b\b", "", true},
        {"Backspace removes the last character", "ab\bc", "ac", true},
        {"Escape changes nothing", "ab\x1b", "ab", true},
        {"Enter closes the entry", "ab\rcd\b", "ab", false},
        {"control and 8-bit characters are accepted", std::string("a\x01\xC0\xFF", 4),
         std::string("a\x01\xC0\xFF", 4), true},
        {"room again after Backspace", thirtyOne.substr(0, 30) + "\bZ!", thirtyOne.substr(0, 29) + "Z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FillKnownTable();
        OpenTableWithScore(650);
        ASSERT_EQ(EntryRow, 5);
        TypeKeys(form, c.keys);
        EXPECT_EQ(HighTable[5].Name, c.name);
        // Score doubles as the open flag: Enter sets it to 0, while Backspace, Escape and a full
        // name leave it at 650.
        EXPECT_EQ(Score != 0, c.stillOpen);
        // No other row is touched.
        EXPECT_EQ(HighTable[4].Name, KnownName(4));
        EXPECT_EQ(HighTable[6].Name, KnownName(5));
    }
}

TEST_F(TableTest, TypingOnAnotherScreenChangesNoName) {
    ShowMenu();
    FillKnownTable();
    OpenTableWithScore(650);
    // Changing the mode directly leaves Score at 650 and the entry open, so what keeps the keys
    // out here is the screen and not a closed entry.
    ScreenMode = ScreenMenu;
    TypeKeys(form, "abc");
    EXPECT_EQ(HighTable[5].Name, "");
    EXPECT_EQ(Score, 650);
}

TEST_F(TableTest, LeavingWithOkWithoutEnterKeepsTheNameAndClosesTheEntry) {
    ShowMenu();
    FillKnownTable();
    OpenTableWithScore(650);
    TypeKeys(form, "Kim");
    form->endscore();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(HighTable[5].Name, "Kim");
    EXPECT_EQ(ScreenMode, ScreenMenu);

    // Opened again from the menu: the same table, no row marked.
    const auto names = TableNames();
    const auto scores = TableScores();
    // Score is 0 by now, so this opens the table as the menu does, without a new score.
    OpenTableWithScore(Score);
    EXPECT_EQ(TableNames(), names);
    EXPECT_EQ(TableScores(), scores);
    EXPECT_EQ(Score, 0);
    // The area stops at y 300 because the credit lines further down have yellow of their own.
    EXPECT_EQ(CountPixels(form, Rect(0, 0, 640, 300), 255, 255, 0), 0);
}

// Drawn pixels. 16-bit mode maps every named colour to its own pixel value.
class TablePixelsTest : public ScoresTest,
                        public ::testing::WithParamInterface<int> {};

TEST_P(TablePixelsTest, YellowEdgeMarksTheEntryRowOnlyWhileTheEntryIsOpen) {
    ShowMenu(GetParam());
    // If yellow shared a pixel value with blue or white, counting it would also count the other
    // text layers and the checks below would mean nothing.
    ASSERT_NE(form->DirectDraw->MapColor(255, 255, 0), form->DirectDraw->MapColor(0, 0, 255));
    ASSERT_NE(form->DirectDraw->MapColor(255, 255, 0), form->DirectDraw->MapColor(255, 255, 255));
    FillKnownTable();
    OpenTableWithScore(850);
    ASSERT_EQ(EntryRow, 3);

    // Counting in the band of one row tells which row has the edge. Rows 2 and 4 are checked
    // because an edge drawn too far would reach them first.
    auto yellowInRow = [&](int row) { return CountPixels(form, RowBand(row), 255, 255, 0); };
    EXPECT_GT(yellowInRow(3), 0);
    for (int row : {1, 2, 4, 10}) EXPECT_EQ(yellowInRow(row), 0) << "row " << row;
    // Every row has its three layers.
    for (int row = 1; row <= 10; ++row) {
        EXPECT_GT(CountPixels(form, RowBand(row), 255, 255, 255), 0) << "white, row " << row;
        EXPECT_GT(CountPixels(form, RowBand(row), 155, 0, 0), 0) << "red, row " << row;
        EXPECT_GT(CountPixels(form, RowBand(row), 0, 0, 255), 0) << "blue, row " << row;
    }

    TypeKeys(form, "Li");
    EXPECT_GT(yellowInRow(3), 0);                // still open after a character

    TypeKeys(form, "\r");                        // the redraw after Enter has no yellow edge
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(yellowInRow(row), 0) << "row " << row;
    // The credits are yellow whatever the entry.
    EXPECT_GT(CountPixels(form, Rect(285, 425, 640, 480), 255, 255, 0), 0);
    // Each drawing must return the device context it took from the surface.
    EXPECT_FALSE(form->StatsSurface->DCOut());
}

INSTANTIATE_TEST_SUITE_P(Depths, TablePixelsTest, ::testing::Values(16, 8));

TEST_F(TableTest, TypedNameAppearsOnTheTable) {
    ShowMenu(16);
    FillKnownTable();
    OpenTableWithScore(850);
    const int whiteBefore = CountPixels(form, RowBand(3), 255, 255, 255);
    TypeKeys(form, "WWWW");
    // Four wide letters add white pixels to the row, and after four Backspaces the count must be
    // exactly the old one, which shows that the redraw wipes the old letters instead of drawing
    // over them.
    EXPECT_GT(CountPixels(form, RowBand(3), 255, 255, 255), whiteBefore);
    TypeKeys(form, "\b\b\b\b");
    EXPECT_EQ(CountPixels(form, RowBand(3), 255, 255, 255), whiteBefore);
}

TEST_F(TableTest, OkButtonShrinksUnderThePointerAndTouchesNothingElse) {
    ShowMenu(16);
    FillKnownTable();
    // The pointer starts in the corner, outside the button, so the first count is that of the
    // large button.
    MouseX = MouseY = 0;
    OpenTableWithScore(850);
    const TRect okArea = Rect(270, 300, 400, 400);
    auto green = [&] { return CountPixels(form, okArea, 0, 128, 0); };
    const int large = green();
    ASSERT_GT(large, 0);

    std::vector<uint32_t> outside;
    // The area is half open, like the rectangle above: x 270 to 399 and y 300 to 399. The other
    // 307200 - 13000 = 294200 pixels are kept for the comparison at the end.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (y < 300 || y >= 400 || x < 270 || x >= 400) outside.push_back(form->StatsSurface->PixelAt(x, y));

    MouseX = 300;
    MouseY = 350;
    form->DrawOkButton();
    const int small = green();
    EXPECT_GT(small, 0);
    EXPECT_LT(small, large);
    EXPECT_FALSE(form->StatsSurface->DCOut());

    MouseX = 400;                                // on the border: outside the zone
    form->DrawOkButton();
    EXPECT_EQ(green(), large);

    std::vector<uint32_t> after;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (y < 300 || y >= 400 || x < 270 || x >= 400) after.push_back(form->StatsSurface->PixelAt(x, y));
    // Compared after both sizes have been drawn, so a stray pixel from either of them shows up
    // here.
    EXPECT_EQ(after, outside);
}

TEST_F(TableTest, TableIsKeyedBlackAroundTheText) {
    ShowMenu(16);
    // A white pixel left from before must be wiped to 0 when the table is drawn, even far from the
    // text.
    form->StatsSurface->SetPixel(5, 5, form->DirectDraw->MapColor(255, 255, 255));
    OpenTableWithScore(0);
    EXPECT_EQ(form->StatsSurface->PixelAt(5, 5), 0u);
    EXPECT_EQ(form->StatsSurface->PixelAt(639, 479), 0u);
}

TEST_F(TableTest, CanvasIsGivenBackWhenDrawingFails) {
    ShowMenu();
    // The failure is armed for one GetDC call, so DrawTable throws here and the second drawing
    // below gets its context.
    IDirectDraw::FailNext(IDirectDraw::Call::GetDC, DDERR_CANTCREATEDC);
    EXPECT_THROW(form->DrawTable(), EInvalidOperation);
    EXPECT_FALSE(form->StatsSurface->DCOut());
    EXPECT_EQ(form->StatsCanvas->BorrowedDC(), nullptr);
    // The next drawing borrows again and works.
    form->DrawTable();
    EXPECT_FALSE(form->StatsSurface->DCOut());
    EXPECT_GT(CountPixels(form, Rect(285, 425, 640, 480), 255, 255, 0), 0);
}

// The two credit lines are drawn yellow, then blue twice a pixel lower and further right, so
// what the player reads is the blue: on the real table picture every blue pixel of them must
// stand out from the ground beneath it as well as dark text on a light page does (a contrast
// ratio of at least 4.5 to 1), in either colour mode.
double RelativeLuminance(uint32_t rgb) {
    // Turns an 8-bit sRGB channel into linear light: a straight line near black and a power curve
    // above it.
    auto linear = [](int v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The shift binds tighter than &, so each term picks out one byte. Pure blue gives 0.0722,
    // pure white 1.
    return 0.2126 * linear(int(rgb >> 16 & 255)) + 0.7152 * linear(int(rgb >> 8 & 255)) + 0.0722 * linear(int(rgb & 255));
}

// The order of the arguments does not matter. Blue on white gives 1.05 / 0.1222, about 8.6. Blue
// on black gives 0.1222 / 0.05, about 2.4, so only a light ground can reach 4.5.
double Contrast(uint32_t a, uint32_t b) {
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class CreditLinesTest : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CreditLinesTest, TheCreditLinesStandOutFromTheTablePicture) {
    UseGeneratedData();
    TForm1* form = ShowGame(GetParam());
    Frames(1);
    // With no score there is no entry row, and the table opens as it does from the menu.
    Score = 0;
    form->HighScores();
    Frames(12);   // the reveal is over
    ASSERT_EQ(ScreenMode, ScreenTable);
    std::vector<uint32_t> screen(640 * 480), ground(640 * 480);
    ConvertToXrgb(*form->PrimarySurface, form->DirectDraw->PrimaryPalette(), screen.data(), 640);
    // ScoreSurface serves as the picture without the text, so the same index gives the ground
    // under a blue pixel. Both are converted to the same format, which lets one comparison serve 8
    // and 16 bits.
    ConvertToXrgb(*form->ScoreSurface, form->DirectDraw->PrimaryPalette(), ground.data(), 640);
    const uint32_t blue = 0x0000ff, yellow = 0xffff00;
    // Each band is 18 rows high, 430 to 447 and 450 to 467, so no pixel is counted for both lines.
    for (int line : {430, 450}) {
        SCOPED_TRACE("line at y " + std::to_string(line));
        int bluePixels = 0, yellowPixels = 0, poor = 0;
        // Starts above 21, the highest ratio there can be, so the first blue pixel replaces it.
        double worst = 100;
        for (int y = line; y < line + 18; ++y)
            for (int x = 286; x < 640; ++x) {
                uint32_t shown = screen[size_t(y) * 640 + x];
                yellowPixels += shown == yellow;
                if (shown != blue) continue;
                ++bluePixels;
                double c = Contrast(blue, ground[size_t(y) * 640 + x]);
                worst = std::min(worst, c);
                poor += c < 4.5;
            }
        // Without these minimum counts a line that was not drawn at all would pass, since it has
        // no poor pixels either.
        EXPECT_GT(bluePixels, 150) << "the line is drawn";
        EXPECT_GT(yellowPixels, 30) << "with its yellow edge";
        EXPECT_EQ(poor, 0) << "blue pixels on too dark a ground; the worst contrast is " << worst;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CreditLinesTest, ::testing::Values(8, 16));

}  // namespace
