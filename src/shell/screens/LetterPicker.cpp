#include "shell/screens/LetterPicker.h"

#include <functional>

#include "display/Unit1.h"
#include "gfx/DDCanvas.h"
#include "platform/Bindings.h"
#include "platform/Platform.h"
#include "platform/Charset.h"
#include "lang/Language.h"
#include "world/GameState.h"

namespace {
constexpr char Backspace = 8;
constexpr char Enter = 13;
constexpr unsigned char CyrillicA = 0xC0;   // А..Я in Windows-1251
constexpr unsigned char CyrillicYo = 0xA8;  // Ё
constexpr int CyrillicLetters = 32;
constexpr int WidestRow = CyrillicLetters + 1;   // with Ё
// Between the table's tenth row, whose letters end at y 245, and the zone of its "ok" button,
// which the table blanks on every move of the pointer (x 270 to 400, from y 300 down): the two
// long rows end above it, the digits' row and the line of buttons pass left of it.
constexpr int GridTop = 249;
constexpr int CellWidth = 18;
constexpr int CellHeight = 21;
constexpr int GridLeft = (640 - WidestRow * CellWidth) / 2;
constexpr int GridRows = 3;
constexpr int GridBottom = GridTop + GridRows * CellHeight;
const char* const PickerFont = "Arial";
constexpr int FontSize = 12;
constexpr int LetterDrop = 1;   // a letter's line below its cell's top: Ё's dots and Щ's tail stay inside the frame
// The buttons' line under the grid, left of the "ok" button.
constexpr int HintTop = GridBottom + 2;
constexpr int HintFontSize = 8;
constexpr int HintRight = 268;
constexpr int HintHeight = 14;
const TextKey HintText{"table.picker", "A — буква, B — стереть, Start — готово"};

std::string Range(char first, char last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += char(c);
    return s;
}

LetterPicker picker;
bool shown = false;
}  // namespace

LetterPicker::LetterPicker() {
    rows_.push_back(Range('A', 'Z') + " ");
    std::string cyrillic;
    for (int i = 0; i < CyrillicLetters; ++i) {
        cyrillic += char(CyrillicA + i);
        if (i == 5) cyrillic += char(CyrillicYo);   // after Е
    }
    rows_.push_back(cyrillic);
    rows_.push_back(Range('0', '9'));
}

void LetterPicker::Reset() { row_ = column_ = 0; }

void LetterPicker::Move(int dx, int dy) {
    const int rows = int(rows_.size());
    row_ = (row_ + dy + rows) % rows;
    const int width = int(rows_[size_t(row_)].size());
    column_ = dy != 0 ? std::min(column_, width - 1) : (column_ + dx + width) % width;
}

TRect LetterPicker::CellRect(int row, int column) const {
    const int left = GridLeft + column * CellWidth, top = GridTop + row * CellHeight;
    return Rect(left, top, left + CellWidth, top + CellHeight);
}

namespace {
void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = color;
    canvas.FillRect(r);
}

// A one-pixel frame on the edges of `r`.
void Frame(TCanvas& canvas, const TRect& r, TColor color) {
    Fill(canvas, Rect(r.Left, r.Top, r.Right, r.Top + 1), color);
    Fill(canvas, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), color);
    Fill(canvas, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), color);
    Fill(canvas, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), color);
}

// The space is shown by a mark of its own.
std::string Shown(char c) { return c == ' ' ? "_" : Cp1251ToUtf8(std::string(1, c)); }
}  // namespace

void LetterPicker::Draw(TCanvas& canvas) const {
    Fill(canvas, Rect(0, GridTop, 640, GridBottom), clBlack);
    Fill(canvas, Rect(0, HintTop, HintRight, HintTop + HintHeight), clBlack);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Name = PickerFont;
    canvas.Font.Size = FontSize;
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            const bool chosen = int(r) == row_ && int(c) == column_;
            const TRect cell = CellRect(int(r), int(c));
            const std::string text = Shown(rows_[r][c]);
            canvas.Font.Color = chosen ? clYellow : clWhite;
            canvas.TextOut(cell.Left + (CellWidth - canvas.TextWidth(text)) / 2, cell.Top + LetterDrop, text);
        }
    Frame(canvas, CellRect(row_, column_), clYellow);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Size = HintFontSize;
    canvas.Font.Color = clWhite;
    canvas.TextOut(GridLeft, HintTop, PlayerText(HintText));
}

LetterPicker& TheLetterPicker() { return picker; }
bool LetterPickerShown() { return shown; }

namespace {
// Over the table, which every typed character draws anew.
void Redraw(TForm1& game) {
    if (!shown || !game.StatsCanvas || CurrentGameScreen() != GameScreen::NameEntry) return;
    picker.Draw(*game.StatsCanvas);
    game.StatsCanvas->ReleaseHandle();
}

// What a controller's button does on the name entry: a move, or the character it types.
bool PickerKey(int button, TForm1& game) {
    char typed = 0;
    switch (PadButton(button)) {
        case PadButton::Left: picker.Move(-1, 0); break;
        case PadButton::Right: picker.Move(+1, 0); break;
        case PadButton::Up: picker.Move(0, -1); break;
        case PadButton::Down: picker.Move(0, +1); break;
        case PadButton::A: typed = picker.Chosen(); break;
        case PadButton::B: typed = Backspace; break;
        case PadButton::Start: typed = Enter; break;
        default: return false;
    }
    shown = true;
    if (typed != 0 && game.OnKeyPress) game.OnKeyPress(typed);
    else Redraw(game);
    return true;
}
}  // namespace

void HookLetterPicker(TForm1& game) {
    picker.Reset();
    shown = false;
    std::function<void(uint16_t&, TShiftState)> keyDown = game.OnKeyDown;
    game.OnKeyDown = [&game, keyDown](uint16_t& key, TShiftState shift) {
        const int button = ButtonOfPadKey(key);
        if (button != NoButton && CurrentGameScreen() == GameScreen::NameEntry && PickerKey(button, game)) return;
        if (keyDown) keyDown(key, shift);
    };
    std::function<void(char&)> keyPress = game.OnKeyPress;
    game.OnKeyPress = [&game, keyPress](char& key) {
        if (keyPress) keyPress(key);
        Redraw(game);
    };
}
