// A player's level set played through the real program start: chosen, compiled when the game
// form starts, found by the unchanged game as its own list and level files, looping over its own
// levels, with a high-score table of its own; and a set with a fault, named, leaving the game on
// its own levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "shell/LevelSets.h"
#include "settings/Settings.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"
#include "support/GameFixture.h"
#include "support/ProgramFixture.h"
#include "world/GameState.h"

namespace fs = std::filesystem;

namespace {

// Level k of the set: k red bricks in the top row, picture k and music k.
std::string SetOfLevels(int count) {
    std::string text = "name Three of mine\nauthor Tester\n";
    for (int k = 1; k <= count; ++k) {
        text += "level number " + std::to_string(k) + "\npicture " + std::to_string(k) + "\nmusic " +
                std::to_string(k) + "\ngrid\n";
        text += std::string(size_t(k), 'r') + std::string(size_t(17 - k), '.') + "  " + std::string(17, '.') + "\n";
    }
    return text;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A records file whose first row is `name` with `score`, the other rows empty: 40 bytes a row,
// the name's 32 characters, then the score and the name's length, little-endian.
std::string Table(const std::string& name, int score) {
    std::string table(400, '\0');
    table.replace(0, name.size(), name);
    table[32] = char(score);
    table[36] = char(name.size());
    return table;
}

class LevelSetPlay : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        UseOwnDataHome();
        sets = UserLevelSetFolder();
        fs::create_directories(sets);
    }
    void TearDown() override {
        ChooseLevelSet("");
        SetLevelSetFolder("");
        ProgramFixture::TearDown();
    }

    void WriteSet(const std::string& name, const std::string& text) { std::ofstream(sets + "/" + name) << text; }

    // The program started and the game entered, on its menu.
    void StartProgramAndEnterGame() {
        StartProgram();
        EnterGame();
    }

    static void ExpectSetLevel(int k) {
        EXPECT_EQ(BrickCount, k);
        EXPECT_EQ(BricksLeft, k);
        EXPECT_EQ(PictureName, "pictur" + std::to_string(k) + ".bmp");
        EXPECT_EQ(Form1->MediaPlayer1.FileName, "mid" + std::to_string(k) + ".mid");
        for (int r = 1; r <= k; ++r) EXPECT_EQ(Bricks[r].X, 14 + 34 * (r - 1)) << "brick " << r;
    }

    std::string sets;
};

TEST_F(LevelSetPlay, ASetOfThreePlaysOneTwoThreeOneKeepingScoreAndLives) {
    WriteSet("three.levels", SetOfLevels(3));
    ASSERT_EQ(ChooseLevelSet("Three of mine"), "three");   // by its name as well as by its file
    StartProgramAndEnterGame();
    EXPECT_TRUE(Messages().empty());
    Form1->StartGame();
    ExpectSetLevel(1);
    Score = 1234;
    Lives = 2;
    Form1->Newmission();
    ExpectSetLevel(2);
    Form1->Newmission();
    ExpectSetLevel(3);
    Form1->Newmission();
    EXPECT_EQ(LevelNo, 1);
    ExpectSetLevel(1);
    EXPECT_EQ(Score, 1234);
    EXPECT_EQ(Lives, 2);

    // The End key on the set's last level wraps too.
    Form1->Newmission();
    Form1->Newmission();
    ASSERT_EQ(LevelNo, 3);
    ScreenMode = ScreenPlay;
    uint16_t key = VK::End;
    Form1->FormKeyDown(key, 0);
    EXPECT_EQ(LevelNo, 1);
    ExpectSetLevel(1);
}

TEST_F(LevelSetPlay, EachSetKeepsItsOwnTableAndTheGamesOwnStaysUntouched) {
    // The game's own table, and a table of the set from an earlier run.
    const std::string own = Table("own", 77);
    std::ofstream("Records", std::ios::binary) << own;
    WriteSet("three.levels", SetOfLevels(3));
    fs::create_directories(sets + "/three.play");
    std::ofstream(sets + "/three.play/Records", std::ios::binary) << Table("mine", 55);

    ChooseLevelSet("three");
    StartProgramAndEnterGame();
    EXPECT_EQ(HighTable[1].Name, "mine");
    EXPECT_EQ(HighTable[1].Score, 55);
    HighTable[2].Name = "second";
    HighTable[2].Score = 44;
    Form1->endscore();

    const std::string saved = Slurp(sets + "/three.play/Records");
    ASSERT_EQ(saved.size(), 400u);
    EXPECT_EQ(saved.substr(40, 6), "second");
    EXPECT_EQ(Slurp("Records"), own);
}

TEST_F(LevelSetPlay, ASetWithAFaultIsNamedAndTheGamePlaysItsOwnLevels) {
    // Level 2's grid row (line 12 of the file) has a hidden brick with no room to open.
    std::string text = SetOfLevels(1) + "level\npicture 2\nmusic 2\ngrid\n?r" + std::string(15, '.') + "  " +
                       std::string(17, '.') + "\n";
    WriteSet("broken.levels", text);
    ChooseLevelSet("broken");
    ::testing::internal::CaptureStderr();
    StartProgramAndEnterGame();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string where = sets + "/broken.levels:12:2: brick 2";
    EXPECT_NE(err.find(where), std::string::npos) << err;
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(where), std::string::npos) << messages[0];
    Form1->StartGame();
    EXPECT_EQ(LevelCount, 14);
    EXPECT_EQ(ResolveFileName("levels").find(sets), std::string::npos) << "the game's own list";
    EXPECT_GT(BrickCount, 3);
}

// The intro's menu lists the game's own levels and every set, the chosen one checked; a click
// chooses another.
TEST_F(LevelSetPlay, TheIntroMenuListsAndChoosesSets) {
    WriteSet("b-second.levels", SetOfLevels(2));
    WriteSet("a-first.levels", "name First\nnot a set\n");
    ChooseLevelSet("b-second");
    const std::string settings = folder + "/config/brickfall.ini";
    LoadSettings(settings);
    Form2 = new TForm2();
    const auto& items = Form2->NLevels->Items();
    ASSERT_EQ(items.size(), 4u);   // and the editor last
    EXPECT_EQ(items[0]->Caption, "Brickfall");
    EXPECT_EQ(items[1]->Caption, "a-first");   // unreadable: listed by its file
    EXPECT_EQ(items[2]->Caption, "Three of mine");
    EXPECT_EQ(items[3].get(), Form2->NEditor);
    EXPECT_FALSE(items[0]->Checked);
    EXPECT_TRUE(items[2]->Checked);
    items[2]->Click();
    EXPECT_NE(Slurp(settings).find("level_set = b-second\n"), std::string::npos) << "the choice is kept";
    items[0]->Click();
    EXPECT_EQ(ChosenLevelSet(), "Brickfall");
    EXPECT_TRUE(items[0]->Checked);
    EXPECT_FALSE(items[2]->Checked);
    EXPECT_NE(Slurp(settings).find("level_set = Brickfall\n"), std::string::npos);
}

}  // namespace

namespace {

// A set file named on the command line relative to where the program started is found after
// the program has entered its game folder.
TEST_F(LevelSetPlay, ASetFileOnTheCommandLineIsTakenFromWhereTheProgramStarted) {
    fs::create_directories("mine");
    std::ofstream("mine/two.levels") << SetOfLevels(2);
    const std::string absolute = fs::current_path().string() + "/mine/two.levels";
    EXPECT_EQ(LevelSetArgument("mine/two.levels"), absolute);
    EXPECT_EQ(LevelSetArgument("castles"), "castles");   // a name stays a name
    ChooseLevelSet(LevelSetArgument("mine/two.levels"));
    fs::current_path(sets);
    StartProgramAndEnterGame();
    Form1->StartGame();
    ExpectSetLevel(1);
    Form1->Newmission();
    ExpectSetLevel(2);
    Form1->Newmission();
    EXPECT_EQ(LevelNo, 1);
    fs::current_path(folder);
}

}  // namespace
