// The level set being edited: its levels as grids of characters (a brick character of the
// legend and a bonus character per cell), the last changes undoable (kUndoSteps of them), the
// level checks run on it at once, and a save that keeps the previous file as ".bak".
//
// What the editor writes, it and the game read back as the same set. A set read from a file keeps
// the file's lines: a level that did not change is written back as it was, comments and all; in
// one that changed only the lines of what changed are written anew.
#pragma once
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "levels/LevelSet.h"

namespace editor {

struct Cell {
    char brick = '.';   // '.' for an empty cell
    char bonus = '.';   // '.' for no drop
    bool operator==(const Cell&) const = default;
};

// How many changes can be undone: the oldest step goes when a newer one comes (a step holds the
// whole set, about 9 KB, so the history stays under about 9 MB).
constexpr size_t kUndoSteps = 1000;

using Grid = std::array<std::array<Cell, lv::kGridCols>, lv::kGridRows>;   // [row][column]
struct LevelLines;
struct HeadLines;

struct EditedLevel {
    std::string title;
    int picture = 1, music = 1;
    Grid cells{};
    // The lines the level was read from; none for a level made in the editor.
    std::shared_ptr<const LevelLines> read;
    bool operator==(const EditedLevel& o) const {   // the level, wherever it was read from
        return title == o.title && picture == o.picture && music == o.music && cells == o.cells;
    }
};

struct SetContents {
    std::string name, author;
    std::vector<EditedLevel> levels;
    std::shared_ptr<const HeadLines> read;   // the lines before the first level, when read
    bool operator==(const SetContents& o) const { return name == o.name && author == o.author && levels == o.levels; }
};

// A level's lines as its file had them, and the level they gave.
struct LevelLines {
    EditedLevel level;
    std::string header;                     // its "level" line
    std::vector<std::string> beforeGrid;    // picture, music, comments and blank lines
    std::string gridLine;
    std::vector<std::string> rows;          // after "grid", blank lines too
};
struct HeadLines {
    std::string name, author;
    std::vector<std::string> lines;
};

// A fault of the checks, on a level and a cell (column -1 for the level as a whole).
struct CellFault {
    int level = 0, column = -1, row = -1;
    std::string what;        // as the level checks say it
    bool ofTheSet = false;   // the set's own (no name), not its level's
    std::string said;        // what the player reads, in the language in force (lang/SetFaultTexts.h)
};

class EditedSet {
public:
    // A new set of one empty level.
    EditedSet();
    explicit EditedSet(SetContents contents);
    // The set of a set file's text; std::runtime_error with the first fault of the text when it
    // cannot be read as a set (the checks' faults do not stop it: they are shown while editing).
    static EditedSet FromText(const std::string& text, const std::string& file);
    // As much of a set as a text that FromText refused holds: the name and author lines, the
    // levels that read, and of the others what their lines give cell by cell. Lines that are not
    // the set's are kept as comments. The set counts as not read whole (see Save).
    static EditedSet FromTextPartly(const std::string& text, const std::string& file);
    // A new set, written with its file's name ("castles" for ".../castles.levels") until the
    // player names it.
    static EditedSet NewFor(const std::string& file);
    // The name a set file's name gives.
    static std::string NameOfFile(const std::string& file);
    // This set's contents counted as changes to `file`'s (a recovery copy over its file).
    void ComparedWith(const EditedSet& file) {
        saved_ = file.saved_;
        readWhole_ = file.readWhole_;
    }
    bool ReadWhole() const { return readWhole_; }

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
    // The set file's text. A set with no name is written with its file's name (the one it was
    // read from or last saved to), so what is written always reads back.
    std::string Text() const;
    const std::string& NameWritten() const { return now_.name.empty() ? fileName_ : now_.name; }

    // Writes the set atomically (temporary file, fsync, rename, fsync of the folder), the
    // previous file first kept as `path` + ".bak". A set not read whole keeps the file it was
    // read from as the ".bak": later saves do not replace it. False with `error` set when it
    // failed; the file is then as it was.
    bool Save(const std::string& path, std::string& error);
    // The text written beside the file when the program is ended with unsaved work.
    static std::string RecoveryPath(const std::string& path) { return path + ".autosave"; }

private:
    void Change();   // before a change: the state goes on the undo stack
    SetContents now_, saved_;
    int current_ = 0;
    bool inStroke_ = false, strokeChanged_ = false;
    std::string fileName_ = "unnamed";   // the name written when the set has none
    bool readWhole_ = true;
    bool backupHeld_ = false;            // the ".bak" holds the file not read whole
    struct Step {
        SetContents contents;
        int current;
    };
    std::deque<Step> undo_, redo_;
    bool StepBack(std::deque<Step>& from, std::deque<Step>& to);
};

// The palette: every brick character of the legend and every drop, with a name.
struct PaletteEntry {
    char character;
    bool drop;          // a bonus character, else a brick
    std::string name;   // the legend's picture name, or "drop N"
};
std::vector<PaletteEntry> Palette();

// What the player reads of a brick or a drop, in the language in force: a brick's colour or
// material ("красный", "red"), a drop's letter and what it does as the help screen says it
// ("L  ракетка длиннее"), the random drop's own words.
std::string PlayerNameOf(const PaletteEntry& entry);

}  // namespace editor
