#include "editor/EditedSet.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/TextFiles.h"

namespace editor {

namespace {

constexpr const char* BackupSuffix = ".bak";
constexpr off_t MaxBackupBytes = off_t(lv::kMaxSetFileBytes);

EditedLevel FromLevel(const lv::Level& level, const std::string& title) {
    EditedLevel edited;
    edited.title = title;
    edited.picture = level.entry.Picture;
    edited.music = level.entry.Music;
    for (const lv::BrickRec& b : level.bricks) {
        int column = 0, row = 0;
        if (!lv::GridCellOf(b, column, row)) continue;
        Cell& cell = edited.cells[size_t(row)][size_t(column)];
        cell.brick = lv::LegendCharacterOf(b);
        cell.bonus = lv::BonusChar(b.Bonus);
    }
    return edited;
}

bool InGrid(int column, int row) { return column >= 0 && column < lv::kGridCols && row >= 0 && row < lv::kGridRows; }

// Names and titles stay on their line of the file.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (uint8_t(c) >= 0x20 && c != 0x7f) line += c;
    const size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
    return a == std::string::npos ? "" : line.substr(a, b - a + 1);
}

bool IsBrick(char c) { return c != '.' && lv::BuiltinLegend().count(c) != 0; }

// The text of one level: its header line, picture, music and every row of its grid.
std::string LevelText(const EditedLevel& level) {
    std::string text = "level" + (level.title.empty() ? "" : " " + level.title) + "\n";
    text += "picture " + std::to_string(level.picture) + "\nmusic " + std::to_string(level.music) + "\ngrid\n";
    for (const auto& row : level.cells) {
        std::string bricks, bonuses;
        for (const Cell& c : row) {
            bricks += c.brick;
            bonuses += c.bonus;
        }
        text += bricks + "  " + bonuses + "\n";
    }
    return text;
}

// One level alone as a set file of its own, so its faults come back on its own lines: after the
// name, the header, the picture, the music and "grid", the first row is line 6; a row's bonus
// characters start two blanks after its bricks.
constexpr int FirstRowLine = 6;
constexpr int BonusColumnsFrom = lv::kGridCols + 2;

// The cell of a fault's place in that text; false for a fault of the level as a whole.
bool CellOfPlace(const lv::SourcePlace& at, int& column, int& row) {
    if (at.line < FirstRowLine) return false;
    row = at.line - FirstRowLine;
    column = at.column - 1;
    if (column >= BonusColumnsFrom) column -= BonusColumnsFrom;
    return InGrid(column, row);
}

}  // namespace

EditedSet::EditedSet() : EditedSet(SetContents{"", "", {EditedLevel{}}}) {}

EditedSet::EditedSet(SetContents contents) : now_(std::move(contents)), saved_(now_) {
    if (now_.levels.empty()) now_.levels.push_back(EditedLevel{});
    saved_ = now_;
}

EditedSet EditedSet::FromText(const std::string& text, const std::string& file) {
    const lv::LevelSet set = lv::ParseLevelSet(text, file);
    SetContents contents{set.name, set.author, {}};
    for (size_t i = 0; i < set.levels.size(); ++i) contents.levels.push_back(FromLevel(set.levels[i], set.titles[i]));
    return EditedSet(std::move(contents));
}

void EditedSet::Select(int level) {
    if (level >= 0 && level < int(now_.levels.size())) current_ = level;
}

void EditedSet::Change() {
    if (inStroke_) {
        if (strokeChanged_) return;
        strokeChanged_ = true;
    }
    undo_.push_back({now_, current_});
    redo_.clear();
}

void EditedSet::BeginStroke() {
    inStroke_ = true;
    strokeChanged_ = false;
}

void EditedSet::EndStroke() { inStroke_ = false; }

void EditedSet::Place(int column, int row, char brick) {
    if (!InGrid(column, row) || !IsBrick(brick)) return;
    Cell& cell = now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)];
    if (cell.brick == brick) return;
    Change();
    now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)].brick = brick;
}

void EditedSet::PlaceDrop(int column, int row, char bonus) {
    if (!InGrid(column, row) || lv::BonusCode(bonus) < 0) return;
    const Cell& cell = Level().cells[size_t(row)][size_t(column)];
    if (cell.brick == '.' || cell.bonus == bonus) return;
    Change();
    now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)].bonus = bonus;
}

void EditedSet::Clear(int column, int row) {
    if (!InGrid(column, row) || Level().cells[size_t(row)][size_t(column)] == Cell{}) return;
    Change();
    now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)] = Cell{};
}

void EditedSet::SetPicture(int picture) {
    if (picture < 1 || picture > lv::kLevelPictures || picture == Level().picture) return;
    Change();
    now_.levels[size_t(current_)].picture = picture;
}

void EditedSet::SetMusic(int music) {
    if (music < 1 || music > lv::kMusicPieces || music == Level().music) return;
    Change();
    now_.levels[size_t(current_)].music = music;
}

void EditedSet::SetName(const std::string& text) {
    const std::string name = OneLine(text);
    if (name == now_.name) return;
    Change();
    now_.name = name;
}

void EditedSet::SetAuthor(const std::string& text) {
    const std::string author = OneLine(text);
    if (author == now_.author) return;
    Change();
    now_.author = author;
}

void EditedSet::SetTitle(const std::string& text) {
    const std::string title = OneLine(text);
    if (title == Level().title) return;
    Change();
    now_.levels[size_t(current_)].title = title;
}

bool EditedSet::AddLevel() {
    if (int(now_.levels.size()) >= lv::kMaxSetLevels) return false;
    Change();
    now_.levels.insert(now_.levels.begin() + current_ + 1, EditedLevel{});
    ++current_;
    return true;
}

bool EditedSet::RemoveLevel() {
    if (now_.levels.size() <= 1) return false;
    Change();
    now_.levels.erase(now_.levels.begin() + current_);
    current_ = std::min(current_, int(now_.levels.size()) - 1);
    return true;
}

bool EditedSet::MoveLevel(int by) {
    const int to = current_ + by;
    if (by == 0 || to < 0 || to >= int(now_.levels.size())) return false;
    Change();
    const EditedLevel moved = now_.levels[size_t(current_)];
    now_.levels.erase(now_.levels.begin() + current_);
    now_.levels.insert(now_.levels.begin() + to, moved);
    current_ = to;
    return true;
}

// Undo and redo: the state goes to one stack and comes back from the other.
bool EditedSet::StepBack(std::vector<Step>& from, std::vector<Step>& to) {
    if (from.empty()) return false;
    to.push_back({now_, current_});
    now_ = from.back().contents;
    current_ = from.back().current;
    from.pop_back();
    return true;
}

bool EditedSet::Undo() { return StepBack(undo_, redo_); }

bool EditedSet::Redo() { return StepBack(redo_, undo_); }

std::vector<CellFault> EditedSet::Faults() const {
    std::vector<CellFault> faults;
    const int count = int(now_.levels.size());
    for (int k = 0; k < count; ++k) {
        const int level = (current_ + k) % count;
        const std::string text = "name x\n" + LevelText(now_.levels[size_t(level)]);
        try {
            const lv::LevelSet set = lv::ParseLevelSet(text, "level " + std::to_string(level + 1));
            for (const lv::Fault& f : lv::FindFaults(set.levels[0], lv::kLevelPictures, lv::kMusicPieces)) {
                CellFault fault{level, -1, -1, f.what};
                if (!CellOfPlace(f.place, fault.column, fault.row)) fault.column = fault.row = -1;
                faults.push_back(fault);
            }
        } catch (const std::exception& e) {
            faults.push_back({level, -1, -1, e.what()});   // a cell of no legend character
        }
    }
    if (now_.name.empty()) faults.push_back({current_, -1, -1, "the set has no name", true});
    return faults;
}

std::string EditedSet::Text() const {
    std::string text = "# A Brickfall level set\nname " + now_.name + "\n";
    if (!now_.author.empty()) text += "author " + now_.author + "\n";
    for (const EditedLevel& level : now_.levels) text += "\n" + LevelText(level);
    return text;
}

bool EditedSet::Save(const std::string& path, std::string& error) {
    std::string previous;
    bool exists = false;
    if (!ReadTextFile(path, MaxBackupBytes, previous, exists, error)) return false;
    if (exists && !WriteTextFileAtomically(path + BackupSuffix, previous, error)) return false;
    if (!WriteTextFileAtomically(path, Text(), error)) return false;
    saved_ = now_;
    return true;
}

std::vector<PaletteEntry> Palette() {
    std::vector<PaletteEntry> entries;
    for (const auto& [ch, entry] : lv::BuiltinLegend()) entries.push_back({ch, false, entry.art});
    for (int bonus = 1; bonus <= 20; ++bonus)
        entries.push_back({lv::BonusChar(bonus), true, bonus == 20 ? "random drop" : "drop " + std::to_string(bonus)});
    return entries;
}

}  // namespace editor
