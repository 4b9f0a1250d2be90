/*
 * Turns the text form of a legend and of levels into brick records, checks the result and encodes
 * it as little-endian bytes. ParseLegend ties a grid character to a kind and a picture name;
 * ParseLevel looks both up for a grid cell and takes the size and sheet position from the picture
 * table. Malformed text stops a parse with an exception naming the source and line, while the two
 * check functions gather messages and return them, so one run can report several faults. The
 * encoders test nothing themselves, so the checks have to run before them.
 */
#include "Levels.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

namespace mk {

// The table is built by the lambda on the first call and then shared, so the returned reference
// stays valid for the rest of the program.
const std::map<std::string, BrickArt>& BrickArts() {
    // The stages that the hit rules switch to sit at places the game fixes; the pictures of the
    // kinds a level starts with fill a free band of the sheet, 34 x 18 apart.
    static const std::map<std::string, BrickArt> arts = [] {
        // Only "pulse" gives frame columns and rows: 8 x 2 frames of 32 x 16 cover 256 x 32 pixels
        // from (0, 224), ending at y 256, above the band that starts at 262.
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
        // A picture's place follows from its index, so reordering the names moves them on the
        // sheet: "pink" is number 7 and sits at x 34 * 7 = 238.
        for (int i = 0; i < 9; ++i) a[plain[i]] = {34 * i, 262, 32, 16};
        const char* special[] = {"steel", "gold", "bomb", "glass-green", "glass-blue", "glass-pink",
                                 "stone", "armour-3", "crystal-3"};
        for (int i = 0; i < 9; ++i) a[special[i]] = {34 * i, 282, 32, 16};
        return a;
    }();
    return arts;
}

namespace {

// The carriage return counts as blank, so text with CRLF line ends parses the same. A string of
// blanks gives an empty one, and npos is tested before it can reach substr.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// '.' no bonus, '1'..'9' drops 1..9, 'a'..'j' drops 10..19, '?' a random one.
int BonusCode(char c) {
    if (c == '.') return 0;
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'j') return 10 + (c - 'a');
    if (c == '?') return 20;
    // Zero already means no bonus, so a bad character needs a value of its own; ParseLevel turns
    // it into a fault with the line number.
    return -1;
}

struct Box {
    int x0, y0, x1, y1;
    // The right and bottom edges are exclusive: a box ending at x 32 and one starting at x 32
    // touch but do not overlap.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The largest box a brick takes over its life: the hidden brick grows to 40 x 22 when revealed,
// the armoured brick's last stage is 17 pixels high.
Box LifeBox(const BrickRec& b) {
    int w = b.W, h = b.H;
    if (b.Kind == 15) { w = std::max(w, 40); h = std::max(h, 22); }
    if (b.Kind >= 8 && b.Kind <= 10) h = std::max(h, 17);
    // Growth goes right and down from a fixed top left corner: a kind 15 brick of 32 x 16 at (100,
    // 50) claims the area up to (140, 72).
    return {b.X, b.Y, b.X + w, b.Y + h};
}

}  // namespace

Legend ParseLegend(const std::string& text, const std::string& name) {
    Legend legend;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so a fault names the line as an
        // editor shows it.
        ++n;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string key, ch, art;
        LegendEntry e;
        // The character is read as a word and its length tested, so "ab" is refused instead of
        // being split into a character and the start of the next field.
        if (!(ls >> key >> ch >> e.kind >> art) || key != "brick" || ch.size() != 1)
            Fail(name, n, "expected: brick <char> <kind> <picture> [animation delay]");
        // With nothing after the picture name this read fails without touching the field, which
        // keeps the default from LegendEntry.
        ls >> e.animDelay;
        // Testing the name here means that ParseLevel's lookup with at() finds it for any legend
        // this function returned.
        if (!BrickArts().count(art)) Fail(name, n, "unknown brick picture '" + art + "'");
        // '.' is the empty cell in ParseLevel, and a repeated character would make the grid
        // ambiguous.
        if (ch[0] == '.' || legend.count(ch[0])) Fail(name, n, std::string("character '") + ch + "' cannot be used");
        e.art = art;
        legend[ch[0]] = e;
    }
    return legend;
}

Level ParseLevel(const std::string& text, const std::string& name, const Legend& legend) {
    Level level;
    level.name = name;
    std::istringstream in(text);
    std::string line;
    int n = 0, row = 0;
    bool inGrid = false, havePicture = false, haveMusic = false;
    while (std::getline(in, line)) {
        ++n;
        // The untrimmed line is tested, so a header comment has to start in the first column.
        if (!inGrid && !line.empty() && line[0] == '#') continue;  // in the grid '#' is a brick
        std::string t = Trim(line);
        if (t.empty()) continue;
        // The "grid" line ends the header for good: picture and music have to come before it,
        // since later lines are read as grid rows.
        if (!inGrid) {
            std::istringstream ls(t);
            std::string key;
            ls >> key;
            if (key == "picture") { if (!(ls >> level.entry.Picture)) Fail(name, n, "picture needs a number"); havePicture = true; }
            else if (key == "music") { if (!(ls >> level.entry.Music)) Fail(name, n, "music needs a number"); haveMusic = true; }
            else if (key == "grid") inGrid = true;
            else Fail(name, n, "unknown line '" + t + "'");
            continue;
        }
        std::istringstream ls(t);
        std::string bricks, bonuses;
        // A missing second word leaves bonuses empty, which the length test below reports. Blank
        // lines do not count as rows, so an empty row has to be written out in dots.
        ls >> bricks >> bonuses;
        if (int(bricks.size()) != kGridCols || int(bonuses.size()) != kGridCols)
            Fail(name, n, "a grid row is " + std::to_string(kGridCols) + " brick characters, a space and " +
                              std::to_string(kGridCols) + " bonus characters");
        if (row >= kGridRows) Fail(name, n, "more than " + std::to_string(kGridRows) + " grid rows");
        for (int c = 0; c < kGridCols; ++c) {
            char bc = bricks[c], oc = bonuses[c];
            int bonus = BonusCode(oc);
            if (bonus < 0) Fail(name, n, std::string("unknown bonus character '") + oc + "'");
            if (bc == '.') {
                if (bonus != 0) Fail(name, n, "a bonus where there is no brick");
                continue;
            }
            auto it = legend.find(bc);
            if (it == legend.end()) Fail(name, n, std::string("unknown brick character '") + bc + "'");
            const BrickArt& art = BrickArts().at(it->second.art);
            BrickRec b;
            // The size comes from the picture, not from the grid pitch, so a picture larger than
            // its cell can reach into the next one; CheckLevel looks for that.
            b.W = art.w;
            b.H = art.h;
            b.X = kGridX + kPitchX * c;
            b.Y = kGridY + kPitchY * row;
            b.FrameCols = art.cols;
            b.FrameRows = art.rows;
            b.SrcX = art.x;
            b.SrcY = art.y;
            b.Kind = it->second.kind;
            b.Bonus = bonus;
            b.AnimDelay = it->second.animDelay;
            // Bricks are stored row by row, left to right. CheckLevel numbers them in this order
            // and EncodeLevelFile writes them in it.
            level.bricks.push_back(b);
        }
        ++row;
    }
    if (!havePicture || !haveMusic) Fail(name, n, "a level needs a picture and a music line");
    if (!inGrid) Fail(name, n, "no grid");
    level.entry.BrickCount = int32_t(level.bricks.size());
    // Kinds 0 and 15 do not count towards winning: four bricks of kinds 1, 1, 0 and 15 give
    // BrickCount 4 and BricksLeft 2. CheckLevel repeats this rule, so the two have to change
    // together.
    level.entry.BricksLeft = int32_t(std::count_if(level.bricks.begin(), level.bricks.end(),
                                                   [](const BrickRec& b) { return b.Kind != 0 && b.Kind != 15; }));
    return level;
}

// Returns an empty list when nothing is wrong. The counts are worked out again from the bricks
// rather than taken from the entry, so a level not made by ParseLevel can be checked too.
std::vector<std::string> CheckLevel(const Level& level, int pictures, int pieces) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& s) { faults.push_back(level.name + ": " + s); };
    const LevelEntry& e = level.entry;
    if (e.BrickCount != int32_t(level.bricks.size())) fault("brick count does not match the bricks");
    if (e.BrickCount > kMaxBricks) fault("more than " + std::to_string(kMaxBricks) + " bricks");
    int removable = 0;
    for (const BrickRec& b : level.bricks) removable += (b.Kind != 0 && b.Kind != 15);
    if (e.BricksLeft != removable)
        fault("bricks to win is " + std::to_string(e.BricksLeft) + " but " + std::to_string(removable) + " can be removed");
    if (removable < 1) fault("nothing to destroy: the level could never be won");
    if (e.Picture < 1 || e.Picture > pictures) fault("picture " + std::to_string(e.Picture) + " does not exist");
    if (e.Music < 1 || e.Music > pieces) fault("music " + std::to_string(e.Music) + " does not exist");

    const Box score{kScoreLeft, 0, 640, kScoreBottom};
    std::vector<Box> boxes;
    for (size_t i = 0; i < level.bricks.size(); ++i) {
        const BrickRec& b = level.bricks[i];
        std::string at = "brick " + std::to_string(i + 1) + " at (" + std::to_string(b.X) + ", " + std::to_string(b.Y) + ")";
        if (b.Kind < 0 || b.Kind > 16) fault(at + " has kind " + std::to_string(b.Kind) + ", which has no rule");
        if (b.Bonus < 0 || b.Bonus > 20) fault(at + " has bonus " + std::to_string(b.Bonus) + ", which does not exist");
        if (b.W <= 0 || b.H <= 0) { fault(at + " has no size"); continue; }
        Box box = LifeBox(b);
        // Edges are exclusive, so a brick whose right edge equals kFieldRight still fits.
        if (box.x0 < 0 || box.y0 < 0 || box.x1 > kFieldRight || box.y1 > kFieldBottom)
            fault(at + " leaves the play area");
        if (box.Overlaps(score)) fault(at + " covers the score");
        // The whole block of frames has to lie on the sheet, not just the first: 8 columns of
        // width 32 from x 0 need 256 pixels.
        if (b.SrcX < 0 || b.SrcY < 0 || b.FrameCols < 1 || b.FrameRows < 1 ||
            b.SrcX + b.W * b.FrameCols > kSheetW || b.SrcY + b.H * b.FrameRows > kSheetH)
            fault(at + " takes its picture from outside the sprite sheet");
        // Comparing with earlier boxes only tests a pair once, and the message is filed under the
        // later brick.
        for (size_t j = 0; j < boxes.size(); ++j)
            if (box.Overlaps(boxes[j])) fault(at + " overlaps brick " + std::to_string(j + 1));
        boxes.push_back(box);
    }
    return faults;
}

// Holds the rules that no single level can break: the number of levels, pictures and music used
// once, and kinds 0 to 16 all present. On a clash the later level is the one named.
std::vector<std::string> CheckLevelSet(const std::vector<Level>& levels) {
    std::vector<std::string> faults;
    if (levels.size() != 13) faults.push_back("the game plays 13 levels, the set has " + std::to_string(levels.size()));
    std::set<int> kinds, pictures, pieces;
    for (const Level& l : levels) {
        for (const BrickRec& b : l.bricks) kinds.insert(b.Kind);
        if (!pictures.insert(l.entry.Picture).second) faults.push_back(l.name + ": picture used by another level");
        if (!pieces.insert(l.entry.Music).second) faults.push_back(l.name + ": music used by another level");
    }
    for (int k = 0; k <= 16; ++k)
        if (!kinds.count(k)) faults.push_back("no level has a brick of kind " + std::to_string(k));
    return faults;
}

namespace {
// Shifting the unsigned value gives the low byte first on any host and is well defined for
// negatives: 258 becomes 02 01 00 00 and -1 becomes FF FF FF FF.
void Put32(std::vector<uint8_t>& v, int32_t x) {
    uint32_t u = uint32_t(x);
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(u >> (8 * i)));
}
}  // namespace

// Writes 16 bytes per level with no count in front, so 13 levels make 208 bytes.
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

// Writes 17 fields, 68 bytes, per brick, in an order that is the file format itself. The number of
// bricks is not stored here but in the level's entry from EncodeLevelList. Fields ParseLevel does
// not set, such as Tick and Speed, go out with their BrickRec defaults.
std::vector<uint8_t> EncodeLevelFile(const Level& level) {
    std::vector<uint8_t> v;
    for (const BrickRec& b : level.bricks)
        for (int32_t f : {b.W, b.H, b.Sheet, b.X, b.Y, b.FrameCol, b.FrameRow, b.FrameCols, b.FrameRows, b.SrcX,
                          b.SrcY, b.Kind, b.Bonus, b.Tick, b.Speed, b.ShowSrcY, b.AnimDelay})
            Put32(v, f);
    return v;
}

}  // namespace mk
