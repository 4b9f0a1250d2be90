/*
 * Holds a level set while it is edited and turns it to and from the text of a set file. FromText
 * takes a file the parser accepts, FromTextPartly keeps what it can of any other; both store the
 * file's own lines beside the contents, so that Text can write unchanged parts back as they stood.
 * An edit that passes its checks calls Change, which puts the old state on the undo stack, and
 * only then alters `now_`. Undo and Redo move whole states between two stacks. Faults runs each
 * level's text through the file parser, and Save writes the text after a backup of the file it
 * replaces.
 */
#include "editor/EditedSet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "lang/DropTexts.h"
#include "lang/Language.h"
#include "lang/SetFaultTexts.h"
#include "platform/TextFiles.h"

namespace editor {

namespace {

constexpr const char* BackupSuffix = ".bak";
constexpr off_t MaxBackupBytes = off_t(lv::kMaxSetFileBytes);

// Puts the compiled bricks back into grid cells, as the characters a set file uses. A brick that
// fits no cell is left out, and cells without a brick keep the defaults of Cell.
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
    // Drops control characters first, then the spaces at both ends: "  a", a tab and "b " become
    // "ab". Bytes from 0x80 up stay, so UTF-8 text passes whole; without the cast a signed char
    // would make them negative and lose them.
    std::string line;
    for (char c : text)
        if (uint8_t(c) >= 0x20 && c != 0x7f) line += c;
    const size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
    return a == std::string::npos ? "" : line.substr(a, b - a + 1);
}

bool IsBrick(char c) { return c != '.' && lv::BuiltinLegend().count(c) != 0; }

std::string HeaderLine(const std::string& title) { return "level" + (title.empty() ? "" : " " + title); }

// Bricks, two spaces, then the drops of the same columns. The reader splits a row at the gap, so
// each cell must give one character to both halves, empty cells too.
std::string RowText(const EditedLevel& level, int row) {
    std::string bricks, bonuses;
    for (const Cell& c : level.cells[size_t(row)]) {
        bricks += c.brick;
        bonuses += c.bonus;
    }
    return bricks + "  " + bonuses;
}

bool EmptyRow(const EditedLevel& level, int row) {
    const auto& cells = level.cells[size_t(row)];
    return std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c == Cell{}; });
}

// The rows down to the last one with a brick.
int RowsUsed(const EditedLevel& level) {
    // Counts up from the bottom: with bricks in rows 0 and 4 the answer is 5, as the empty rows
    // between must be written to keep row 4 in its place. An empty grid gives 0.
    int rows = lv::kGridRows;
    while (rows > 0 && EmptyRow(level, rows - 1)) --rows;
    return rows;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The text of one level made in the editor: its header line, picture, music and every row of
// its grid (all seventeen for the checks, else down to the last one used, one at least).
std::string LevelText(const EditedLevel& level, int rows = lv::kGridRows) {
    std::string text = HeaderLine(level.title) + "\n";
    text += "picture " + std::to_string(level.picture) + "\nmusic " + std::to_string(level.music) + "\ngrid\n";
    for (int r = 0; r < rows; ++r) text += RowText(level, r) + "\n";
    return text;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// A level read from a file: as it was when it did not change, else its lines with only the
// changed ones written anew (the title, the picture, the music, a row), rows added when bricks
// went below the last one.
std::string LevelTextAsRead(const EditedLevel& level) {
    const LevelLines& read = *level.read;
    // Contents are compared, not a mark of change, so a title altered and typed back gives the
    // file's own lines again.
    if (level == read.level) return Lines({read.header}) + Lines(read.beforeGrid) + Lines({read.gridLine}) + Lines(read.rows);
    std::string text = (level.title == read.level.title ? read.header : HeaderLine(level.title)) + "\n";
    for (const std::string& line : read.beforeGrid) {
        // Just the lines whose value changed are replaced, each in its place; comments and the
        // rest go through untouched.
        const std::string key = lv::SplitSetLine(line).key;
        if (key == "picture" && level.picture != read.level.picture) text += "picture " + std::to_string(level.picture) + "\n";
        else if (key == "music" && level.music != read.level.music) text += "music " + std::to_string(level.music) + "\n";
        else text += line + "\n";
    }
    text += read.gridLine + "\n";
    size_t last = read.rows.size();   // the blank lines after the last row stay after it
    while (last > 0 && IsBlank(read.rows[last - 1])) --last;
    // `row` counts grid rows and `i` lines of the file, so blank lines between rows do not move it
    // on. If the file had rows 0 to 4 and bricks now reach row 7, rows 5, 6 and 7 are added after
    // the loop. A row emptied since the reading is written as an empty row, not dropped, or those
    // below would move up.
    int row = 0;
    for (size_t i = 0; i < last; ++i) {
        const std::string& line = read.rows[i];
        if (IsBlank(line)) text += line + "\n";
        else text += (level.cells[size_t(row)] == read.level.cells[size_t(row)] ? line : RowText(level, row)) + "\n", ++row;
    }
    for (; row < RowsUsed(level); ++row) text += RowText(level, row) + "\n";
    return text + Lines({read.rows.begin() + long(last), read.rows.end()});
}

// The lines before the first level: as read, with the name and author lines written anew when
// they changed (a missing one added at the end).
std::string HeadText(const SetContents& set, const std::string& name) {
    // An emptied author makes this line empty as well, so the old author line vanishes and none is
    // added at the end.
    const std::string authorLine = set.author.empty() ? "" : "author " + set.author + "\n";
    if (!set.read) return "# A Brickfall level set\nname " + name + "\n" + authorLine;
    const HeadLines& read = *set.read;
    std::string text;
    bool named = false, authored = false;
    for (const std::string& line : read.lines) {
        const std::string key = lv::SplitSetLine(line).key;
        if (key == "name") {
            text += name == read.name ? line + "\n" : "name " + name + "\n";
            named = true;
        } else if (key == "author") {
            text += set.author == read.author ? line + "\n" : authorLine;
            authored = true;
        } else {
            text += line + "\n";
        }
    }
    if (!named) text += "name " + name + "\n";
    if (!authored) text += authorLine;
    return text;
}

}  // namespace

// A set has at least one level, here an empty one; the edits index the current level without
// asking.
EditedSet::EditedSet() : EditedSet(SetContents{"", "", {EditedLevel{}}, nullptr}) {}

EditedSet::EditedSet(SetContents contents) : now_(std::move(contents)), saved_(now_) {
    if (now_.levels.empty()) now_.levels.push_back(EditedLevel{});
    // Copied again because the first copy was taken before a missing level was added; the two must
    // start out equal.
    saved_ = now_;
}

// "sets/My set.levels" gives "My set". A stem with nothing left after OneLine, such as one of
// spaces, gives "unnamed".
std::string EditedSet::NameOfFile(const std::string& file) {
    const std::string stem = std::filesystem::path(file).stem().string();
    return OneLine(stem).empty() ? "unnamed" : OneLine(stem);
}

EditedSet EditedSet::NewFor(const std::string& file) {
    EditedSet set;
    set.fileName_ = NameOfFile(file);
    return set;
}

namespace {

// A level's lines split where the writer puts its parts back: the header, the lines before
// "grid", the grid line and the rows.
std::shared_ptr<LevelLines> LinesOf(const lv::SetTextPart& part, const EditedLevel& level) {
    auto lines = std::make_shared<LevelLines>();
    // The copy is what LevelTextAsRead later compares with. It is taken before the caller sets
    // `read` on the level, so it does not point back at these lines.
    lines->level = level;
    lines->header = part.lines[0];
    size_t i = 1;
    for (; i < part.lines.size() && lv::SplitSetLine(part.lines[i]).key != "grid"; ++i) lines->beforeGrid.push_back(part.lines[i]);
    if (i < part.lines.size()) lines->gridLine = part.lines[i++];
    lines->rows.assign(part.lines.begin() + long(i), part.lines.end());
    return lines;
}

std::shared_ptr<HeadLines> HeadOf(const lv::SetTextPart& head, const std::string& name, const std::string& author) {
    auto lines = std::make_shared<HeadLines>();
    lines->name = name;
    lines->author = author;
    lines->lines = head.lines;
    return lines;
}

// What the lines of a level the reader refused give, cell by cell: the picture and music lines
// that hold a number, and in each grid row the brick and drop characters the legend knows.
EditedLevel LevelCellByCell(const lv::SetTextPart& part) {
    EditedLevel level;
    level.title = OneLine(part.title);
    bool inGrid = false;
    int row = 0;
    for (size_t i = 1; i < part.lines.size(); ++i) {
        const std::string& line = part.lines[i];
        const lv::SetLineWords w = lv::SplitSetLine(line);
        if (!inGrid) {
            // atoi gives 0 for a word that is no number, and the range checks refuse 0, so the
            // level keeps its default picture or music.
            const int number = std::atoi(w.rest.c_str());
            if (w.key == "picture" && number >= 1 && number <= lv::kLevelPictures) level.picture = number;
            if (w.key == "music" && number >= 1 && number <= lv::kMusicPieces) level.music = number;
            inGrid = w.key == "grid";
            continue;
        }
        // Blank lines take up no row, and lines beyond the height of the grid are dropped.
        if (w.key.empty() || row >= lv::kGridRows) continue;
        const std::string bonuses = lv::SplitSetLine(w.rest).key;
        // A short row leaves the rest of its cells empty, and what goes past the last column is
        // cut.
        for (int c = 0; c < lv::kGridCols && c < int(w.key.size()); ++c) {
            Cell& cell = level.cells[size_t(row)][size_t(c)];
            if (IsBrick(w.key[size_t(c)])) cell.brick = w.key[size_t(c)];
            // A drop needs a brick under it: with the bricks "r.g" whatever stands in the second
            // column of the drops is left out. Codes of 0 or less are passed over as well.
            if (cell.brick != '.' && c < int(bonuses.size()) && lv::BonusCode(bonuses[size_t(c)]) > 0) cell.bonus = bonuses[size_t(c)];
        }
        ++row;
    }
    return level;
}

}  // namespace

// The text is read twice: ParseLevelSet gives its meaning and throws on a fault, SplitSetText
// gives its raw lines. Both must find the same levels in the same order, since level i of one is
// paired with part i of the other.
EditedSet EditedSet::FromText(const std::string& text, const std::string& file) {
    const lv::LevelSet set = lv::ParseLevelSet(text, file);
    const lv::SetTextParts parts = lv::SplitSetText(text);
    SetContents contents{set.name, set.author, {}, HeadOf(parts.head, set.name, set.author)};
    for (size_t i = 0; i < set.levels.size(); ++i) {
        EditedLevel level = FromLevel(set.levels[i], set.titles[i]);
        level.read = LinesOf(parts.levels[i], level);
        contents.levels.push_back(std::move(level));
    }
    EditedSet edited(std::move(contents));
    edited.fileName_ = NameOfFile(file);
    return edited;
}

// Opens a file that FromText refuses. Text past the size limit and levels past the largest number
// are dropped, and each level is parsed by itself, so a broken one does not take the others with
// it.
EditedSet EditedSet::FromTextPartly(const std::string& text, const std::string& file) {
    lv::SetTextParts parts = lv::SplitSetText(text.substr(0, std::min(text.size(), lv::kMaxSetFileBytes)));
    SetContents contents;
    for (std::string& line : parts.head.lines) {
        const lv::SetLineWords w = lv::SplitSetLine(line);
        if (w.key == "name" || w.key == "author") {
            (w.key == "name" ? contents.name : contents.author) = OneLine(w.rest);
            line = w.key + " " + OneLine(w.rest);
        } else {
            // A line that is no name, author, comment or blank is kept as a comment: "color red"
            // becomes "# color red".
            line = (w.key.empty() || w.key[0] == '#' ? "" : "# ") + OneLine(line);
        }
    }
    contents.read = HeadOf(parts.head, contents.name, contents.author);
    if (parts.levels.size() > size_t(lv::kMaxSetLevels)) parts.levels.resize(size_t(lv::kMaxSetLevels));
    for (const lv::SetTextPart& part : parts.levels) {
        std::string body;
        for (size_t i = 1; i < part.lines.size(); ++i) body += part.lines[i] + "\n";
        try {
            EditedLevel level = FromLevel(lv::ParseLevel(body, file, lv::BuiltinLegend(), part.firstLine + 1), OneLine(part.title));
            // The raw lines are kept only when they can be written back as they are: no zero
            // bytes, and a title that OneLine leaves alone. Otherwise the level has no `read` and
            // Text writes it from its cells.
            const bool plain = std::none_of(part.lines.begin(), part.lines.end(),
                                            [](const std::string& l) { return l.find('\0') != std::string::npos; });
            if (plain && part.title == OneLine(part.title)) level.read = LinesOf(part, level);
            contents.levels.push_back(std::move(level));
        } catch (const std::exception&) {
            // A level recovered this way gets no raw lines, so its broken ones do not go back into
            // the file.
            contents.levels.push_back(LevelCellByCell(part));
        }
    }
    EditedSet edited(std::move(contents));
    edited.fileName_ = NameOfFile(file);
    // Something of the file may have been lost in the reading; Save goes by this to keep the
    // backup of the original.
    edited.readWhole_ = false;
    return edited;
}

void EditedSet::Select(int level) {
    // An index outside the set is ignored, so `current_` stays valid. Selecting is no edit and
    // makes no undo step.
    if (level >= 0 && level < int(now_.levels.size())) current_ = level;
}

// Must be called before `now_` is altered, since it stores the state to come back to. In a stroke
// only the first change is stored, so ten bricks drawn in one drag are undone together. A new edit
// clears the redo stack, whose states no longer follow from this one, and past kUndoSteps the
// oldest step is dropped.
void EditedSet::Change() {
    if (inStroke_) {
        if (strokeChanged_) return;
        strokeChanged_ = true;
    }
    undo_.push_back({now_, current_});
    if (undo_.size() > kUndoSteps) undo_.pop_front();
    redo_.clear();
}

void EditedSet::BeginStroke() {
    inStroke_ = true;
    // Set again by the first Change, so a stroke that alters nothing leaves no undo step.
    strokeChanged_ = false;
}

void EditedSet::EndStroke() { inStroke_ = false; }

void EditedSet::Place(int column, int row, char brick) {
    if (!InGrid(column, row) || !IsBrick(brick)) return;
    Cell& cell = now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)];
    // The same brick again must return before Change, or it would add an undo step that does
    // nothing and throw away the redo steps. A different brick keeps the cell's drop.
    if (cell.brick == brick) return;
    Change();
    now_.levels[size_t(current_)].cells[size_t(row)][size_t(column)].brick = brick;
}

void EditedSet::PlaceDrop(int column, int row, char bonus) {
    // Only negative codes are refused. 0 passes, though the palette's drops begin at 1, and takes
    // the place of the drop the cell had.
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
    // Compared after OneLine, so typing a space at the end makes no undo step.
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
    // The new level goes right after the current one and becomes the current: with index 1
    // selected it is put in at index 2.
    now_.levels.insert(now_.levels.begin() + current_ + 1, EditedLevel{});
    ++current_;
    return true;
}

bool EditedSet::RemoveLevel() {
    if (now_.levels.size() <= 1) return false;
    Change();
    now_.levels.erase(now_.levels.begin() + current_);
    // The next level moves into the selection. When the last one goes, the one before it is
    // selected: removing index 2 of three gives min(2, 1) = 1.
    current_ = std::min(current_, int(now_.levels.size()) - 1);
    return true;
}

bool EditedSet::MoveLevel(int by) {
    const int to = current_ + by;
    if (by == 0 || to < 0 || to >= int(now_.levels.size())) return false;
    Change();
    const EditedLevel moved = now_.levels[size_t(current_)];
    now_.levels.erase(now_.levels.begin() + current_);
    // `to` is the place in the finished order and holds for both directions. Moving A by 2 in A B
    // C D leaves B C D after the erase, and A at index 2 gives B C A D.
    now_.levels.insert(now_.levels.begin() + to, moved);
    current_ = to;
    return true;
}

// Undo and redo: the state goes to one stack and comes back from the other.
bool EditedSet::StepBack(std::deque<Step>& from, std::deque<Step>& to) {
    if (from.empty()) return false;
    // The selected level travels with the contents, so an undo also returns to the level it
    // concerns. This does not go through Change, which would empty the redo stack.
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
        // Starts at the current level and goes round, so its faults come first: with four levels
        // and index 2 current the order is 2, 3, 0, 1.
        const int level = (current_ + k) % count;
        // Each level is parsed as a set of its own with a name given, so neither a missing set
        // name nor a fault in another level hides its faults. All rows are written, so a fault's
        // row is the row of the grid.
        const std::string text = "name x\n" + LevelText(now_.levels[size_t(level)]);
        try {
            const lv::LevelSet set = lv::ParseLevelSet(text, "level " + std::to_string(level + 1));
            for (const lv::Fault& f : lv::FindFaults(set.levels[0], lv::kLevelPictures, lv::kMusicPieces))
                faults.push_back({level, f.cell.column, f.cell.row, f.what, false, FaultWords(f)});
        } catch (const lv::SourceFault& e) {   // a cell of no legend character
            // The parser throws at the first such cell, so the level gives this one fault until it
            // is mended.
            faults.push_back({level, e.fault.cell.column, e.fault.cell.row, e.what(), false, FaultWords(e.fault)});
        }
    }
    // Belongs to no cell, hence the -1s, and comes after the faults of the levels.
    if (now_.name.empty())
        faults.push_back({current_, -1, -1, "the set has no name", true,
                          PlayerText("editor.no_name", "у набора нет имени: он сохранится как") + " \"" + fileName_ + "\""});
    return faults;
}

std::string EditedSet::Text() const {
    std::string text = HeadText(now_, NameWritten());
    for (const EditedLevel& level : now_.levels) {
        if (level.read) {
            text += LevelTextAsRead(level);
            continue;
        }
        // Parts a level made in the editor from what stands before it, unless a blank line is
        // there already. Levels read from a file bring their own blank lines.
        if (!text.ends_with("\n\n")) text += "\n";
        text += LevelText(level, std::max(1, RowsUsed(level)));
    }
    return text;
}

// Reads the file about to be replaced, writes it as the backup and only then writes the set, so a
// failure on the way leaves the old file in place. `fileName_` changes first because a set without
// a name is saved under it; `fail` puts it back.
bool EditedSet::Save(const std::string& path, std::string& error) {
    std::string previous;
    bool exists = false;
    const std::string fileName = fileName_;
    fileName_ = NameOfFile(path);
    auto fail = [&] {
        fileName_ = fileName;
        return false;
    };
    if (!ReadTextFile(path, MaxBackupBytes, previous, exists, error)) return fail();
    // Without a held backup every save replaces it with the file as it was just before.
    if (exists && !backupHeld_ && !WriteTextFileAtomically(path + BackupSuffix, previous, error)) return fail();
    if (!WriteTextFileAtomically(path, Text(), error)) return fail();
    // For a set read only in part, the backup holds what the reading dropped, so later saves must
    // not write over it. Set only after the write has worked, so a failed save makes its backup
    // again.
    backupHeld_ = backupHeld_ || !readWhole_;
    saved_ = now_;
    return true;
}

std::vector<PaletteEntry> Palette() {
    std::vector<PaletteEntry> entries;
    for (const auto& [ch, entry] : lv::BuiltinLegend()) entries.push_back({ch, false, entry.art});
    // Drops follow the bricks, by codes 1 to 20, the last being the random one.
    for (int bonus = 1; bonus <= 20; ++bonus)
        entries.push_back({lv::BonusChar(bonus), true, bonus == 20 ? "random drop" : "drop " + std::to_string(bonus)});
    return entries;
}

namespace {

struct BrickText {
    char character;
    TextKey name;
};
// Every brick of the legend by what the player sees of it.
const BrickText BrickTexts[] = {
    {'#', {"editor.brick.steel", "сталь"}},
    {'%', {"editor.brick.gold", "золото"}},
    {'*', {"editor.brick.bomb", "бомба"}},
    {'r', {"editor.brick.red", "красный"}},
    {'o', {"editor.brick.orange", "оранжевый"}},
    {'y', {"editor.brick.yellow", "жёлтый"}},
    {'g', {"editor.brick.green", "зелёный"}},
    {'c', {"editor.brick.cyan", "голубой"}},
    {'b', {"editor.brick.blue", "синий"}},
    {'p', {"editor.brick.purple", "фиолетовый"}},
    {'m', {"editor.brick.pink", "розовый"}},
    {'w', {"editor.brick.silver", "серебряный"}},
    {'A', {"editor.brick.pulse", "мерцающий: два удара"}},
    {'a', {"editor.brick.pulsing", "уже мерцает: один удар"}},
    {'G', {"editor.brick.glass_green", "зелёное стекло"}},
    {'B', {"editor.brick.glass_blue", "синее стекло"}},
    {'P', {"editor.brick.glass_pink", "розовое стекло"}},
    {'S', {"editor.brick.stone", "камень: два удара"}},
    {'s', {"editor.brick.stone_cracked", "треснувший камень"}},
    {'H', {"editor.brick.armour_3", "броня: четыре удара"}},
    {'h', {"editor.brick.armour_2", "броня: три удара"}},
    {'i', {"editor.brick.armour_1", "броня: два удара"}},
    {'j', {"editor.brick.armour_0", "помятая броня: один удар"}},
    {'C', {"editor.brick.crystal_3", "кристалл: четыре удара"}},
    {'D', {"editor.brick.crystal_2", "кристалл: три удара"}},
    {'E', {"editor.brick.crystal_1", "кристалл: два удара"}},
    {'F', {"editor.brick.crystal_0", "кристалл: один удар"}},
    {'?', {"editor.brick.hidden", "невидимый: первый удар его показывает"}},
    {'!', {"editor.brick.golden", "показанный золотой"}},
};

}  // namespace

// A drop that DropTextOf has no text for is called the random one. A brick missing from BrickTexts
// falls back to the name Palette took from the legend, so a brick added there alone still shows
// something.
std::string PlayerNameOf(const PaletteEntry& entry) {
    if (entry.drop) {
        const int bonus = lv::BonusCode(entry.character);
        if (const DropText* drop = DropTextOf(bonus)) return std::string(drop->Letter) + "  " + PlayerText(drop->What);
        return PlayerText("editor.random_drop", "случайный приз");
    }
    for (const BrickText& b : BrickTexts)
        if (b.character == entry.character) return PlayerText(b.name);
    return entry.name;
}

}  // namespace editor
