// The level set being edited: its levels as grids of characters (a brick character of the
// legend and a bonus character per cell), every change undoable back to when it was opened,
// the level checks run on it at once, and a save that keeps the previous file as ".bak".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "levels/LevelSet.h"

namespace editor {

struct Cell {
    char brick = '.';   // '.' for an empty cell
    char bonus = '.';   // '.' for no drop
    bool operator==(const Cell&) const = default;
};

struct EditedLevel {
    std::string title;
    int picture = 1, music = 1;
    std::array<std::array<Cell, lv::kGridCols>, lv::kGridRows> cells{};   // [row][column]
    bool operator==(const EditedLevel&) const = default;
};

struct SetContents {
    std::string name, author;
    std::vector<EditedLevel> levels;
    bool operator==(const SetContents&) const = default;
};

// A fault of the checks, on a level and a cell (column -1 for the level as a whole).
struct CellFault {
    int level = 0, column = -1, row = -1;
    std::string what;
    bool ofTheSet = false;   // the set's own (no name), not its level's
};

class EditedSet {
public:
    // A new set of one empty level.
    EditedSet();
    explicit EditedSet(SetContents contents);
    // The set of a set file's text; std::runtime_error with the first fault of the text when it
    // cannot be read as a set (the checks' faults do not stop it: they are shown while editing).
    static EditedSet FromText(const std::string& text, const std::string& file);

    const SetContents& Contents() const { return now_; }
    const EditedLevel& Level() const { return now_.levels[size_t(current_)]; }
    int Current() const { return current_; }
    void Select(int level);

    // Every change is one step of undo. A stroke (a drag of the mouse) groups the cells it
    // places into one step.
    void BeginStroke();
    void EndStroke();
    void Place(int column, int row, char brick);   // a brick of the legend, its drop kept
    void PlaceDrop(int column, int row, char bonus);   // on a brick only
    void Clear(int column, int row);
    void SetPicture(int picture);
    void SetMusic(int music);
    void SetName(const std::string& name);
    void SetAuthor(const std::string& author);
    void SetTitle(const std::string& title);
    bool AddLevel();        // an empty level after the current one; false with 13 already
    bool RemoveLevel();     // the current one; false when it is the only one
    bool MoveLevel(int by); // the current one, by places; false at an end
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    bool Modified() const { return now_ != saved_; }
    std::vector<CellFault> Faults() const;     // of every level, the current first
    std::string Text() const;                  // the set file's text

    // Writes the set atomically (temporary file, fsync, rename, fsync of the folder), the
    // previous file first kept as `path` + ".bak". False with `error` set when it failed; the
    // file is then as it was.
    bool Save(const std::string& path, std::string& error);

private:
    void Change();   // before a change: the state goes on the undo stack
    SetContents now_, saved_;
    int current_ = 0;
    bool inStroke_ = false, strokeChanged_ = false;
    struct Step {
        SetContents contents;
        int current;
    };
    std::vector<Step> undo_, redo_;
    bool StepBack(std::vector<Step>& from, std::vector<Step>& to);
};

// The palette: every brick character of the legend and every drop, with a name.
struct PaletteEntry {
    char character;
    bool drop;          // a bonus character, else a brick
    std::string name;   // the legend's picture name, or "drop N"
};
std::vector<PaletteEntry> Palette();

}  // namespace editor
