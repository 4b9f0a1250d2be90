// A name typed with a controller on the high-score table: a grid of the Latin and the Cyrillic
// capitals, the digits and the space under the table, the chosen letter framed, and a line naming
// the buttons. The d-pad or the stick moves the choice (held, it repeats: the controller mapping
// posts the d-pad's key codes again), A types the chosen letter, B rubs one out, Start ends the
// entry; each reaches the game's own name entry as the character a keyboard would type
// (Windows-1251), so the name is stored exactly as a typed one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class TForm1;
class TCanvas;

class LetterPicker {
public:
    LetterPicker();
    // The grid's rows, each a string of Windows-1251 characters.
    const std::vector<std::string>& Rows() const { return rows_; }
    int Row() const { return row_; }
    int Column() const { return column_; }
    char Chosen() const { return rows_[size_t(row_)][size_t(column_)]; }
    // Round the ends of a row; Up and Down keep the column where the next row has one.
    void Move(int dx, int dy);
    // Draws the grid under the table's rows, the choice in yellow in a yellow frame (its cell's
    // edges), and the buttons' line under it.
    void Draw(TCanvas& canvas) const;
    // Where a letter's cell lies on the table's surface.
    TRect CellRect(int row, int column) const;
    void Reset();

private:
    std::vector<std::string> rows_;
    int row_ = 0;
    int column_ = 0;
};

// The table's name entry takes the controller's key codes (see platform/Bindings.h): wraps the
// game form's key handler. The grid is drawn once the player pressed a controller button there.
void HookLetterPicker(TForm1& game);
LetterPicker& TheLetterPicker();
bool LetterPickerShown();
