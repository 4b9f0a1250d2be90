// Level sources (text grids) compiled to the game's "levels" list and "level<N>" brick files,
// with every check that keeps a broken level out of play. The data generator and the game both
// compile levels through this library, so a level plays as the build checked it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lv {

// One brick record of a level file: seventeen signed 32-bit fields, in file order.
struct BrickRec {
    int32_t W = 0, H = 0, Sheet = 1, X = 0, Y = 0, FrameCol = 0, FrameRow = 0, FrameCols = 1, FrameRows = 1,
            SrcX = 0, SrcY = 0, Kind = 0, Bonus = 0, Tick = 0, Speed = 0, ShowSrcY = 0, AnimDelay = 0;
};

struct LevelEntry {
    int32_t BrickCount = 0, BricksLeft = 0, Picture = 0, Music = 0;
};

// Where something stands in a source file, counted from 1; line 0 when it came from no text.
struct SourcePlace {
    int line = 0, column = 0;
};

struct Level {
    std::string name;   // source file, for messages
    LevelEntry entry;
    std::vector<BrickRec> bricks;
    // Filled by ParseLevel: the brick character of each brick, and the lines that set the
    // picture, the music and open the grid.
    std::vector<SourcePlace> places;
    SourcePlace picturePlace, musicPlace, gridPlace;
};

// A picture of a brick on the sprite sheet: the first frame and the frame grid.
struct BrickArt {
    int x, y, w, h, cols = 1, rows = 1;
};
// What a grid character stands for.
struct LegendEntry {
    int kind;
    std::string art;
    int animDelay = 0;
};
using Legend = std::map<char, LegendEntry>;

// Geometry of the grid and the areas bricks must keep out of.
constexpr int kGridX = 14, kGridY = 64, kPitchX = 34, kPitchY = 18, kGridCols = 17, kGridRows = 17;
constexpr int kFieldRight = 600;   // lives and time bars live right of this
constexpr int kFieldBottom = 380;  // room for the paddle and the barrier below
constexpr int kScoreLeft = 430, kScoreBottom = 62;   // score digits at the top right
constexpr int kMaxBricks = 200;
constexpr int kSheetW = 640, kSheetH = 760;
// The game's own level pictures and music pieces, numbered from 1.
constexpr int kLevelPictures = 13, kMusicPieces = 22;

// The brick pictures drawn on the sprite sheet, by name (the sheet painter draws the same table).
const std::map<std::string, BrickArt>& BrickArts();

// '.' no bonus, '1'..'9' drops 1..9, 'a'..'j' drops 10..19, '?' a random one; -1 for others.
int BonusCode(char c);
char BonusChar(int bonus);   // the character of a bonus code, '.' for none

// What is wrong, for readers that say it in their own words (the game says each in the player's
// language); the English words of a fault are for the tools.
enum class FaultKind {
    Other,
    // the checks of a compiled level
    TooManyBricks, NothingToDestroy, LeavesArea, CoversScore, Overlaps, NoSuchPicture, NoSuchMusic,
    // the text of a level
    GridRowShape, TooManyRows, UnknownBonus, BonusWithoutBrick, UnknownBrick, NeedsNumber, UnknownLine,
    NoPictureOrMusic, NoGrid,
    // the text of a set file
    TooLarge, NotText, UnknownSetLine, BadDifficulty, TooManyLevels, NoName, NoLevel,
};

// A cell of the grid, counted from 0; -1 where there is none (a fault of a whole row has a row
// and column -1).
struct GridCell {
    int column = -1, row = -1;
};
// The grid cell (column, row) of a brick; false when the brick sits on no cell.
bool GridCellOf(const BrickRec& b, int& column, int& row);

// One fault of a level: where it is in its text (when it came from text), the brick it is about
// (-1 for the level as a whole) and what is wrong.
struct Fault {
    SourcePlace place;
    int brick = -1;
    std::string what;        // in English
    FaultKind kind = FaultKind::Other;
    int other = -1;          // the brick it overlaps
    bool grown = false;      // only once a hidden brick (this one or the other) is revealed
    GridCell cell, otherCell;   // of the brick (or the row) and of the other brick
    std::string found;       // the word, character or number the text has there, where it names one
};
// "<level name>:<line>:<column>: <what>", or "<level name>: <what>" without a place.
std::string Describe(const std::string& levelName, const Fault& fault);

// The fault that stops a text from compiling, thrown by the readers and by CompileLevelSet with
// its parts; what() is the English "<file>:<line>:<column>: <what>", for the tools.
class SourceFault : public std::runtime_error {
public:
    SourceFault(const std::string& file, Fault fault)
        : std::runtime_error(Describe(file, fault)), file(file), fault(std::move(fault)) {}
    std::string file;
    Fault fault;
    int level = -1;      // the set's level it is in, counted from 0; -1 for the set's own lines
    std::string title;   // that level's title
};

// Parse errors throw SourceFault "<name>:<line>:<column>: <what>". `firstLine` is the line of
// `text` in its file, for a level that is part of a longer file.
Legend ParseLegend(const std::string& text, const std::string& name);
Level ParseLevel(const std::string& text, const std::string& name, const Legend& legend, int firstLine = 1);

// Every fault of one level, empty when it is sound. `pictures` and `pieces` are how many level
// pictures and level music files exist (numbered from 1).
std::vector<Fault> FindFaults(const Level& level, int pictures, int pieces);
std::vector<std::string> CheckLevel(const Level& level, int pictures, int pieces);
// Faults of the game's own set: too few levels, a kind never used, a picture or piece used twice.
std::vector<std::string> CheckLevelSet(const std::vector<Level>& levels);

std::vector<uint8_t> EncodeLevelList(const std::vector<Level>& levels);
std::vector<uint8_t> EncodeLevelFile(const Level& level);

}  // namespace lv
