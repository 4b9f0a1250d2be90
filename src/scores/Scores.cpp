// The high-score table screen: inserting the score of a finished game, drawing the table on
// StatsSurface, the name entry and the "ok" button.
#include <string>
#include <utility>

#include "display/Unit1.h"
#include "platform/Charset.h"
#include "lang/Language.h"
#include "world/Difficulty.h"
#include "world/GameState.h"

namespace {

constexpr int TableRows = 10;
constexpr int WorkingRow = 11;          // the score being inserted; never drawn or saved
constexpr int MaxTypedName = 30;

constexpr char KeyBackspace = 8;
constexpr char KeyEnter = 13;
constexpr char KeyEscape = 27;

const char* const TableFont = "Arial";
constexpr int RowFontSize = 9;
constexpr int FirstRowY = 50;
constexpr int RowPitch = 20;
constexpr int NumberX = 60;
constexpr int NameX = 80;
constexpr int ScoreX = 595;
constexpr int LeaderDots = 103;
constexpr TColor EdgeRed = RGBColor(155, 0, 0);

const TRect WholeSurface = Rect(0, 0, 640, 480);
const TRect OkZone = Rect(270, 300, 400, 400);   // open bounds, tested against the pointer
constexpr int OkFontSize = 50;
constexpr int OkFontSizeHovered = 45;

const char* const CreditLine1 = "Спасибо, что играли!";
const char* const CreditLine2 = "Ещё одна игра — и рекорд ваш!";
constexpr int CreditFontSize = 8;
constexpr int CreditX = 290;
constexpr int CreditY = 430;
constexpr int CreditLineGap = 20;

// The canvas must give its device context back before the surface is blitted, whatever
// happened while drawing.
struct ReleaseWhenDone {
    TDDCanvas& canvas;
    ~ReleaseWhenDone() { canvas.ReleaseHandle(); }
};

// The row being typed into shows a yellow edge.
bool RowMarked(int row) { return row == EntryRow && Score > 0; }

bool EntryRowValid() { return EntryRow >= 1 && EntryRow <= TableRows; }

bool PointerOnOk() {
    return MouseX > OkZone.Left && MouseX < OkZone.Right && MouseY > OkZone.Top && MouseY < OkZone.Bottom;
}

void ExchangeRows(int a, int b) {
    std::swap(HighTable[a], HighTable[b]);
}

// Blacks out `rect` (black is the surface's transparent colour), then readies the canvas for
// text without a background.
void BlankArea(TCanvas& canvas, const TRect& rect) {
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clBlack;
    canvas.FillRect(rect);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Name = TableFont;
}

// One layer of a row: its number, its score and its name, shifted by `offset` to the lower
// right. Three layers, each one pixel further, give the rows their raised look.
void DrawRowLayer(TCanvas& canvas, int row, int offset, TColor color) {
    const int y = FirstRowY + RowPitch * (row - 1) + offset;
    canvas.Font.Color = color;
    canvas.TextOut(NumberX + offset, y, std::to_string(row));
    canvas.TextOut(ScoreX + offset, y, std::to_string(HighTable[row].Score));
    canvas.TextOut(NameX + offset, y, Cp1251ToUtf8(HighTable[row].Name));
}

void DrawRow(TCanvas& canvas, int row) {
    canvas.Font.Color = clBlue;
    canvas.TextOut(NameX, FirstRowY + RowPitch * (row - 1), std::string(LeaderDots, '.'));
    DrawRowLayer(canvas, row, 0, RowMarked(row) ? clYellow : clBlue);
    DrawRowLayer(canvas, row, 1, EdgeRed);
    DrawRowLayer(canvas, row, 2, clWhite);
}

// The button shrinks while the pointer is over it.
void DrawOkText(TCanvas& canvas) {
    canvas.Font.Size = PointerOnOk() ? OkFontSizeHovered : OkFontSize;
    canvas.Font.Color = clGreen;
    canvas.TextOut(OkZone.Left, OkZone.Top, "ok");
}

void DrawCreditLayer(TCanvas& canvas, int offset, TColor color) {
    canvas.Font.Color = color;
    canvas.TextOut(CreditX + offset, CreditY + offset, PlayerText("table.credit1", CreditLine1));
    canvas.TextOut(CreditX + offset, CreditY + CreditLineGap + offset, PlayerText("table.credit2", CreditLine2));
}

void DrawCredits(TCanvas& canvas) {
    canvas.Font.Size = CreditFontSize;
    DrawCreditLayer(canvas, 0, clYellow);
    DrawCreditLayer(canvas, 1, clBlue);
    DrawCreditLayer(canvas, 2, clBlue);
}

// Above the rows, the difficulty the table belongs to; Normal's table, the game's own, names none.
void DrawTableDifficulty(TCanvas& canvas) {
    constexpr int DifficultyY = 22;
    if (TableDifficulty == Difficulty::Normal) return;
    canvas.Font.Size = RowFontSize;
    canvas.Font.Color = clYellow;
    canvas.TextOut(NumberX, DifficultyY,
                   PlayerText("table.difficulty", "Сложность") + ": " + PlayerText(RulesOf(TableDifficulty).Label));
}

}  // namespace

// Opens the table screen, with the score of the game just ended in its place.
void TForm1::HighScores() {
    ChooseTable();
    ReadRecordsIfUnread();
    PrimarySurface->SetPalette(ScorePalette);
    ReloadSurfaces(true);

    // The new score rises above every strictly smaller one: of two equal scores the older
    // stands higher. The former row 10 falls into the working row and out of the table.
    HighTable[WorkingRow].Score = Score;
    int i = WorkingRow;
    while (i > 1 && HighTable[i - 1].Score < HighTable[i].Score) {
        ExchangeRows(i - 1, i);
        --i;
        EntryRow = i;
    }
    HighTable[i].Name.clear();
    if (i == WorkingRow) Score = 0;   // no place earned: no row is marked, no entry opens

    DrawTable();
    ScreenMode = ScreenTable;
}

// The whole table on StatsSurface; black is its transparent colour.
void TForm1::DrawTable() {
    if (!StatsCanvas) return;
    ReleaseWhenDone release{*StatsCanvas};
    TDDCanvas& canvas = *StatsCanvas;
    BlankArea(canvas, WholeSurface);
    canvas.Font.Size = RowFontSize;
    for (int row = 1; row <= TableRows; ++row) DrawRow(canvas, row);
    DrawOkText(canvas);
    DrawCredits(canvas);
    DrawTableDifficulty(canvas);
}

// Only the button, after a pointer move on the table screen.
void TForm1::DrawOkButton() {
    if (!StatsCanvas) return;
    ReleaseWhenDone release{*StatsCanvas};
    BlankArea(*StatsCanvas, OkZone);
    DrawOkText(*StatsCanvas);
}

// Name entry. Key is a Windows-1251 character; the table is redrawn after every key.
void TForm1::FormKeyPress(char& Key) {
    if (ScreenMode == ScreenTable && Score != 0 && EntryRowValid()) {
        std::string& name = HighTable[EntryRow].Name;
        if (Key == KeyEnter) Score = 0;
        if (Key == KeyBackspace && !name.empty()) name.pop_back();
        if (Key != KeyBackspace && Key != KeyEnter && Key != KeyEscape && int(name.size()) < MaxTypedName)
            name.push_back(Key);
    }
    DrawTable();
}
