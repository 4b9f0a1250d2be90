// The level set under edit: placing and clearing cells, undo and redo back to the start, the
// picture, the music and the levels of the set, the checks marking their cells, and a save that
// reads back as the same set, keeps a ".bak" and survives a kill in the middle.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "editor/EditedSet.h"
#include "lang/DropTexts.h"
#include "lang/Language.h"
#include "support/KillWhileSaving.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditedSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brickfall-editor-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/mine.levels";
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string folder, path;
};

editor::Cell At(const editor::EditedSet& set, int column, int row) {
    return set.Level().cells[size_t(row)][size_t(column)];
}

TEST_F(EditedSetTest, PlaceClearUndoRedoBackToTheStart) {
    editor::EditedSet set;
    const editor::SetContents start = set.Contents();
    EXPECT_FALSE(set.CanUndo());
    set.Place(3, 2, 'r');
    set.PlaceDrop(3, 2, '4');
    set.PlaceDrop(5, 5, '4');   // no brick there: nothing happens
    set.Place(4, 2, 'Z');       // no such brick
    set.Place(17, 0, 'r');      // off the grid
    set.Clear(3, 2);
    set.Place(0, 0, '#');
    set.SetPicture(7);
    set.SetMusic(21);
    EXPECT_EQ(At(set, 3, 2), editor::Cell{});
    EXPECT_EQ(At(set, 0, 0).brick, '#');
    EXPECT_EQ(set.Level().picture, 7);
    EXPECT_EQ(set.Level().music, 21);
    EXPECT_TRUE(set.Modified());

    // Back step by step: music, picture, the steel brick, the clear, the drop, the red brick.
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.Level().music, 1);
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.Level().picture, 1);
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(At(set, 0, 0).brick, '.');
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(At(set, 3, 2), (editor::Cell{'r', '4'}));
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(At(set, 3, 2), (editor::Cell{'r', '.'}));
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.Contents(), start);
    EXPECT_FALSE(set.Undo());
    EXPECT_FALSE(set.Modified());

    EXPECT_TRUE(set.Redo());
    EXPECT_TRUE(set.Redo());
    EXPECT_EQ(At(set, 3, 2), (editor::Cell{'r', '4'}));
    // A new change forgets what could be redone.
    set.Place(1, 1, 'g');
    EXPECT_FALSE(set.Redo());
}

TEST_F(EditedSetTest, ADragIsOneStep) {
    editor::EditedSet set;
    set.BeginStroke();
    for (int c = 0; c < 10; ++c) set.Place(c, 4, 'b');
    set.EndStroke();
    EXPECT_EQ(At(set, 9, 4).brick, 'b');
    EXPECT_TRUE(set.Undo());
    for (int c = 0; c < 10; ++c) EXPECT_EQ(At(set, c, 4).brick, '.') << c;
}

TEST_F(EditedSetTest, LevelsAreAddedRemovedAndReordered) {
    editor::EditedSet set;
    set.Place(0, 0, 'r');
    ASSERT_TRUE(set.AddLevel());
    EXPECT_EQ(set.Current(), 1);
    set.Place(1, 0, 'g');
    ASSERT_TRUE(set.AddLevel());
    set.Place(2, 0, 'b');
    ASSERT_EQ(set.Contents().levels.size(), 3u);
    ASSERT_TRUE(set.MoveLevel(-2));   // the blue level first
    EXPECT_EQ(set.Current(), 0);
    EXPECT_EQ(At(set, 2, 0).brick, 'b');
    EXPECT_FALSE(set.MoveLevel(-1));
    set.Select(1);
    EXPECT_EQ(At(set, 0, 0).brick, 'r');
    ASSERT_TRUE(set.RemoveLevel());
    ASSERT_EQ(set.Contents().levels.size(), 2u);
    EXPECT_EQ(At(set, 1, 0).brick, 'g');
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(set.AddLevel());
    EXPECT_FALSE(set.AddLevel()) << "13 levels at most";
    while (set.Contents().levels.size() > 1) ASSERT_TRUE(set.RemoveLevel());
    EXPECT_FALSE(set.RemoveLevel()) << "a set keeps one level";
}

// The checks run on the set as it stands and mark the cell of each fault.
TEST_F(EditedSetTest, FaultsMarkTheirCells) {
    editor::EditedSet set;
    set.SetName("Mine");
    const auto empty = set.Faults();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_NE(empty[0].what.find("nothing to destroy"), std::string::npos);
    EXPECT_EQ(empty[0].column, -1);

    set.Place(5, 3, '?');   // a hidden brick opens to 40 x 22 ...
    set.Place(6, 3, 'r');   // ... over its right neighbour
    set.Place(9, 9, 'r');
    const auto faults = set.Faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].column, 6);
    EXPECT_EQ(faults[0].row, 3);
    EXPECT_NE(faults[0].what.find("overlaps"), std::string::npos) << faults[0].what;
    set.Clear(6, 3);
    EXPECT_TRUE(set.Faults().empty());
    set.SetName("");
    EXPECT_EQ(set.Faults().size(), 1u);
}

TEST_F(EditedSetTest, SavedSetReopensAsTheSameSetAndKeepsABackup) {
    editor::EditedSet set;
    set.SetName("Castles");
    set.SetAuthor(" Ann\nlevel 2\n");   // stays on its own line
    set.SetTitle("The gate");
    set.Place(0, 0, 'r');
    set.PlaceDrop(0, 0, 'c');
    set.Place(16, 16, 'H');
    set.SetPicture(4);
    set.SetMusic(19);
    set.AddLevel();
    set.Place(8, 8, '?');
    set.Place(2, 2, 'y');
    set.PlaceDrop(8, 8, '?');
    std::string error;
    ASSERT_TRUE(set.Save(path, error)) << error;
    EXPECT_FALSE(set.Modified());
    EXPECT_FALSE(fs::exists(path + ".bak")) << "nothing to keep the first time";

    const editor::EditedSet reopened = editor::EditedSet::FromText(Slurp(path), path);
    EXPECT_EQ(reopened.Contents(), set.Contents());
    EXPECT_EQ(reopened.Contents().author, "Annlevel 2");
    // The game plays it as saved.
    const lv::LevelSet compiled = lv::CompileLevelSet(Slurp(path), path);
    ASSERT_EQ(compiled.levels.size(), 2u);
    EXPECT_EQ(compiled.levels[0].entry.Picture, 4);
    EXPECT_EQ(compiled.levels[0].bricks[0].Bonus, 12);

    const std::string first = Slurp(path);
    set.Select(0);
    set.Clear(16, 16);
    ASSERT_TRUE(set.Save(path, error)) << error;
    EXPECT_EQ(Slurp(path + ".bak"), first);
    EXPECT_NE(Slurp(path), first);
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(EditedSetTest, AKillDuringASaveLeavesTheOldOrTheNewFile) {
    editor::EditedSet a, b;
    for (editor::EditedSet* set : {&a, &b}) {
        set->SetName(set == &a ? "A" : "B");
        for (int level = 0; level < 13; ++level) {
            for (int r = 0; r < 17; ++r)
                for (int c = 0; c < 17; ++c) set->Place(c, r, set == &a ? 'r' : 'g');
            if (level < 12) set->AddLevel();
        }
    }
    std::string error;
    ASSERT_TRUE(a.Save(path, error)) << error;
    const std::string old = a.Text(), fresh = b.Text();
    SaveKiller killer;
    std::mt19937 rng(20261219);
    for (int k = 0; k < 10; ++k) {
        const int delayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
        ASSERT_TRUE(killer.KillWhileSaving([&] {
            std::string e;
            (k % 2 ? a : b).Save(path, e);
        }, delayUs)) << "kill " << k;
        const std::string file = Slurp(path);
        EXPECT_TRUE(file == old || file == fresh) << "kill " << k << ": a torn file of " << file.size() << " bytes";
    }
}

// The bricks of the legend file the build makes the game's legend from: character, picture name.
std::map<char, std::string> LegendFileBricks() {
    std::map<char, std::string> bricks;
    std::istringstream text(Slurp(fs::path(BRICKFALL_SOURCE_DIR) / "data" / "levels" / "legend.txt"));
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        std::string word, kind, picture;
        char character = 0;
        if (fields >> word && word == "brick" && fields >> character >> kind >> picture) bricks[character] = picture;
    }
    return bricks;
}

// The palette's entries by character: each brick of the legend under its picture's name, each
// drop under its own.
TEST(EditorPalette, HoldsEveryBrickAndEveryDropWithAName) {
    std::map<char, std::string> bricks, drops;
    for (const auto& p : editor::Palette()) {
        EXPECT_TRUE((p.drop ? drops : bricks).emplace(p.character, p.name).second) << "twice: " << p.character;
    }
    const std::map<char, std::string> legend = LegendFileBricks();
    ASSERT_FALSE(legend.empty()) << "the legend file was not read";
    EXPECT_EQ(bricks, legend);
    const std::map<char, std::string> expectedDrops = {
        {'1', "drop 1"},   {'2', "drop 2"},   {'3', "drop 3"},   {'4', "drop 4"},   {'5', "drop 5"},
        {'6', "drop 6"},   {'7', "drop 7"},   {'8', "drop 8"},   {'9', "drop 9"},   {'a', "drop 10"},
        {'b', "drop 11"},  {'c', "drop 12"},  {'d', "drop 13"},  {'e', "drop 14"},  {'f', "drop 15"},
        {'g', "drop 16"},  {'h', "drop 17"},  {'i', "drop 18"},  {'j', "drop 19"},  {'?', "random drop"},
    };
    EXPECT_EQ(drops, expectedDrops);
}

}  // namespace

namespace {

// A set as the editor's own changes make it: random names (empty ones too), titles, bricks,
// drops, pictures, music and levels.
editor::EditedSet GeneratedSet(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::string words[] = {"", "Castles", "  Замки ", "a#b", "level 2", "name x", "\t", "x\xff"};
    editor::EditedSet set;
    std::vector<char> bricks;
    for (const auto& [ch, entry] : lv::BuiltinLegend()) bricks.push_back(ch);
    set.SetName(words[pick(8)]);
    set.SetAuthor(words[pick(8)]);
    const int levels = 1 + pick(lv::kMaxSetLevels);
    for (int l = 0; l < levels; ++l) {
        if (l > 0) set.AddLevel();
        set.SetTitle(words[pick(8)]);
        set.SetPicture(1 + pick(lv::kLevelPictures));
        set.SetMusic(1 + pick(lv::kMusicPieces));
        for (int n = pick(60); n > 0; --n) {
            const int c = pick(lv::kGridCols), r = pick(lv::kGridRows);
            set.Place(c, r, bricks[size_t(pick(int(bricks.size())))]);
            if (pick(3) == 0) set.PlaceDrop(c, r, lv::BonusChar(1 + pick(20)));
        }
    }
    return set;
}

}  // namespace

// Whatever the editor saves, it and the game read back as the same set, and saving that again
// writes the same bytes.
TEST_F(EditedSetTest, WhatIsSavedReadsBackAsTheSameSetAndSavesToTheSameBytes) {
    std::mt19937 rng(2718);
    for (int k = 0; k < 200; ++k) {
        editor::EditedSet set = GeneratedSet(rng);
        std::string error;
        ASSERT_TRUE(set.Save(path, error)) << error;
        const std::string saved = Slurp(path);
        editor::EditedSet again = editor::EditedSet::FromText(saved, path);   // throws when it does not read
        EXPECT_EQ(again.Contents().levels, set.Contents().levels) << k;
        EXPECT_EQ(again.Contents().name, set.NameWritten()) << k;
        EXPECT_FALSE(again.Contents().name.empty()) << "a set always has a name";
        EXPECT_NO_THROW(lv::ParseLevelSet(saved, path)) << k;
        EXPECT_EQ(again.Text(), saved) << k;
        // A change to what was read, saved and read once more, is still the same set.
        again.Place(k % lv::kGridCols, k % lv::kGridRows, 'g');
        const editor::EditedSet third = editor::EditedSet::FromText(again.Text(), path);
        EXPECT_EQ(third.Contents(), again.Contents()) << k;
        EXPECT_EQ(third.Text(), again.Text()) << k;
    }
}

TEST_F(EditedSetTest, ASetWithNoNameIsWrittenWithItsFilesName) {
    editor::EditedSet set = editor::EditedSet::NewFor(folder + "/castles.levels");
    set.Place(1, 1, 'r');
    std::string error;
    ASSERT_TRUE(set.Save(folder + "/castles.levels", error)) << error;
    EXPECT_EQ(editor::EditedSet::FromText(Slurp(folder + "/castles.levels"), "c").Contents().name, "castles");
}

// A file of the player's: comments, grids of their own length and spacing. Saved unchanged it is
// the same bytes; a changed cell rewrites its row alone.
TEST_F(EditedSetTest, CommentsAndThePlayersRowsAreKept) {
    const std::string file =
        "# my castles\n"
        "name Castles\n"
        "# by hand\n"
        "author Ann\n"
        "\n"
        "level The gate\n"
        "# the gate first\n"
        "picture 3\n"
        "music 4\n"
        "grid\n"
        "    rrrrr............  .................\n"
        "\n"
        "  ..#..............   ..1..............\n"
        "\n\n"
        "level\n"
        "picture 5\n"
        "music 6\n"
        "grid\n"
        "g................  .................\n";
    editor::EditedSet set = editor::EditedSet::FromText(file, path);
    EXPECT_EQ(set.Text(), file);
    set.Select(0);
    set.Place(16, 1, 'b');   // the second row
    set.SetMusic(9);
    const std::string changed = set.Text();
    std::string expected = file;
    expected.replace(expected.find("music 4"), 7, "music 9");
    const std::string row = "  ..#..............   ..1..............";
    expected.replace(expected.find(row), row.size(), "..#.............b  ..1..............");
    EXPECT_EQ(changed, expected);
    set.Select(1);
    set.Place(0, 3, 'r');   // below the last row: rows are added
    EXPECT_NE(set.Text().find("g................  .................\n"
                              ".................  .................\n"
                              ".................  .................\n"
                              "r................  .................\n"),
              std::string::npos)
        << set.Text();
    EXPECT_EQ(editor::EditedSet::FromText(set.Text(), path).Contents(), set.Contents());
}

// The files the editor meets that are not quite set files: what it reads of them.
struct OddFile {
    const char* what;
    std::string text;
    bool readWhole;      // FromText takes it
    int levels;          // what is read of it
    char brickAtZero;    // of the last level read, at (0, 0)
};

class EditedSetOddFiles : public EditedSetTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(EditedSetOddFiles, AreReadAsFarAsTheyGoAndNeverSavedBroken) {
    const OddFile& odd = GetParam();
    editor::EditedSet set;
    if (odd.readWhole) {
        set = editor::EditedSet::FromText(odd.text, path);
    } else {
        EXPECT_THROW(editor::EditedSet::FromText(odd.text, path), std::runtime_error);
        set = editor::EditedSet::FromTextPartly(odd.text, path);
        EXPECT_FALSE(set.ReadWhole());
    }
    ASSERT_EQ(int(set.Contents().levels.size()), odd.levels);
    EXPECT_EQ(set.Contents().levels.back().cells[0][0].brick, odd.brickAtZero);
    // Whatever was read, what is written of it reads whole.
    EXPECT_NO_THROW(editor::EditedSet::FromText(set.Text(), path)) << set.Text();
}

const std::string kRow = "r................  1................\n";
INSTANTIATE_TEST_SUITE_P(
    Files, EditedSetOddFiles,
    ::testing::Values(
        OddFile{"bom", "\xEF\xBB\xBFname A\nlevel\npicture 1\nmusic 1\ngrid\n" + kRow, true, 1, 'r'},
        OddFile{"short-row", "name A\nlevel\npicture 1\nmusic 1\ngrid\n" + kRow + "level\npicture 2\nmusic 2\ngrid\ng...............  .................\n",
                false, 2, 'g'},
        OddFile{"no-name", "# nothing\nlevel\npicture 1\nmusic 1\ngrid\n" + kRow, false, 1, 'r'},
        OddFile{"empty-name", "name \nlevel\npicture 1\nmusic 1\ngrid\n" + kRow, false, 1, 'r'},
        OddFile{"stray-line", "name A\nnmae B\nlevel\npicture 1\nmusic 1\ngrid\n" + kRow, false, 1, 'r'},
        OddFile{"no-levels", "name A\n", false, 1, '.'},
        OddFile{"nul", std::string("name A\nlevel\npicture 1\nmusic 1\ngrid\n") + kRow + std::string(1, '\0'), false, 1, 'r'},
        OddFile{"control-characters-in-the-head",
                std::string("name\tA\r\nauthor B") + std::string(1, '\0') + "\nlevel\npicture 1\nmusic 1\ngrid\n" + kRow, false, 1, 'r'},
        OddFile{"unknown-brick", "name A\nlevel\npicture 1\nmusic 1\ngrid\nZr...............  .................\n", false, 1, '.'}),
    [](const auto& info) { return std::string(info.param.what) == "short-row" ? std::string("ShortRow") : [&] {
        std::string n;
        for (const char* c = info.param.what; *c; ++c) n += std::isalnum(uint8_t(*c)) ? *c : '_';
        return n;
    }(); });

// A file not read whole is kept as the ".bak" of the first save over it, and the second save
// does not replace that ".bak".
TEST_F(EditedSetTest, AFileNotReadWholeStaysTheBackupThroughLaterSaves) {
    const std::string broken = "name A\nlevel\npicture 1\nmusic 1\ngrid\nr...............  .................\n";
    std::ofstream(path, std::ios::binary) << broken;
    editor::EditedSet set = editor::EditedSet::FromTextPartly(broken, path);
    std::string error;
    ASSERT_TRUE(set.Save(path, error)) << error;
    set.Place(3, 3, 'g');
    ASSERT_TRUE(set.Save(path, error)) << error;
    EXPECT_EQ(Slurp(path + ".bak"), broken);
}

TEST_F(EditedSetTest, TheUndoHistoryIsBounded) {
    editor::EditedSet set;
    const int changes = int(editor::kUndoSteps) + 500;
    for (int i = 0; i < changes; ++i) set.Place(i % lv::kGridCols, (i / lv::kGridCols) % lv::kGridRows, i % 2 ? 'r' : 'g');
    int undone = 0;
    while (set.Undo()) ++undone;
    EXPECT_EQ(undone, int(editor::kUndoSteps));
    EXPECT_TRUE(set.Modified()) << "the oldest steps are gone";
}

// The faults in the player's words, naming the cell by row and column, in the language in force.
TEST(EditedSetFaults, NameTheRowAndColumnInThePlayersLanguage) {
    editor::EditedSet set;
    set.SetName("Mine");
    set.Place(5, 3, '?');
    set.Place(6, 3, 'r');
    const auto faults = set.Faults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].said.find("ряд 4, столбец 6"), std::string::npos) << faults[0].said;
    EXPECT_EQ(faults[0].said.find("("), faults[0].said.find("(невидимый")) << "no pixels: " << faults[0].said;
}

TEST(EditorPalette, EveryDropIsNamedAsTheHelpScreenNamesIt) {
    for (const auto& entry : editor::Palette()) {
        if (!entry.drop) {
            EXPECT_NE(editor::PlayerNameOf(entry), entry.name) << "a brick in the player's words: " << entry.character;
            continue;
        }
        const DropText* drop = DropTextOf(lv::BonusCode(entry.character));
        if (!drop) continue;   // the random drop
        EXPECT_EQ(editor::PlayerNameOf(entry), std::string(drop->Letter) + "  " + PlayerText(drop->What)) << entry.character;
    }
}
