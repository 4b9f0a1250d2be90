// The difficulties: each one's quantities at the start of a game and of a level, its drops, its
// place in the settings' table, and a table of scores of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "settings/SettingsTable.h"
#include "support/GameFixture.h"
#include "world/Difficulty.h"

namespace {

class DifficultyTest : public GameFixture {};

struct StartRow {
    Difficulty level;
    int lives;
    int gameStartPaddleW;   // size 0 + the difficulty's steps
    int levelStartPaddleW;  // size 1 + the steps, as after a lost ball
    int stepX;              // one frame of a ball of speed 1 and DX 8
    int powerUpSeconds;
};

const StartRow StartRows[] = {
    {Difficulty::Children, 5, 110, 155, 5, 20},
    {Difficulty::Easy, 4, 80, 110, 6, 15},
    {Difficulty::Normal, 3, 60, 80, 8, 10},
    {Difficulty::Hard, 2, 60, 60, 10, 7},
};

TEST_F(DifficultyTest, EachDifficultyStartsAGameAndALevelWithItsQuantities) {
    WriteSmallData();
    ShowGame();
    for (const StartRow& row : StartRows) {
        SCOPED_TRACE(RulesOf(row.level).Name);
        ChosenDifficulty = row.level;
        Form1->StartGame();
        EXPECT_EQ(GameDifficulty, row.level);
        EXPECT_EQ(Lives, row.lives);
        EXPECT_EQ(PaddleW, row.gameStartPaddleW);
        Form1->Newmission();
        EXPECT_EQ(PaddleW, row.levelStartPaddleW);

        // A ball in open space, one frame on.
        ScreenMode = ScreenPlay;
        LaunchPending = 0;
        BrickCount = 0;
        BallCount = 1;
        Balls[1] = TBallRec{300, 300, 8, -1, 1.0, 0};
        Form1->MoveBalls();
        EXPECT_EQ(Balls[1].X, 300 + row.stepX);

        // A caught barrier drop gives the difficulty's seconds.
        BarrierTime = 0;
        DropCount = 1;
        Drops[1] = TSpriteRec{};
        Drops[1].Bonus = 8;
        Form1->SuperBonus(1);
        EXPECT_EQ(BarrierTime, row.powerUpSeconds);
        DropCount = 0;
    }
}

// The kinds a brick with a random drop releases, over a thousand milliseconds of the clock.
int CountDrops(Difficulty level, bool (*counted)(int kind)) {
    GameDifficulty = level;
    int n = 0;
    for (int ms = 0; ms < 1000; ++ms) {
        SetManualTimeOfDay(TimeOfDay{10, 20, 30, ms});
        BrickCount = 1;
        Bricks[1] = TSpriteRec{};
        Bricks[1].Bonus = 20;
        DropCount = 0;
        Form1->GoodBonus(1);
        if (DropCount == 1 && counted(Drops[1].Bonus)) ++n;
    }
    return n;
}

bool Bad(int kind) { return IsBadDrop(kind); }
bool Good(int kind) { return kind != 0 && !IsBadDrop(kind); }

TEST_F(DifficultyTest, RandomDropsFallAsOftenAsTheDifficultyWeighsThem) {
    WriteSmallData();
    ShowGame();
    EXPECT_EQ(CountDrops(Difficulty::Children, Bad), 0) << "no bad drop for children";
    const int normalBad = CountDrops(Difficulty::Normal, Bad), hardBad = CountDrops(Difficulty::Hard, Bad);
    const int normalGood = CountDrops(Difficulty::Normal, Good), easyGood = CountDrops(Difficulty::Easy, Good);
    EXPECT_GT(normalBad, 0);
    EXPECT_GT(hardBad, normalBad * 3 / 2);
    EXPECT_GT(easyGood, normalGood);
    EXPECT_LT(CountDrops(Difficulty::Easy, Bad), normalBad);
}

// Normal draws as the game always drew: one number below 20 from the clock's seed, the kind itself.
TEST_F(DifficultyTest, NormalDrawsEachRandomDropAsTheGameAlwaysDid) {
    WriteSmallData();
    ShowGame();
    GameDifficulty = Difficulty::Normal;
    for (int ms = 0; ms < 1000; ms += 7) {
        SetManualTimeOfDay(TimeOfDay{10, 20, 30, ms});
        const uint32_t seed = uint32_t(((10 * 60 + 20) * 60 + 30) * 1000 + ms) * 134775813u + 1u;
        const int kind = int((uint64_t(seed) * 20u) >> 32);
        BrickCount = 1;
        Bricks[1] = TSpriteRec{};
        Bricks[1].Bonus = 20;
        DropCount = 0;
        Form1->GoodBonus(1);
        ASSERT_EQ(DropCount, kind == 0 ? 0 : 1) << ms;
        if (kind != 0 && kind != 18) EXPECT_EQ(Drops[1].Bonus, kind) << ms;
    }
}

TEST_F(DifficultyTest, TheSettingsOfferTheTablesDifficultiesUnderTheirNumbers) {
    const Setting& s = SettingOf("difficulty");
    ASSERT_EQ(s.Choices.size(), size_t(DifficultyCount));
    for (int n = 0; n < DifficultyCount; ++n) {
        const DifficultyRules& rules = RulesOf(Difficulty(n));
        EXPECT_EQ(s.Choices[n].Value, n);
        EXPECT_EQ(s.Choices[n].Name, rules.Name);
        EXPECT_STREQ(s.Choices[n].Label.Key, rules.Label.Key);
    }
    EXPECT_EQ(s.Default, "normal");
    EXPECT_EQ(RulesOf(Difficulty::Normal).BallSpeed, 1.0);
}

// A game ended on Easy enters Easy's table, never Normal's "Records"; the menu's table is the
// chosen difficulty's; a level set keeps every difficulty's table in its own folder.
TEST_F(DifficultyTest, EveryDifficultyKeepsATableOfItsOwn) {
    WriteSmallData();
    ShowGame();
    auto endGame = [](Difficulty level, int score) {
        GameDifficulty = level;
        ScreenMode = ScreenPlay;
        Score = score;
        Form1->HighScores();
        Form1->endscore();
    };
    endGame(Difficulty::Easy, 500);
    EXPECT_TRUE(std::filesystem::exists("records-easy"));
    EXPECT_FALSE(std::filesystem::exists("Records"));
    endGame(Difficulty::Normal, 300);
    EXPECT_TRUE(std::filesystem::exists("Records"));
    EXPECT_EQ(HighTable[1].Score, 300);

    ChosenDifficulty = Difficulty::Easy;
    ScreenMode = ScreenMenu;
    Form1->HighScores();
    EXPECT_EQ(TableDifficulty, Difficulty::Easy);
    EXPECT_EQ(HighTable[1].Score, 500);
    EXPECT_EQ(HighTable[2].Score, 0) << "Normal's 300 is not in Easy's table";
    Form1->endscore();

    std::filesystem::create_directory("set");
    SetLevelSetFolder("set");
    endGame(Difficulty::Hard, 70);
    SetLevelSetFolder("");
    EXPECT_TRUE(std::filesystem::exists("set/records-hard"));
    EXPECT_FALSE(std::filesystem::exists("records-hard"));
}

}  // namespace
