// The level compiler as the generator uses it, and the checks of the game's own set; the checks
// of one level are a table in the level library's tests (tests/levels/LevelSourceTest.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "Levels.h"

namespace {

using namespace mk;

// Each line gives the grid character, the brick's kind and the name of its picture. The kind goes
// into the record as it stands: A is written as kind 3.
const char* kLegend =
    "# test legend\n"
    "brick #  0  steel\n"
    "brick r  2  red\n"
    "brick A  3  pulse\n"
    "brick H  8  armour-3\n"
    "brick ?  15 revealed\n";

// Makes a whole level source. In each row the bricks stand on the left and, after two spaces, the
// bonuses on the right, column for column.
std::string Grid(const std::vector<std::string>& rows, int picture = 2, int music = 5) {
    std::string s = "picture " + std::to_string(picture) + "\nmusic " + std::to_string(music) + "\ngrid\n";
    for (auto& r : rows) s += r + "\n";
    return s;
}

// A record is 17 fields of 4 bytes, 68 in all: field 4 of record 1 starts at byte 68 + 16 = 84.
// memcpy reads it at any alignment, but in the byte order of the machine running the test.
int32_t Field(const std::vector<uint8_t>& bytes, size_t record, int field) {
    int32_t v;
    std::memcpy(&v, bytes.data() + record * 68 + size_t(field) * 4, 4);
    return v;
}

// Records follow the grid row by row, left to right. The expected places are X = 14 + 34 * column
// and Y = 64 + 18 * row, so the brick in column 2 of row 1 stands at 82, 82.
TEST(LevelCompiler, SmallGridGivesHandComputedRecords) {
    Legend legend = ParseLegend(kLegend, "legend");
    // row 0: a red brick in column 1 with drop 4; row 1: steel in column 0, the two-hit
    // shimmering brick in column 2 with a random drop.
    Level level = ParseLevel(Grid({".r...............  .4...............",
                                   "#.A..............  ..?.............."}),
                             "small", legend);
    ASSERT_EQ(level.bricks.size(), 3u);
    std::vector<uint8_t> bytes = EncodeLevelFile(level);
    // This has to be an assert: Field does not check its range and would read past the end of a
    // shorter buffer.
    ASSERT_EQ(bytes.size(), 3u * 68);
    // W H Sheet X Y FrameCol FrameRow FrameCols FrameRows SrcX SrcY Kind Bonus Tick Speed ShowSrcY AnimDelay
    const int32_t red[17] = {32, 16, 1, 48, 64, 0, 0, 1, 1, 0, 262, 2, 4, 0, 0, 0, 0};
    const int32_t steel[17] = {32, 16, 1, 14, 82, 0, 0, 1, 1, 0, 282, 0, 0, 0, 0, 0, 0};
    // The bonus character '?' is stored as 20, while a digit such as the red brick's 4 is stored
    // as its value and '.' as 0.
    const int32_t pulse[17] = {32, 16, 1, 82, 82, 0, 0, 8, 2, 0, 224, 3, 20, 0, 0, 0, 0};
    for (int f = 0; f < 17; ++f) {
        EXPECT_EQ(Field(bytes, 0, f), red[f]) << "red brick, field " << f;
        EXPECT_EQ(Field(bytes, 1, f), steel[f]) << "steel brick, field " << f;
        EXPECT_EQ(Field(bytes, 2, f), pulse[f]) << "pulse brick, field " << f;
    }
    // little-endian on disk: the red brick's SrcY 262 = 0x0106
    EXPECT_EQ(bytes[40], 0x06);
    // SrcY is field 10, so it begins at byte 40; 262 = 1 * 256 + 6 puts 6 first and 1 second.
    // Unlike Field, these checks do not depend on the machine's own byte order.
    EXPECT_EQ(bytes[41], 0x01);
    EXPECT_EQ(bytes[42], 0x00);

    // the list entry: 3 bricks, 2 to destroy (steel never goes), picture 2, music 5
    std::vector<uint8_t> list = EncodeLevelList({level});
    const uint8_t want[16] = {3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0};
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(std::memcmp(list.data(), want, 16), 0);
    EXPECT_TRUE(CheckLevel(level, 13, 22).empty());
}

// Both bricks are in BrickCount, but '?' is kind 15 and stays out of BricksLeft, which leaves only
// the red one.
TEST(LevelCompiler, HiddenBricksDoNotCountUntilRevealed) {
    Legend legend = ParseLegend(kLegend, "legend");
    Level level = ParseLevel(Grid({"?.r..............  ..1.............."}), "hidden", legend);
    EXPECT_EQ(level.entry.BrickCount, 2);
    EXPECT_EQ(level.entry.BricksLeft, 1);
}

// Source faults: the compiler refuses them with the file and line.
TEST(LevelCompiler, RejectsBadSources) {
    Legend legend = ParseLegend(kLegend, "legend");
    struct Case { const char* what; std::string text; const char* message; };
    // Each source has a single fault, so the message can only be about that one. In the bonus case
    // the 5 stands over column 1, where the brick half has a dot.
    const Case cases[] = {
        {"unknown brick", Grid({"x................  ................."}), "unknown brick character"},
        {"unknown bonus", Grid({"r................  z................"}), "unknown bonus character"},
        {"bonus on an empty cell", Grid({"r................  .5..............."}), "no brick"},
        {"short row", Grid({"r.......  ........"}), "a grid row is"},
        {"no music", "picture 1\ngrid\n", "picture and a music"},
        {"too many rows", Grid(std::vector<std::string>(18, "r................  .................")), "more than 17"},
    };
    for (const Case& c : cases) {
        try {
            ParseLevel(c.text, "bad.txt", legend);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            // rfind from position 0 can match only at the very start, so the message must begin
            // with the name handed to ParseLevel.
            EXPECT_EQ(std::string(e.what()).rfind("bad.txt:", 0), 0u) << c.what;
        }
    }
    // The legend has faults of its own: a picture name that is not known, and one character given
    // to two bricks.
    EXPECT_THROW(ParseLegend("brick r 2 no-such-picture\n", "legend"), std::runtime_error);
    EXPECT_THROW(ParseLegend("brick r 2 red\nbrick r 5 blue\n", "legend"), std::runtime_error);
}

// Sets only the fields listed here; the rest keep whatever BrickRec starts with.
BrickRec Brick(int x, int y, int kind = 2, int w = 32, int h = 16) {
    BrickRec b;
    b.X = x;
    b.Y = y;
    b.W = w;
    b.H = h;
    b.Kind = kind;
    b.SrcX = 0;
    b.SrcY = 262;
    return b;
}

// Works out the entry's counts from the bricks so that the two agree. Steel (0) and hidden bricks
// (15) are not counted as left: one brick of each kind from 0 to 16 gives BrickCount 17 and
// BricksLeft 15.
Level Sound(std::vector<BrickRec> bricks) {
    Level l;
    l.name = "t";
    l.bricks = std::move(bricks);
    l.entry.BrickCount = int32_t(l.bricks.size());
    for (auto& b : l.bricks) l.entry.BricksLeft += (b.Kind != 0 && b.Kind != 15);
    l.entry.Picture = 1;
    l.entry.Music = 1;
    return l;
}

// Builds a set that passes, then breaks one rule at a time in a fresh copy, so each failure comes
// from that change alone.
TEST(LevelChecks, SetNeedsEveryKindAndOwnPicturesAndMusic) {
    std::vector<Level> set;
    for (int n = 0; n < 13; ++n) {
        std::vector<BrickRec> bricks;
        // The brick at index k has kind k, which the erase below relies on.
        for (int k = 0; k <= 16; ++k) bricks.push_back(Brick(14 + 34 * k, 64, k));
        Level l = Sound(bricks);
        l.entry.Picture = n + 1;
        l.entry.Music = n + 1;
        set.push_back(l);
    }
    EXPECT_TRUE(CheckLevelSet(set).empty());
    auto withoutKind = set;
    // Kind 9 has to go from all the levels, as the rule is about the set as a whole and one level
    // holding it would be enough. The entries keep their old counts, yet the complaint about the
    // kind must come first in the list.
    for (auto& l : withoutKind) l.bricks.erase(l.bricks.begin() + 9);
    ASSERT_FALSE(CheckLevelSet(withoutKind).empty());
    EXPECT_NE(CheckLevelSet(withoutKind).front().find("kind 9"), std::string::npos);
    auto samePicture = set;
    // The fifth level now shares picture 1 with the first; further down, the eighth shares music 3
    // with the third.
    samePicture[4].entry.Picture = 1;
    EXPECT_FALSE(CheckLevelSet(samePicture).empty());
    auto sameMusic = set;
    sameMusic[7].entry.Music = 3;
    EXPECT_FALSE(CheckLevelSet(sameMusic).empty());
    auto twelve = set;
    // A set of twelve must be refused even though each level left in it is unchanged.
    twelve.pop_back();
    EXPECT_FALSE(CheckLevelSet(twelve).empty());
}

}  // namespace
