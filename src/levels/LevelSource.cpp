/*
 * Compiles text grids into brick records, checks them and packs them into bytes. ParseLegend maps
 * characters to kinds and pictures; ParseLevel reads a level's settings, then hands its grid lines
 * to ParseGridRow, which turns cells into pixel positions. Parsing throws at the first fault,
 * while FindFaults works on a finished level and gathers its faults in a list. The two are tied by
 * Level::places, which runs parallel to the bricks and lets a later check name the character a
 * brick came from.
 */
#include "levels/LevelSource.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

namespace lv {

const std::map<std::string, BrickArt>& BrickArts() {
    // The stages that the hit rules switch to sit at places the game fixes; the pictures of the
    // kinds a level starts with fill a free band of the sheet, 34 x 18 apart.
    static const std::map<std::string, BrickArt> arts = [] {
        // Entries without a frame grid have one frame. "pulse" has 8 x 2 frames of 32 x 16, so it
        // covers 256 x 32 pixels of the sheet from (0, 224).
        std::map<std::string, BrickArt> a = {
            {"stone-cracked", {106, 364, 32, 16}},
            {"armour-2", {211, 364, 32, 16}},
            {"armour-1", {172, 364, 32, 16}},
            {"armour-0", {2, 3, 32, 17}},
            {"crystal-2", {460, 185, 32, 16}},
            {"crystal-1", {415, 185, 32, 16}},
            {"crystal-0", {504, 185, 32, 16}},
            {"revealed", {438, 11, 40, 22}},
            {"pulse", {0, 224, 32, 16, 8, 2}},
        };
        const char* plain[] = {"red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink", "silver"};
        // The order of the names fixes the place on the sheet: "green" is number 3 and starts at x
        // = 102. Moving a name moves its picture.
        for (int i = 0; i < 9; ++i) a[plain[i]] = {34 * i, 262, 32, 16};
        const char* special[] = {"steel", "gold", "bomb", "glass-green", "glass-blue", "glass-pink",
                                 "stone", "armour-3", "crystal-3"};
        for (int i = 0; i < 9; ++i) a[special[i]] = {34 * i, 282, 32, 16};
        return a;
    }();
    return arts;
}

namespace {

constexpr const char* kBlanks = " \t\r";

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(kBlanks), b = s.find_last_not_of(kBlanks);
    // A blank string has no first character to cut from, so it is answered before substr would
    // throw.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

[[noreturn]] void Fail(const std::string& name, SourcePlace at, FaultKind kind, const std::string& what,
                       GridCell cell = {}, const std::string& found = "") {
    Fault fault;
    fault.place = at;
    fault.what = what;
    fault.kind = kind;
    fault.cell = cell;
    fault.found = found;
    throw SourceFault(name, fault);
}

// The column of the first character of `line` that is not blank, counted from 1.
int FirstColumn(const std::string& line) {
    size_t a = line.find_first_not_of(kBlanks);
    return a == std::string::npos ? 1 : int(a) + 1;
}

// x1 and y1 lie just past the box, so boxes that only touch don't overlap.
struct Box {
    int x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The largest box a brick takes over its life: the hidden brick grows to 40 x 22 when revealed,
// the armoured brick's last stage is 17 pixels high.
Box LifeBox(const BrickRec& b) {
    int w = b.W, h = b.H;
    // A hidden brick in cell (0, 0) reaches from (14, 64) to (54, 86). The next column starts at
    // 48 and the next row at 82, so the cells to the right, below and diagonally below right must
    // stay empty.
    if (b.Kind == 15) { w = std::max(w, 40); h = std::max(h, 22); }
    // 17 pixels still fit the row pitch of 18, so these kinds can stand directly above one
    // another.
    if (b.Kind >= 8 && b.Kind <= 10) h = std::max(h, 17);
    return {b.X, b.Y, b.X + w, b.Y + h};
}

// Decides which bricks count towards winning. ParseLevel counts with it and FindFaults checks with
// it, so both follow one rule.
bool Removable(const BrickRec& b) { return b.Kind != 0 && b.Kind != 15; }

// Column 2, row 1 gives X = 14 + 34 * 2 = 82 and Y = 64 + 18 * 1 = 82. Fields not set here keep
// the defaults of BrickRec.
BrickRec BrickOf(const LegendEntry& legend, int col, int row, int bonus) {
    const BrickArt& art = BrickArts().at(legend.art);
    BrickRec b;
    b.W = art.w;
    b.H = art.h;
    b.X = kGridX + kPitchX * col;
    b.Y = kGridY + kPitchY * row;
    b.FrameCols = art.cols;
    b.FrameRows = art.rows;
    b.SrcX = art.x;
    b.SrcY = art.y;
    b.Kind = legend.kind;
    b.Bonus = bonus;
    b.AnimDelay = legend.animDelay;
    return b;
}

// One grid row: 17 brick characters, blanks, 17 bonus characters.
void ParseGridRow(const std::string& line, int lineNo, int row, const std::string& name, const Legend& legend,
                  Level& level) {
    // The line must not be blank, or substr below would throw; ParseLevel skips blank lines before
    // calling.
    const size_t b0 = line.find_first_not_of(kBlanks);
    const size_t b1 = line.find_first_of(kBlanks, b0);
    // With a single word on the line the search starts at its end and finds nothing, so the
    // bonuses stay empty and the shape check refuses the row.
    const size_t o0 = line.find_first_not_of(kBlanks, b1 == std::string::npos ? line.size() : b1);
    const size_t o1 = o0 == std::string::npos ? std::string::npos : line.find_first_of(kBlanks, o0);
    const std::string bricks = line.substr(b0, b1 == std::string::npos ? std::string::npos : b1 - b0);
    const std::string bonuses = o0 == std::string::npos ? "" : line.substr(o0, o1 == std::string::npos ? std::string::npos : o1 - o0);
    const bool trailing = o1 != std::string::npos && line.find_first_not_of(kBlanks, o1) != std::string::npos;
    // Must pass before the loop below, which indexes both words up to column 16. The cell of this
    // fault has column -1, meaning the whole row.
    if (int(bricks.size()) != kGridCols || int(bonuses.size()) != kGridCols || trailing)
        Fail(name, {lineNo, int(b0) + 1}, FaultKind::GridRowShape,
             "a grid row is " + std::to_string(kGridCols) + " brick characters, a space and " +
                 std::to_string(kGridCols) + " bonus characters",
             {-1, row});
    if (row >= kGridRows)
        Fail(name, {lineNo, int(b0) + 1}, FaultKind::TooManyRows, "more than " + std::to_string(kGridRows) + " grid rows");
    for (int c = 0; c < kGridCols; ++c) {
        // Columns are counted in the line as the file has it: after two blanks, the brick of
        // column 3 stands at 2 + 1 + 3 = 6.
        const SourcePlace brickAt{lineNo, int(b0) + 1 + c}, bonusAt{lineNo, int(o0) + 1 + c};
        const char bc = bricks[size_t(c)], oc = bonuses[size_t(c)];
        const int bonus = BonusCode(oc);
        const GridCell cell{c, row};
        // Tested before the brick, so a bad bonus character is reported as unknown even over an
        // empty cell.
        if (bonus < 0)
            Fail(name, bonusAt, FaultKind::UnknownBonus, std::string("unknown bonus character '") + oc + "'", cell,
                 std::string(1, oc));
        if (bc == '.') {
            if (bonus != 0) Fail(name, bonusAt, FaultKind::BonusWithoutBrick, "a bonus where there is no brick", cell);
            continue;
        }
        auto it = legend.find(bc);
        if (it == legend.end())
            Fail(name, brickAt, FaultKind::UnknownBrick, std::string("unknown brick character '") + bc + "'", cell,
                 std::string(1, bc));
        level.bricks.push_back(BrickOf(it->second, c, row, bonus));
        // Pushed together with the brick, so places[i] belongs to bricks[i]; FindFaults relies on
        // this.
        level.places.push_back(brickAt);
    }
}

}  // namespace

int BonusCode(char c) {
    if (c == '.') return 0;
    if (c >= '1' && c <= '9') return c - '0';
    // 'a' is 10 and 'j' is 19, carrying on from the digits.
    if (c >= 'a' && c <= 'j') return 10 + (c - 'a');
    if (c == '?') return 20;
    return -1;
}

// Undoes BonusCode for 0 to 20; a code outside that range also becomes '.', so its value is lost
// in the text.
char BonusChar(int bonus) {
    if (bonus >= 1 && bonus <= 9) return char('0' + bonus);
    if (bonus >= 10 && bonus <= 19) return char('a' + bonus - 10);
    if (bonus == 20) return '?';
    return '.';
}

Legend ParseLegend(const std::string& text, const std::string& name) {
    Legend legend;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        const std::string line = Trim(raw);
        const SourcePlace at{n, FirstColumn(raw)};
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string key, ch, art;
        LegendEntry e;
        // The kind is only read as a number here; FindFaults checks its range on the bricks made
        // from it.
        if (!(ls >> key >> ch >> e.kind >> art) || key != "brick" || ch.size() != 1)
            Fail(name, at, FaultKind::Other, "expected: brick <char> <kind> <picture> [animation delay]");
        // The delay is optional: when the line ends before it, animDelay stays 0.
        ls >> e.animDelay;
        if (!BrickArts().count(art)) Fail(name, at, FaultKind::Other, "unknown brick picture '" + art + "'");
        // '.' is kept for empty cells, and a repeated character would replace the earlier entry
        // without notice.
        if (ch[0] == '.' || legend.count(ch[0])) Fail(name, at, FaultKind::Other, std::string("character '") + ch + "' cannot be used");
        e.art = art;
        legend[ch[0]] = e;
    }
    return legend;
}

Level ParseLevel(const std::string& text, const std::string& name, const Legend& legend, int firstLine) {
    Level level;
    level.name = name;
    std::istringstream in(text);
    std::string line;
    // One below the first line because the loop counts up before using it; row counts grid rows
    // from 0.
    int n = firstLine - 1, row = 0;
    bool inGrid = false, havePicture = false, haveMusic = false;
    auto number = [&](std::istringstream& ls, int32_t& into, const SourcePlace& at, const char* what) {
        if (!(ls >> into)) Fail(name, at, FaultKind::NeedsNumber, std::string(what) + " needs a number", {}, what);
    };
    while (std::getline(in, line)) {
        ++n;
        if (!inGrid && !line.empty() && line[0] == '#') continue;  // in the grid '#' is a brick
        std::string t = Trim(line);
        // A blank line inside the grid uses up no row; an empty row has to be written with dots.
        if (t.empty()) continue;
        const SourcePlace at{n, FirstColumn(line)};
        // Nothing leaves the grid again: after the grid line each line that isn't blank is a row,
        // so picture and music must come before it.
        if (!inGrid) {
            std::istringstream ls(t);
            std::string key;
            ls >> key;
            if (key == "picture") { number(ls, level.entry.Picture, at, "picture"); havePicture = true; level.picturePlace = at; }
            else if (key == "music") { number(ls, level.entry.Music, at, "music"); haveMusic = true; level.musicPlace = at; }
            else if (key == "grid") { inGrid = true; level.gridPlace = at; }
            else Fail(name, at, FaultKind::UnknownLine, "unknown line '" + t + "'", {}, t);
            continue;
        }
        // Takes the untrimmed line, since the trimmed one would give wrong columns for indented
        // rows.
        ParseGridRow(line, n, row, name, legend, level);
        ++row;
    }
    // An empty text leaves n at firstLine - 1, so the larger of the two keeps the place on a line
    // from firstLine on.
    const SourcePlace end{std::max(n, firstLine), 1};
    if (!havePicture || !haveMusic) Fail(name, end, FaultKind::NoPictureOrMusic, "a level needs a picture and a music line");
    if (!inGrid) Fail(name, end, FaultKind::NoGrid, "no grid");
    // Both counts are taken from the bricks, so for a parsed level the count checks of FindFaults
    // hold until someone edits it.
    level.entry.BrickCount = int32_t(level.bricks.size());
    level.entry.BricksLeft = int32_t(std::count_if(level.bricks.begin(), level.bricks.end(), Removable));
    return level;
}

bool GridCellOf(const BrickRec& b, int& column, int& row) {
    // Needed although the last line compares positions: X = -20 would divide to column -1 and
    // match it exactly.
    if (b.X < kGridX || b.Y < kGridY) return false;
    column = (b.X - kGridX) / kPitchX;
    row = (b.Y - kGridY) / kPitchY;
    // The division rounds down, so the position is rebuilt and compared: X = 90 gives column 2,
    // whose X is 82, and is refused. The outputs are written even when the answer is false.
    return column < kGridCols && row < kGridRows && b.X == kGridX + kPitchX * column && b.Y == kGridY + kPitchY * row;
}

std::string Describe(const std::string& levelName, const Fault& fault) {
    if (fault.place.line <= 0) return levelName + ": " + fault.what;
    return levelName + ":" + std::to_string(fault.place.line) + ":" + std::to_string(fault.place.column) + ": " +
           fault.what;
}

std::vector<Fault> FindFaults(const Level& level, int pictures, int pieces) {
    std::vector<Fault> faults;
    auto placeOf = [&](size_t i) { return i < level.places.size() ? level.places[i] : SourcePlace{}; };
    auto cellOf = [&](int brick) {
        GridCell cell;
        // Brick -1 or one past the list gives an empty cell. The reset is needed because
        // GridCellOf may leave numbers behind when it fails.
        if (brick >= 0 && size_t(brick) < level.bricks.size() && !GridCellOf(level.bricks[size_t(brick)], cell.column, cell.row))
            cell = {};
        return cell;
    };
    auto fault = [&](SourcePlace at, const std::string& s, int brick = -1, FaultKind kind = FaultKind::Other,
                     int other = -1, bool grown = false, const std::string& found = "") {
        faults.push_back({at, brick, s, kind, other, grown, cellOf(brick), cellOf(other), found});
    };
    const LevelEntry& e = level.entry;
    if (e.BrickCount != int32_t(level.bricks.size())) fault({}, "brick count does not match the bricks");
    // Brick index 200 is the 201st, the first over the limit, so the fault points there.
    if (e.BrickCount > kMaxBricks)
        fault(placeOf(size_t(kMaxBricks)), "more than " + std::to_string(kMaxBricks) + " bricks", kMaxBricks,
              FaultKind::TooManyBricks);
    const int removable = int(std::count_if(level.bricks.begin(), level.bricks.end(), Removable));
    if (e.BricksLeft != removable)
        fault({}, "bricks to win is " + std::to_string(e.BricksLeft) + " but " + std::to_string(removable) + " can be removed");
    // Points at the grid line, since no single brick is to blame.
    if (removable < 1) fault(level.gridPlace, "nothing to destroy: the level could never be won", -1, FaultKind::NothingToDestroy);
    if (e.Picture < 1 || e.Picture > pictures)
        fault(level.picturePlace, "picture " + std::to_string(e.Picture) + " does not exist", -1, FaultKind::NoSuchPicture,
              -1, false, std::to_string(e.Picture));
    if (e.Music < 1 || e.Music > pieces)
        fault(level.musicPlace, "music " + std::to_string(e.Music) + " does not exist", -1, FaultKind::NoSuchMusic, -1,
              false, std::to_string(e.Music));

    // The score box ends at y = 62 and the grid starts at 64, so bricks in grid cells stay below
    // it; the test matters for bricks placed elsewhere.
    const Box score{kScoreLeft, 0, 640, kScoreBottom};
    std::vector<Box> boxes;
    for (size_t i = 0; i < level.bricks.size(); ++i) {
        const BrickRec& b = level.bricks[i];
        const SourcePlace at = placeOf(i);
        const int brick = int(i);
        std::string who = "brick " + std::to_string(i + 1) + " at (" + std::to_string(b.X) + ", " + std::to_string(b.Y) + ")";
        if (b.Kind < 0 || b.Kind > 16) fault(at, who + " has kind " + std::to_string(b.Kind) + ", which has no rule", brick);
        if (b.Bonus < 0 || b.Bonus > 20) fault(at, who + " has bonus " + std::to_string(b.Bonus) + ", which does not exist", brick);
        if (b.W <= 0 || b.H <= 0) { fault(at, who + " has no size", brick); continue; }
        const Box box = LifeBox(b);
        const std::string grown = b.Kind == 15 ? " when revealed (a hidden brick opens to 40 x 22)" : "";
        // Edges may equal the limits. The last cell starts at (558, 352), so even a hidden brick
        // there ends at (598, 374), inside 600 x 380.
        if (box.x0 < 0 || box.y0 < 0 || box.x1 > kFieldRight || box.y1 > kFieldBottom)
            fault(at, who + " leaves the play area" + grown, brick, FaultKind::LeavesArea, -1, b.Kind == 15);
        if (box.Overlaps(score)) fault(at, who + " covers the score" + grown, brick, FaultKind::CoversScore, -1, b.Kind == 15);
        // The whole frame grid must fit on the sheet, not just the first frame.
        if (b.SrcX < 0 || b.SrcY < 0 || b.FrameCols < 1 || b.FrameRows < 1 ||
            b.SrcX + b.W * b.FrameCols > kSheetW || b.SrcY + b.H * b.FrameRows > kSheetH)
            fault(at, who + " takes its picture from outside the sprite sheet", brick);
        for (size_t j = 0; j < boxes.size(); ++j) {
            // The box is compared with those of earlier bricks only, so a pair is reported once,
            // on the later brick.
            if (!box.Overlaps(boxes[j])) continue;
            const BrickRec& o = level.bricks[j];
            // If the other brick is hidden, the words speak of that one; otherwise they speak of
            // this brick, or add nothing when neither is hidden.
            const std::string why = o.Kind == 15 ? " when that one is revealed (a hidden brick opens to 40 x 22)" : grown;
            fault(at, who + " overlaps brick " + std::to_string(j + 1) + why, brick, FaultKind::Overlaps, int(j),
                  o.Kind == 15 || b.Kind == 15);
        }
        boxes.push_back(box);
    }
    return faults;
}

std::vector<std::string> CheckLevel(const Level& level, int pictures, int pieces) {
    std::vector<std::string> faults;
    for (const Fault& f : FindFaults(level, pictures, pieces)) faults.push_back(Describe(level.name, f));
    return faults;
}

std::vector<std::string> CheckLevelSet(const std::vector<Level>& levels) {
    std::vector<std::string> faults;
    if (levels.size() != 13) faults.push_back("the game plays 13 levels, the set has " + std::to_string(levels.size()));
    std::set<int> kinds, pictures, pieces;
    for (const Level& l : levels) {
        for (const BrickRec& b : l.bricks) kinds.insert(b.Kind);
        // insert tells whether the number was new, so the first level with a picture passes and
        // later ones using it are reported.
        if (!pictures.insert(l.entry.Picture).second) faults.push_back(l.name + ": picture used by another level");
        if (!pieces.insert(l.entry.Music).second) faults.push_back(l.name + ": music used by another level");
    }
    // 0 to 16 is the same range of kinds that FindFaults accepts.
    for (int k = 0; k <= 16; ++k)
        if (!kinds.count(k)) faults.push_back("no level has a brick of kind " + std::to_string(k));
    return faults;
}

namespace {
void Put32(std::vector<uint8_t>& v, int32_t x) {
    // Shifting the unsigned value gives the same bytes for negative numbers too: -1 becomes four
    // bytes of 255. The low byte goes first, so 300 is stored as 44, 1, 0, 0.
    uint32_t u = uint32_t(x);
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(u >> (8 * i)));
}
}  // namespace

// 16 bytes a level, in the order of the vector, with no count or header in front.
std::vector<uint8_t> EncodeLevelList(const std::vector<Level>& levels) {
    std::vector<uint8_t> v;
    for (const Level& l : levels) {
        Put32(v, l.entry.BrickCount);
        Put32(v, l.entry.BricksLeft);
        Put32(v, l.entry.Picture);
        Put32(v, l.entry.Music);
    }
    return v;
}

// 17 fields of 4 bytes make 68 bytes a brick. The file holds no brick count; that stands in the
// level's entry, written by EncodeLevelList.
std::vector<uint8_t> EncodeLevelFile(const Level& level) {
    std::vector<uint8_t> v;
    for (const BrickRec& b : level.bricks)
        for (int32_t f : {b.W, b.H, b.Sheet, b.X, b.Y, b.FrameCol, b.FrameRow, b.FrameCols, b.FrameRows, b.SrcX,
                          b.SrcY, b.Kind, b.Bonus, b.Tick, b.Speed, b.ShowSrcY, b.AnimDelay})
            Put32(v, f);
    return v;
}

}  // namespace lv
