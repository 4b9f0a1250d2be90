// The level sets that ship with the game (data/sets/): each compiles as a player's set does,
// has thirteen levels, each titled in both languages ("Русский / English"), and no level of them
// is a copy or a mirror image of another, the game's own thirteen included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "levels/LevelSet.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t SetLevels = 13;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> ShippedSetFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(BRICKFALL_SOURCE_DIR) / "data/sets"))
        if (entry.path().extension() == lv::kSetFileSuffix) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A level as its bricks: kind and place of each, in a fixed order; mirrored about the screen's
// middle when asked.
std::vector<std::vector<int>> Layout(const lv::Level& level, bool mirrored) {
    constexpr int ScreenWidth = 640;
    std::vector<std::vector<int>> bricks;
    for (const lv::BrickRec& b : level.bricks)
        bricks.push_back({b.Kind, mirrored ? ScreenWidth - b.X - b.W : b.X, b.Y});
    std::sort(bricks.begin(), bricks.end());
    return bricks;
}

TEST(ShippedSets, ThereAreSixOfThirteenLevelsTitledInBothLanguages) {
    const std::vector<fs::path> files = ShippedSetFiles();
    EXPECT_EQ(files.size(), 6u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        lv::LevelSet set;
        ASSERT_NO_THROW(set = lv::CompileLevelSet(Slurp(file), file.filename().string()));
        EXPECT_EQ(set.levels.size(), SetLevels);
        EXPECT_FALSE(set.author.empty());
        EXPECT_NE(set.name.find(" / "), std::string::npos) << set.name;
        for (const std::string& title : set.titles) EXPECT_NE(title.find(" / "), std::string::npos) << title;
    }
}

TEST(ShippedSets, NoLevelIsACopyOrAMirrorImageOfAnother) {
    std::vector<std::pair<std::string, lv::Level>> levels;
    const fs::path own = fs::path(BRICKFALL_SOURCE_DIR) / "data/levels";
    const lv::Legend legend = lv::ParseLegend(Slurp(own / "legend.txt"), "legend.txt");
    for (int n = 1; n <= 13; ++n) {
        const std::string name = "level" + std::to_string(n) + ".txt";
        levels.push_back({name, lv::ParseLevel(Slurp(own / name), name, legend)});
    }
    for (const fs::path& file : ShippedSetFiles()) {
        const lv::LevelSet set = lv::ParseLevelSet(Slurp(file), file.filename().string());
        for (size_t i = 0; i < set.levels.size(); ++i)
            levels.push_back({file.filename().string() + " " + std::to_string(i + 1), set.levels[i]});
    }
    std::map<std::vector<std::vector<int>>, std::string> seen;
    for (const auto& [name, level] : levels) {
        const auto layout = Layout(level, false);
        const auto mirror = Layout(level, true);
        EXPECT_FALSE(seen.count(layout)) << name << " repeats " << seen[layout];
        if (mirror != layout) EXPECT_FALSE(seen.count(mirror)) << name << " mirrors " << seen[mirror];
        seen[layout] = name;
    }
}

}  // namespace
