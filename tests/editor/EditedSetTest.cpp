// The level set under edit: placing and clearing cells, undo and redo back to the start, the
// picture, the music and the levels of the set, the checks marking their cells, and a save that
// reads back as the same set, keeps a ".bak" and survives a kill in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "editor/EditedSet.h"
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
