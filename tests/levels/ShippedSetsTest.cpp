// The level sets that ship with the game (data/sets/): each compiles as a player's set does,
// has thirteen levels, each titled in both languages ("Русский / English"), and no level of them
// is a copy or a mirror image of another, the game's own thirteen included; each set's marks are
// those of its levels in docs/levels.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

// The marks of each level in the tables of docs/levels.md, by the set's name (its section).
std::map<std::string, std::vector<int>> DocumentedMarks() {
    constexpr const char* Mark = "★";
    std::map<std::string, std::vector<int>> marks;
    std::istringstream doc(Slurp(fs::path(BRICKFALL_SOURCE_DIR) / "docs/levels.md"));
    std::string line, section;
    while (std::getline(doc, line)) {
        if (line.rfind("### ", 0) == 0) section = line.substr(4);
        if (line.rfind("| ", 0) != 0 || line.find(Mark) == std::string::npos) continue;
        int n = 0;
        for (size_t at = line.find(Mark); at != std::string::npos; at = line.find(Mark, at + 1)) ++n;
        marks[section].push_back(n);
    }
    return marks;
}

// The median, halves rounded up.
int RoundedMedian(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half] + 1) / 2;
}

TEST(ShippedSets, EachSetsMarksAreTheMedianOfItsLevelsMarks) {
    const auto documented = DocumentedMarks();
    for (const fs::path& file : ShippedSetFiles()) {
        const lv::LevelSet set = lv::ParseLevelSet(Slurp(file), file.filename().string());
        SCOPED_TRACE(set.name);
        ASSERT_TRUE(documented.count(set.name)) << "docs/levels.md has no table of the set";
        const std::vector<int>& levels = documented.at(set.name);
        ASSERT_EQ(levels.size(), set.levels.size());
        EXPECT_EQ(set.difficulty, RoundedMedian(levels));
    }
}

}  // namespace
