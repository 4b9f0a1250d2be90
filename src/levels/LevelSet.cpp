/*
 * Turns the text of a level set into levels and back. Reading cuts the text at its level lines:
 * the head gives name, author and difficulty, and each level's body goes to ParseLevel with its
 * line number in the whole file, so faults point into the set file. The first fault of the text
 * ends the reading with a SourceFault; CompileLevelSet then runs FindFaults on the parsed levels
 * and throws in the same form. Writing looks up a legend character for each brick and rebuilds the
 * grid.
 */
#include "levels/LevelSet.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <sstream>
#include <stdexcept>

namespace lv {

extern const char* const kBuiltinLegendText;   // made by the build from data/levels/legend.txt

namespace {

constexpr const char* kBlanks = " \t\r";

// Leaves SourceFault::level at -1, as these faults belong to the set's own lines; ParseLevelSet
// fills it in for faults inside a level.
[[noreturn]] void Fail(const std::string& file, SourcePlace at, FaultKind kind, const std::string& what,
                       const std::string& found = "") {
    Fault fault;
    fault.place = at;
    fault.what = what;
    fault.kind = kind;
    fault.found = found;
    throw SourceFault(file, fault);
}

// The marks of a difficulty line: a whole number within the bounds.
int DifficultyOf(const SetLineWords& w, const std::string& file, int line) {
    const std::string bounds = std::to_string(kMinDifficulty) + " to " + std::to_string(kMaxDifficulty);
    size_t used = 0;
    int marks = 0;
    try {
        marks = std::stoi(w.rest, &used);
    } catch (const std::exception&) {
        // stoi throws both for text without digits and for a number too big for int; zero sends
        // both to the fault below.
        used = 0;
    }
    // stoi stops at the first character it can't use, so "3x" gives 3 with used 1 against a size
    // of 2 and is refused.
    if (used == 0 || used != w.rest.size() || marks < kMinDifficulty || marks > kMaxDifficulty)
        Fail(file, {line, w.column}, FaultKind::BadDifficulty,
             "the difficulty is a number of marks from " + bounds + ", found '" + w.rest + "'", w.rest);
    return marks;
}

}  // namespace

// "  level  The gate \r" gives key "level", column 3 and rest "The gate": '\r' counts as a blank,
// so Windows line ends vanish. A blank line gives an empty key.
SetLineWords SplitSetLine(const std::string& line) {
    SetLineWords w;
    const size_t a = line.find_first_not_of(kBlanks);
    if (a == std::string::npos) return w;
    w.column = int(a) + 1;
    const size_t b = line.find_first_of(kBlanks, a);
    w.key = line.substr(a, b == std::string::npos ? std::string::npos : b - a);
    if (b == std::string::npos) return w;
    const size_t c = line.find_first_not_of(kBlanks, b), d = line.find_last_not_of(kBlanks);
    if (c != std::string::npos) w.rest = line.substr(c, d - c + 1);
    return w;
}

SetTextParts SplitSetText(const std::string& text) {
    SetTextParts parts;
    const size_t bom = std::string_view(text).starts_with(kByteOrderMark) ? std::strlen(kByteOrderMark) : 0;
    std::istringstream in(text.substr(bom));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const SetLineWords w = SplitSetLine(line);
        if (w.key == "level") parts.levels.push_back({n, w.column, w.rest, {}});
        (parts.levels.empty() ? parts.head : parts.levels.back()).lines.push_back(line);
    }
    return parts;
}

const Legend& BuiltinLegend() {
    // Parsed at the first call and kept for the rest of the run, so the reference stays valid.
    static const Legend legend = ParseLegend(kBuiltinLegendText, "legend.txt");
    return legend;
}

LevelSet ParseLevelSet(const std::string& text, const std::string& file, const Legend& legend) {
    if (text.size() > kMaxSetFileBytes)
        Fail(file, {1, 1}, FaultKind::TooLarge, "the file is larger than " + std::to_string(kMaxSetFileBytes / 1024) + " KB");
    if (text.find('\0') != std::string::npos) Fail(file, {1, 1}, FaultKind::NotText, "not a text file");
    const SetTextParts parts = SplitSetText(text);
    LevelSet set;
    for (size_t i = 0; i < parts.head.lines.size(); ++i) {
        const SetLineWords w = SplitSetLine(parts.head.lines[i]);
        if (w.key.empty() || w.key[0] == '#') continue;
        if (w.key == "name") set.name = w.rest;
        else if (w.key == "author") set.author = w.rest;
        else if (w.key == "difficulty") set.difficulty = DifficultyOf(w, file, int(i) + 1);
        else
            Fail(file, {int(i) + 1, w.column}, FaultKind::UnknownSetLine,
                 "expected name, author, difficulty or a level line, found '" + w.key + "'", w.key);
    }
    if (parts.levels.size() > size_t(kMaxSetLevels)) {
        // Index 13 is the fourteenth level, the first one over the limit; the fault points at its
        // level line.
        const SetTextPart& extra = parts.levels[size_t(kMaxSetLevels)];
        Fail(file, {extra.firstLine, extra.column}, FaultKind::TooManyLevels, "more than " + std::to_string(kMaxSetLevels) + " levels");
    }
    if (set.name.empty()) Fail(file, {1, 1}, FaultKind::NoName, "the set has no name line");
    if (parts.levels.empty())
        Fail(file, {int(parts.head.lines.size()) + 1, 1}, FaultKind::NoLevel,
             "the set has no level (a level starts with a line 'level')");
    for (const SetTextPart& part : parts.levels) {
        std::string body;
        // Starts at 1 to leave out the level line, which ParseLevel would refuse as unknown; the
        // body therefore begins at firstLine + 1.
        for (size_t i = 1; i < part.lines.size(); ++i) body += part.lines[i] + "\n";
        // Pushed before the parse, so that in the handler below the last title is the one of the
        // failing level.
        set.titles.push_back(part.title);
        try {
            set.levels.push_back(ParseLevel(body, file, legend, part.firstLine + 1));
        } catch (SourceFault& fault) {
            fault.level = int(set.titles.size()) - 1;
            fault.title = part.title;
            // Rethrows the same object, caught by reference, so the level and title just set
            // travel with it.
            throw;
        }
    }
    return set;
}

std::vector<std::string> CheckPlayerSet(const LevelSet& set) {
    std::vector<std::string> faults;
    for (const Level& level : set.levels)
        for (const std::string& f : CheckLevel(level, kLevelPictures, kMusicPieces)) faults.push_back(f);
    return faults;
}

LevelSet CompileLevelSet(const std::string& text, const std::string& file) {
    LevelSet set = ParseLevelSet(text, file);
    for (size_t i = 0; i < set.levels.size(); ++i) {
        const std::vector<Fault> faults = FindFaults(set.levels[i], kLevelPictures, kMusicPieces);
        if (faults.empty()) continue;
        // ParseLevelSet named the level after the set file, so the message reads like that of a
        // parse fault.
        SourceFault first(set.levels[i].name, faults.front());
        first.level = int(i);
        first.title = set.titles[i];
        throw first;
    }
    return set;
}

char LegendCharacterOf(const BrickRec& b, const Legend& legend) {
    for (const auto& [ch, entry] : legend) {
        const BrickArt& art = BrickArts().at(entry.art);
        // The map runs in character order, so if two characters describe the same brick the lower
        // one is returned.
        if (entry.kind == b.Kind && art.x == b.SrcX && art.y == b.SrcY && art.w == b.W && art.h == b.H &&
            entry.animDelay == b.AnimDelay)
            return ch;
    }
    return '\0';
}

namespace {

std::string GridText(const Level& level, const Legend& legend) {
    std::vector<std::string> bricks(size_t(kGridRows), std::string(size_t(kGridCols), '.'));
    std::vector<std::string> bonuses = bricks;
    int rows = 0;
    for (const BrickRec& b : level.bricks) {
        int c = 0, r = 0;
        const char ch = LegendCharacterOf(b, legend);
        // Such a brick can't be written as a character in a cell, so the whole writing stops
        // rather than dropping it.
        if (ch == '\0' || !GridCellOf(b, c, r))
            throw std::runtime_error(level.name + ": a brick at (" + std::to_string(b.X) + ", " + std::to_string(b.Y) +
                                     ") has no place in the grid");
        bricks[size_t(r)][size_t(c)] = ch;
        bonuses[size_t(r)][size_t(c)] = BonusChar(b.Bonus);
        // Rows end at the lowest one with a brick: a single brick in row 4 gives five lines, the
        // first four all dots.
        rows = std::max(rows, r + 1);
    }
    std::string text;
    for (int r = 0; r < rows; ++r) text += bricks[size_t(r)] + "  " + bonuses[size_t(r)] + "\n";
    return text;
}

}  // namespace

std::string LevelSetText(const LevelSet& set, const Legend& legend) {
    std::string text = "# A Brickfall level set\nname " + set.name + "\n";
    if (!set.author.empty()) text += "author " + set.author + "\n";
    // 0 means no marks and must stay unwritten, as DifficultyOf would refuse it when read back.
    if (set.difficulty != 0) text += "difficulty " + std::to_string(set.difficulty) + "\n";
    for (size_t i = 0; i < set.levels.size(); ++i) {
        const Level& level = set.levels[i];
        // The titles may be fewer than the levels; a level without one gets a bare level line.
        const std::string title = i < set.titles.size() ? set.titles[i] : "";
        text += "\nlevel" + (title.empty() ? "" : " " + title) + "\n";
        text += "picture " + std::to_string(level.entry.Picture) + "\n";
        text += "music " + std::to_string(level.entry.Music) + "\n";
        text += "grid\n" + GridText(level, legend);
    }
    return text;
}

}  // namespace lv
