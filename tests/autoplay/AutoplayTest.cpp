// The computer player on small crafted levels, on the generated game data: a level of one brick
// is cleared in seconds of game time, and a replay of the run's journal (its input and clock
// readings alone, with no player) clears it too, so the player acted through posted input only;
// a level that cannot be finished is reported as not cleared at the time limit; a level where
// the ball's path comes back to the paddle again and again without a brick is left by the
// player's loop breaking.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "autoplay/Playtest.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Journal.h"
#include "support/GameFixture.h"
#include "world/GameState.h"

namespace {

// One level: `row` as the grid's fourth row, no drops.
std::string SetWithRow(const std::string& row) {
    std::string text = "name Crafted\nauthor Tester\nlevel one row\npicture 1\nmusic 1\ngrid\n";
    for (int r = 0; r < 4; ++r) text += (r == 3 ? row : std::string(17, '.')) + "  " + std::string(17, '.') + "\n";
    return text;
}

// Ten rows of armour, four hits a brick: far more than a minute's play.
std::string ArmourWall() {
    std::string text = "name Armour\nauthor Tester\nlevel a wall\npicture 1\nmusic 1\ngrid\n";
    for (int r = 0; r < 10; ++r) text += std::string(17, 'H') + "  " + std::string(17, '.') + "\n";
    return text;
}

constexpr int LoopSeconds = 120;   // of game time, a run

// One red brick at the top behind scattered steel. No ball of this game flies straight up (every
// zone of the paddle sends it sideways too) and no path repeats exactly (every bounce speeds the
// ball up a little), so its loop is a path that keeps coming back to the paddle without a brick:
// here the player, choosing by its look ahead alone, sends the ball the same few ways again and
// again, and it never reaches the brick.
std::string LoopLevel() {
    const char* const rows[] = {
        ".....#.r.........",
        ".................",
        ".................",
        ".................",
        ".#...............",
        "...##............",
        "#..##..#...#....#",
        "...#.....#.#...##",
        "#...#.....#..#...",
        "...##....#..#....",
        "..#.##......#..#.",
        "...#.#....#....#.",
        "...#..#..#..#....",
        ".#...#......#....",
        "...#..........#..",
        "...#............#",
        "#.#.#.........#..",
    };
    std::string text = "name Loop\nauthor Tester\nlevel a loop\npicture 1\nmusic 1\ngrid\n";
    for (const char* row : rows) text += std::string(row) + "  " + std::string(17, '.') + "\n";
    return text;
}

class Autoplay : public GameFixture {
protected:
    autoplay::PlaySet Set(const std::string& text) {
        const std::string file = folder + "/crafted.levels";
        std::ofstream(file) << text;
        autoplay::PlaySet set;
        std::string error;
        EXPECT_TRUE(autoplay::FindSet(file, BRICKFALL_GAME_DIR, set, error)) << error;
        return set;
    }
    autoplay::LevelResult Play(const autoplay::PlaySet& set, const autoplay::RunOptions& options) {
        const autoplay::LevelResult result = autoplay::PlayOnce(set, 1, BRICKFALL_GAME_DIR, options);
        EXPECT_EQ(chdir(folder.c_str()), 0);
        Application = new TApplication();   // what the fixture's tear-down ends
        return result;
    }
};

TEST_F(Autoplay, ClearsALevelOfOneBrickInSecondsAndOnlyThroughItsInput) {
    const autoplay::PlaySet set = Set(SetWithRow("........r........"));
    autoplay::RunOptions options;
    options.seconds = 60;
    options.journal = folder + "/run.journal";
    const autoplay::LevelResult result = Play(set, options);
    ASSERT_TRUE(result.cleared);
    EXPECT_LT(result.frames, 30 * autoplay::FramesPerSecond);
    EXPECT_EQ(result.bricksDestroyed, 1);
    EXPECT_EQ(result.livesLost, 0);

    // The same game from the same start, driven by nothing but the journal.
    SetDataFolders({BRICKFALL_GAME_DIR});
    SetLevelSetFolder(folder);
    const int levels = autoplay::PrepareSet(set, folder);
    ASSERT_TRUE(StartReplay(options.journal));
    autoplay::ShowNewGame(levels);
    bool won = false;
    for (uint64_t turn = 0; turn < ReplayTurns() + 10 && !ReplayFinished(); ++turn) {
        Application->ProcessOne(false);
        won = won || (ScreenMode == ScreenPlay && BricksLeft <= 0);
    }
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_TRUE(won) << "the recorded input alone clears the level";
    StopReplay();
    autoplay::CloseGame();
    Application = new TApplication();
}

// The set format refuses a level with nothing to destroy, so the level that cannot be finished
// here is one that cannot be finished in the time given.
TEST_F(Autoplay, ALevelNotFinishedInTimeIsReportedNotClearedAtTheLimit) {
    autoplay::RunOptions options;
    options.seconds = 30;
    const autoplay::LevelResult result = Play(Set(ArmourWall()), options);
    EXPECT_FALSE(result.cleared);
    EXPECT_EQ(result.frames, 30 * autoplay::FramesPerSecond);
    EXPECT_EQ(result.bricks, 170);
    EXPECT_LT(result.bricksDestroyed, result.bricks);
}

// Without its loop breaking the player keeps the ball circling between the paddle and the steel
// for the whole limit, no brick hit and no life lost; with it, a few bounces aimed at random
// take the ball off that path and the level is cleared well within the limit.
TEST_F(Autoplay, ALoopWithoutABrickIsBrokenByWhereTheBallMeetsThePaddle) {
    const autoplay::PlaySet set = Set(LoopLevel());
    autoplay::RunOptions options;
    options.seconds = LoopSeconds;
    options.breakLoops = false;
    const autoplay::LevelResult looping = Play(set, options);
    EXPECT_FALSE(looping.cleared);
    EXPECT_EQ(looping.frames, LoopSeconds * autoplay::FramesPerSecond);
    EXPECT_EQ(looping.bricksDestroyed, 0) << "the fixture is no loop: the player reached the brick without breaking one";
    EXPECT_EQ(looping.livesLost, 0);
    EXPECT_EQ(looping.loopBreaks, 0);

    options.breakLoops = true;
    const autoplay::LevelResult broken = Play(set, options);
    EXPECT_TRUE(broken.cleared);
    EXPECT_LT(broken.frames, LoopSeconds * autoplay::FramesPerSecond);
    EXPECT_EQ(broken.livesLost, 0);
    EXPECT_GT(broken.loopBreaks, 0) << "cleared without the loop breaking: the fixture is no loop";
}

}  // namespace
