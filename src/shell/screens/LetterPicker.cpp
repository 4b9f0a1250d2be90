#include "shell/screens/LetterPicker.h"

#include <functional>

#include "display/Unit1.h"
#include "gfx/DDCanvas.h"
#include "platform/Bindings.h"
#include "platform/Platform.h"
#include "platform/Charset.h"
#include "world/GameState.h"

namespace {
constexpr char Backspace = 8;
constexpr char Enter = 13;
constexpr int GridLeft = 40;
constexpr int GridTop = 255;     // between the tenth row and the "ok" button
constexpr int CellWidth = 17;
constexpr int CellHeight = 14;
constexpr int FontSize = 8;
constexpr unsigned char CyrillicA = 0xC0;   // А..Я in Windows-1251
constexpr unsigned char CyrillicYo = 0xA8;  // Ё
constexpr int CyrillicLetters = 32;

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

void LetterPicker::Draw(TCanvas& canvas) const {
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clBlack;
    canvas.FillRect(Rect(0, GridTop, 640, GridTop + CellHeight * int(rows_.size())));
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Size = FontSize;
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            const bool chosen = int(r) == row_ && int(c) == column_;
            canvas.Font.Color = chosen ? clYellow : clWhite;
            const char ch = rows_[r][c];
            // The space is shown by a mark of its own.
            const std::string text = ch == ' ' ? "_" : Cp1251ToUtf8(std::string(1, ch));
            canvas.TextOut(GridLeft + int(c) * CellWidth, GridTop + int(r) * CellHeight, text);
        }
}

LetterPicker& TheLetterPicker() { return picker; }
bool LetterPickerShown() { return shown; }

namespace {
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
    if (game.StatsCanvas && CurrentGameScreen() == GameScreen::NameEntry) {
        picker.Draw(*game.StatsCanvas);
        game.StatsCanvas->ReleaseHandle();
    }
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
}
