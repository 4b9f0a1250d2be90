// The level library the game and the generator share: every check with a sound and a faulty
// case, each fault named by file, line and column; level-set files; and the game's own levels
// compiled here giving the generator's files byte for byte, and for a few of them the bytes
// stored in fixtures/.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "levels/LevelSet.h"
#include "levels/LevelSource.h"

namespace {

// A grid row is 17 brick cells, two spaces, then 17 bonus cells, so the bonus for brick column c
// stands at text column c + 19. The tests' column numbers follow from this width.
const std::string kEmptyRow = ".................  .................";

// A level text: picture on line 1, music on line 2, "grid" on line 3, the rows from line 4.
std::string LevelText(const std::vector<std::string>& rows, int picture = 2, int music = 5) {
    std::string s = "picture " + std::to_string(picture) + "\nmusic " + std::to_string(music) + "\ngrid\n";
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

// A row with `bricks` from column 0 on and no bonuses.
std::string Row(const std::string& bricks) {
    // `bricks` may be at most 17 characters: the subtraction is unsigned, so a longer string would
    // wrap to a huge padding length and make the string constructor throw.
    std::string b = bricks + std::string(17 - bricks.size(), '.');
    return b + "  " + std::string(17, '.');
}

std::vector<std::string> Faults(const lv::Level& level) {
    return lv::CheckLevel(level, lv::kLevelPictures, lv::kMusicPieces);
}

// Puts each fault on its own line, which lets a test search the whole report for one message and
// print it readably on failure.
std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

// A level moved by hand after parsing, as an editor or a damaged file could leave it.
using Change = void (*)(lv::Level&);

// One row of the check table. The sound level is always built with LevelText's default picture and
// music; badPicture and badMusic go to the faulty level only.
struct CheckCase {
    const char* what;
    std::vector<std::string> good, bad;   // grid rows of a sound and of a faulty level
    int badPicture, badMusic;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Those
    // cases use it to set values after parsing, such as a position off the grid.
    Change change;                        // applied to the faulty level only, or null
    const char* message;                  // the fault, with its "file:line:column:"
};

const int kFullRows = 12;   // 12 x 17 = 204 bricks, over the table's 200

std::vector<std::string> Rows(int n, const std::string& row) { return std::vector<std::string>(size_t(n), row); }

// `n` red bricks, full rows first, the rest from column 0 of the row after.
std::vector<std::string> RedBricks(int n) {
    // The division gives the full rows: 200 bricks are 11 rows of 17, which is 187, with 13 left
    // for a twelfth row.
    std::vector<std::string> rows = Rows(n / lv::kGridCols, Row(std::string(lv::kGridCols, 'r')));
    if (n % lv::kGridCols) rows.push_back(Row(std::string(size_t(n % lv::kGridCols), 'r')));
    return rows;
}

TEST(LevelSource, EveryCheckPassesTheSoundLevelAndNamesTheFaultyCell) {
    // 200 and 201 stand on either side of the table's limit, so a check that is off by one fails
    // either the sound level or the faulty one.
    const std::vector<std::string> twoHundred = RedBricks(200), twoHundredOne = RedBricks(201);
    std::vector<std::string> tooMany = Rows(kFullRows, Row("rrrrrrrrrrrrrrrrr"));
    // The expected positions follow the grid: column c is at x = 14 + 34c and row r at y = 64 +
    // 18r, so the second brick of the first row is at (48, 64). Messages count bricks from 1 while
    // the lambdas index from 0. A brick moved by a lambda is still reported at the line and column
    // it was parsed from. The two faults about the entry's own counts name only the file, with no
    // line.
    const CheckCase cases[] = {
        {"overlap of a revealed hidden brick with its right neighbour",
         {Row("?.r")}, {Row("?r")}, 2, 5, nullptr,
         "bad.txt:4:2: brick 2 at (48, 64) overlaps brick 1 when that one is revealed"},
        {"overlap of a revealed hidden brick with the brick below",
         {Row("?"), Row(""), Row("r")}, {Row("?r"), Row("r")}, 2, 5, nullptr,
         "bad.txt:5:1: brick 3 at (14, 82) overlaps brick 1"},
        {"a golden brick is wide from the start",
         {Row("!.r")}, {Row(".!r")}, 2, 5, nullptr, "bad.txt:4:3: brick 2 at (82, 64) overlaps brick 1"},
        {"outside the play area",
         {Row("rr")}, {Row("rr")}, 2, 5, [](lv::Level& l) { l.bricks[1].X = 590; },
         "bad.txt:4:2: brick 2 at (590, 64) leaves the play area"},
        {"over the score",
         {Row("rr")}, {Row("rr")}, 2, 5, [](lv::Level& l) { l.bricks[0].X = 450; l.bricks[0].Y = 40; },
         "bad.txt:4:1: brick 1 at (450, 40) covers the score"},
        {"a hidden brick's room at the bottom",
         {Row("r")}, {Row("r?")}, 2, 5, [](lv::Level& l) { l.bricks[1].Y = 362; },
         "bad.txt:4:2: brick 2 at (48, 362) leaves the play area when revealed"},
        {"nothing to destroy", {Row("#r")}, {Row("#%?")}, 2, 5, nullptr,
         "bad.txt:3:1: nothing to destroy"},
        {"no such picture", {Row("r")}, {Row("r")}, 14, 5, nullptr, "bad.txt:1:1: picture 14 does not exist"},
        {"no such music", {Row("r")}, {Row("r")}, 2, 23, nullptr, "bad.txt:2:1: music 23 does not exist"},
        {"more bricks than the table holds", twoHundred, tooMany, 2, 5, nullptr,
         "bad.txt:15:14: more than 200 bricks"},
        {"one brick more than the table holds", twoHundred, twoHundredOne, 2, 5, nullptr,
         "bad.txt:15:14: more than 200 bricks"},
        {"bricks to win that are not the removable ones",
         {Row("rr")}, {Row("rr")}, 2, 5, [](lv::Level& l) { l.entry.BricksLeft = 3; },
         "bad.txt: bricks to win is 3 but 2 can be removed"},
        {"a brick count that is not the bricks'",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.entry.BrickCount = 2; },
         "bad.txt: brick count does not match the bricks"},
        {"no music 0", {Row("r")}, {Row("r")}, 2, 0, nullptr, "bad.txt:2:1: music 0 does not exist"},
        {"two bricks overlapping",
         {Row("rr")}, {Row("rr")}, 2, 5, [](lv::Level& l) { l.bricks[1].X = 30; l.bricks[1].Y = 70; },
         "bad.txt:4:2: brick 2 at (30, 70) overlaps brick 1"},
        {"left of the play area",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].X = -2; },
         "bad.txt:4:1: brick 1 at (-2, 64) leaves the play area"},
        {"under the column of lives and bars",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].X = 580; },
         "bad.txt:4:1: brick 1 at (580, 64) leaves the play area"},
        {"too low for the paddle",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].Y = 370; },
         "bad.txt:4:1: brick 1 at (14, 370) leaves the play area"},
        {"over the score, higher up",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].X = 450; l.bricks[0].Y = 30; },
         "bad.txt:4:1: brick 1 at (450, 30) covers the score"},
        {"a kind without a rule",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].Kind = 17; },
         "bad.txt:4:1: brick 1 at (14, 64) has kind 17, which has no rule"},
        {"a bonus that does not exist",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].Bonus = 21; },
         "bad.txt:4:1: brick 1 at (14, 64) has bonus 21, which does not exist"},
        {"a picture off the sprite sheet",
         {Row("r")}, {Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[0].SrcX = 620; },
         "bad.txt:4:1: brick 1 at (14, 64) takes its picture from outside the sprite sheet"},
        {"only steel", {Row("#r")}, {Row("#")}, 2, 5, nullptr, "bad.txt:3:1: nothing to destroy"},
        {"a revealed hidden brick over its neighbour among others",
         {Row("?.r.r")}, {Row("?r.r")}, 2, 5, nullptr,
         "bad.txt:4:2: brick 2 at (48, 64) overlaps brick 1 when that one is revealed"},
        {"the armoured brick's last, taller stage",
         {Row("H"), Row("r")}, {Row("H"), Row("r")}, 2, 5, [](lv::Level& l) { l.bricks[1].Y = 80; },
         "bad.txt:5:1: brick 2 at (14, 80) overlaps brick 1"},
    };
    for (const CheckCase& c : cases) {
        // ParseLevel has to accept both levels of a case, since it throws on text it cannot read;
        // the faults looked for here are those CheckLevel finds in a level that parsed.
        const lv::Level good = lv::ParseLevel(LevelText(c.good), "good.txt", lv::BuiltinLegend());
        // The sound level must give no fault whatever, so a check that is too strict shows up here
        // with its messages printed.
        EXPECT_TRUE(Faults(good).empty()) << c.what << ":\n" << Joined(Faults(good));
        lv::Level bad = lv::ParseLevel(LevelText(c.bad, c.badPicture, c.badMusic), "bad.txt", lv::BuiltinLegend());
        // Applied after parsing, because the values it sets, such as kind 17 or x = -2, are put
        // straight into the parsed level and not written as text.
        if (c.change) c.change(bad);
        const std::string all = Joined(Faults(bad));
        // Looks for the message anywhere in the report, so a faulty level may give further faults
        // without failing the case.
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
}

// The faults that the compiled level keeps for the editor point at the offending brick.
TEST(LevelSource, FaultsKnowTheirBrick) {
    // The row holds a hidden brick directly followed by a red one, which overlaps it once it is
    // revealed.
    const lv::Level level = lv::ParseLevel(LevelText({Row("?r")}), "x.txt", lv::BuiltinLegend());
    // FindFaults gives structured faults, with brick index and place as fields, where CheckLevel
    // gives finished text.
    const auto faults = lv::FindFaults(level, lv::kLevelPictures, lv::kMusicPieces);
    ASSERT_EQ(faults.size(), 1u);
    // The index counts from 0, so 1 is the brick that the messages call brick 2. Line and column
    // count from 1.
    EXPECT_EQ(faults[0].brick, 1);
    EXPECT_EQ(faults[0].place.line, 4);
    EXPECT_EQ(faults[0].place.column, 2);
}

// These are faults in the text itself. ParseLevel reports them by throwing, so there is no level
// to check afterwards.
TEST(LevelSource, SourceFaultsNameLineAndColumn) {
    struct Case { const char* what; std::string text; const char* message; };
    // The indent counts towards the column: 2 spaces, 17 bricks, 2 spaces and 3 dots put the x at
    // column 25. It also stands over an empty cell, so the unknown character has to be reported
    // ahead of the missing brick.
    const std::string bonusRow = "  ..r" + std::string(14, '.') + "  ...x" + std::string(13, '.');   // indented
    const Case cases[] = {
        {"unknown brick", LevelText({kEmptyRow, "..Z..............  ................."}),
         "bad.txt:5:3: unknown brick character 'Z'"},
        {"unknown bonus", LevelText({kEmptyRow, bonusRow}), "bad.txt:5:25: unknown bonus character 'x'"},
        {"bonus on an empty cell", LevelText({".................  ....5............"}),
         "bad.txt:4:24: a bonus where there is no brick"},
        {"short row", LevelText({"r.......  ........"}), "bad.txt:4:1: a grid row is"},
        {"something after the row", LevelText({kEmptyRow + " r"}), "bad.txt:4:1: a grid row is"},
        {"too many rows", LevelText(Rows(18, kEmptyRow)), "bad.txt:21:1: more than 17 grid rows"},
        {"picture without number", "picture one\nmusic 1\ngrid\n", "bad.txt:1:1: picture needs a number"},
        {"unknown line", "picture 1\n  speed 3\n", "bad.txt:2:3: unknown line 'speed 3'"},
        {"no music", "picture 1\ngrid\n", "bad.txt:2:1: a level needs a picture and a music line"},
    };
    for (const Case& c : cases) {
        try {
            lv::ParseLevel(c.text, "bad.txt", lv::BuiltinLegend());
            // Reached only if the parser did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, so the message must begin with
            // the expected text but may go on, as "a grid row is" does.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
    // The sound versions of the same rows compile.
    EXPECT_NO_THROW(lv::ParseLevel(LevelText({kEmptyRow, "  ..r" + std::string(14, '.') + "  ..4" + std::string(14, '.')}), "ok.txt",
                                   lv::BuiltinLegend()));
}

std::string SetText(const std::string& levels) { return "# mine\nname Castles\nauthor Ann\n" + levels; }

TEST(LevelSet, ReadsNameAuthorAndLevelsWithTheirFileLines) {
    const std::string text = SetText("level The gate\n" + LevelText({Row("rr")}, 3, 12) +
                                     "\nlevel\n" + LevelText({Row("?r")}, 3, 12));
    // ParseLevelSet accepts this set although its second level has an overlap; finding that is
    // left to CheckPlayerSet below.
    const lv::LevelSet set = lv::ParseLevelSet(text, "castles.levels");
    EXPECT_EQ(set.name, "Castles");
    EXPECT_EQ(set.author, "Ann");
    EXPECT_EQ(set.difficulty, 0) << "a set without a difficulty line has no marks";
    ASSERT_EQ(set.levels.size(), 2u);
    EXPECT_EQ(set.titles[0], "The gate");
    // A level line without a title gives an empty title, keeping titles and levels in step by
    // index.
    EXPECT_EQ(set.titles[1], "");
    EXPECT_EQ(set.levels[1].entry.Picture, 3);   // levels share pictures and music freely
    // Of the two bricks in "?r" only the red one counts towards winning; the hidden one does not.
    EXPECT_EQ(set.levels[1].entry.BricksLeft, 1);
    // Line 4 opens level 1 (lines 5-8), line 9 is blank, line 10 opens level 2, its grid row is 14.
    const auto faults = lv::CheckPlayerSet(set);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_EQ(faults[0].rfind("castles.levels:14:2: brick 2", 0), 0u) << faults[0];
    try {
        // CompileLevelSet adds the check to the parsing and throws the fault, here with exactly
        // the text that CheckPlayerSet returned.
        lv::CompileLevelSet(text, "castles.levels");
        ADD_FAILURE() << "a set with a fault compiled";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), faults[0]);
    }
}

TEST(LevelSet, RefusesBadSetFiles) {
    struct Case { const char* what; std::string text; const char* message; };
    std::string fourteen;
    for (int i = 0; i < 14; ++i) fourteen += "level\n" + LevelText({Row("r")});
    const Case cases[] = {
        {"no name", "author Ann\nlevel\n" + LevelText({Row("r")}), "s.levels:1:1: the set has no name"},
        {"no level", SetText(""), "s.levels:4:1: the set has no level"},
        {"more than 13 levels", SetText(fourteen), "s.levels:69:1: more than 13 levels"},
        {"unknown line before the levels", SetText("pictures 3\n"), "s.levels:4:1: expected name, author, difficulty or a level"},
        {"no marks", SetText("difficulty\n"), "s.levels:4:1: the difficulty is a number of marks from 1 to 5, found ''"},
        {"too few marks", SetText("difficulty 0\n"), "s.levels:4:1: the difficulty is a number of marks from 1 to 5"},
        {"too many marks", SetText("  difficulty 6\n"), "s.levels:4:3: the difficulty is a number of marks from 1 to 5"},
        {"marks not a number", SetText("difficulty hard\n"), "s.levels:4:1: the difficulty is a number of marks"},
        {"marks not whole", SetText("difficulty 2.5\n"), "s.levels:4:1: the difficulty is a number of marks"},
        {"a fault inside a level", SetText("level\npicture 1\nmusic 1\ngrid\n" + Row("rK")),
         "s.levels:8:2: unknown brick character 'K'"},
        {"binary", std::string("name x\0level", 12), "s.levels:1:1: not a text file"},
    };
    for (const Case& c : cases) {
        try {
            lv::CompileLevelSet(c.text, "s.levels");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
    std::string thirteen;
    for (int i = 0; i < 13; ++i) thirteen += "level\n" + LevelText({Row("r")});
    // Thirteen is the largest number allowed, so the limit is tested from both sides.
    EXPECT_EQ(lv::CompileLevelSet(SetText(thirteen), "s.levels").levels.size(), 13u);
}

// The optional difficulty line gives the set's marks, wherever it stands before the levels.
TEST(LevelSet, ReadsTheDifficultyLine) {
    struct Case { std::string head; int marks; };
    const Case cases[] = {
        {"name Castles\ndifficulty 1\n", 1},
        {"difficulty 5\nname Castles\nauthor Ann\n", 5},
        {"name Castles\n  difficulty   3  \n# three marks\n", 3},
    };
    // Each head has a name, because a set without one is refused. The last case shows that spaces
    // around the word and the number are ignored.
    for (const Case& c : cases)
        EXPECT_EQ(lv::CompileLevelSet(c.head + "level\n" + LevelText({Row("r")}), "s.levels").difficulty, c.marks) << c.head;
}

// A set written out and read back has the same bricks, bonuses, pictures and music.
TEST(LevelSet, TextRoundTrips) {
    // The rows mix several brick characters with bonuses, an empty row and a hidden brick that has
    // no neighbours, since the set must pass every check before it can be written out.
    const std::string text = SetText("difficulty 4\nlevel A\n" + LevelText({Row("rA#H"), ".S...............  .9...............",
                                                               kEmptyRow, "....?............  ....?............"},
                                                              7, 21));
    const lv::LevelSet set = lv::CompileLevelSet(text, "a.levels");
    // The second file name differs on purpose: the comparisons below hold only if the name does
    // not get into the encoded bytes.
    const lv::LevelSet again = lv::CompileLevelSet(lv::LevelSetText(set), "b.levels");
    EXPECT_EQ(again.name, set.name);
    EXPECT_EQ(again.author, set.author);
    EXPECT_EQ(again.difficulty, set.difficulty);
    EXPECT_EQ(again.titles, set.titles);
    ASSERT_EQ(again.levels.size(), 1u);
    // The encoders take only levels, so the set's name, author, marks and titles are compared
    // separately above. The list bytes cover the entries and the file bytes the bricks.
    EXPECT_EQ(lv::EncodeLevelList(again.levels), lv::EncodeLevelList(set.levels));
    EXPECT_EQ(lv::EncodeLevelFile(again.levels[0]), lv::EncodeLevelFile(set.levels[0]));
}

std::string ReadText(const std::string& path) {
    // Binary mode keeps every byte as stored, with no line-end conversion. A file that cannot be
    // opened gives an empty string and no error, so callers that need the file test for emptiness.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadData(const std::string& path) {
    const std::string s = ReadText(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The expected bytes of a few of the game's levels, stored as text: an "entry" line with the list
// entry's four fields, then each brick's seventeen record fields, all as numbers, "#" to the
// end of a line a comment.
struct StoredLevel {
    // Both hold little-endian 32-bit fields: 16 bytes for the entry and 68 for each brick, the
    // bricks following one another in file order.
    std::vector<uint8_t> entry, file;
};

void AppendLittleEndian(std::vector<uint8_t>& bytes, long long value) {
    // The value is cut to 32 bits and made unsigned before shifting, so negative fields give their
    // two's complement bytes: -2 becomes FE FF FF FF. The result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(int32_t(value)) >> (8 * i)));
}

StoredLevel ReadStoredLevel(const std::string& path) {
    constexpr size_t kEntryFields = 4, kRecordFields = 17;
    StoredLevel stored;
    std::istringstream text(ReadText(path));
    for (std::string line; std::getline(text, line);) {
        // Without a # in the line, find returns npos and substr keeps the whole line.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string first;
        // Lines that are blank or hold only a comment have no first word and add nothing.
        if (!(fields >> first)) continue;
        const bool entry = first == "entry";
        std::vector<uint8_t>& bytes = entry ? stored.entry : stored.file;
        const size_t before = bytes.size();
        // On a brick line the first word is already the first field and must be stored; on an
        // entry line it is only the label. stoll throws if that word is not a number.
        if (!entry) AppendLittleEndian(bytes, std::stoll(first));
        for (long long v; fields >> v;) AppendLittleEndian(bytes, v);
        // Reading stops at the first word that is not a number, so this count catches a damaged
        // line as well as one with too few or too many fields.
        EXPECT_EQ(bytes.size() - before, 4 * (entry ? kEntryFields : kRecordFields)) << path << ": " << line;
    }
    return stored;
}

std::string SourceLevelName(int n) { return "level" + std::to_string(n); }

lv::Level SourceLevel(int n) {
    const std::string name = SourceLevelName(n);
    // The name is passed without directory or extension, so faults in a source level are reported
    // under "level3" and the like.
    return lv::ParseLevel(ReadText(std::string(BRICKFALL_SOURCE_DIR) + "/data/levels/" + name + ".txt"), name,
                          lv::BuiltinLegend());
}

// The game's thirteen levels: from the sources, and from the set file that ships them, the
// game's library gives the generator's files byte for byte; and for a few of them (every kind
// a level starts with among them) those bytes are the ones stored beside this test.
TEST(LevelSet, BuiltinLevelsGiveTheStoredAndTheGeneratedFiles) {
    const std::string game = BRICKFALL_GAME_DIR;
    const lv::LevelSet shipped = lv::CompileLevelSet(ReadText(game + "/brickfall.levels"), "brickfall.levels");
    // Must stop the test on failure, because the loop below indexes the shipped levels up to 12.
    ASSERT_EQ(shipped.levels.size(), 13u);
    EXPECT_EQ(shipped.name, "Brickfall");
    std::vector<lv::Level> fromSources;
    for (int n = 1; n <= 13; ++n) {
        const std::string name = SourceLevelName(n);
        fromSources.push_back(SourceLevel(n));
        const std::vector<uint8_t> generated = ReadData(game + "/" + name);
        // A missing file reads as empty, so this tells an absent file from one with different
        // bytes.
        ASSERT_FALSE(generated.empty()) << name;
        EXPECT_EQ(lv::EncodeLevelFile(fromSources.back()), generated) << name;
        // Source text and shipped set must both match the same generated file, which also proves
        // them equal to each other. Levels count from 1, the vector from 0.
        EXPECT_EQ(lv::EncodeLevelFile(shipped.levels[size_t(n - 1)]), generated) << name;
    }
    EXPECT_EQ(lv::EncodeLevelList(fromSources), ReadData(game + "/levels"));
    EXPECT_EQ(lv::EncodeLevelList(shipped.levels), ReadData(game + "/levels"));

    const std::vector<uint8_t> list = ReadData(game + "/levels");
    for (int n : {3, 7, 12}) {
        const std::string name = SourceLevelName(n);
        SCOPED_TRACE(name);
        const StoredLevel stored = ReadStoredLevel(std::string(BRICKFALL_SOURCE_DIR) + "/tests/levels/fixtures/" + name +
                                                   ".records");
        ASSERT_FALSE(stored.file.empty());
        const lv::Level level = SourceLevel(n);
        EXPECT_EQ(lv::EncodeLevelFile(level), stored.file);
        // A list of one level is just its entry, so the bytes can be compared directly with the
        // stored 16.
        EXPECT_EQ(lv::EncodeLevelList({level}), stored.entry);
        EXPECT_EQ(ReadData(game + "/" + name), stored.file);
        // The list has no header and its entries are equally long, so level n starts at (n - 1) *
        // 16: level 3 at byte 32, level 12 at byte 176.
        const size_t entryBytes = stored.entry.size(), at = size_t(n - 1) * entryBytes;
        // Keeps the iterators below inside the list if the file is shorter than expected.
        ASSERT_GE(list.size(), at + entryBytes);
        EXPECT_EQ(std::vector<uint8_t>(list.begin() + ptrdiff_t(at), list.begin() + ptrdiff_t(at + entryBytes)),
                  stored.entry);
    }
}

}  // namespace
