// The editor's check (F10) through the application's message loop: the computer player plays
// the current level in a child process, the editor takes keys meanwhile, and the result comes on
// the status line; a check stopped in play leaves nothing behind; a level with a fault, or a
// player that cannot start, is said so at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/EditorForm.h"
#include "editor/LevelCheck.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int PollMs = 100;
constexpr auto CheckBudget = std::chrono::seconds(120);   // of machine time, for a slow machine

// Level 1: one red brick; level 2: nothing to destroy but steel.
const char* const SetText =
    "name Checked\n"
    "level One brick\npicture 1\nmusic 1\ngrid\n"
    "........r........  .................\n"
    "level Steel\npicture 2\nmusic 2\ngrid\n"
    "........#........  .................\n";

class EditorCheck : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseGeneratedData();
        std::ofstream(folder + "/checked.levels") << SetText;
        form = std::make_unique<TEditorForm>();
        form->CheckProgram = BRICKFALL_GAME_DIR "/brickfall";   // the game's program, as the editor's own
        std::string error;
        ASSERT_TRUE(form->Open(folder + "/checked.levels", error)) << error;
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form.reset();
        GameFixture::TearDown();
    }
    static void Key(uint16_t key) {
        headless::KeyDown(key);
        Application->ProcessMessages();
    }
    // Turns of the loop, the clock moving on, until the check has ended.
    void WaitForTheCheck() {
        const auto start = std::chrono::steady_clock::now();
        while (form->Checking() && std::chrono::steady_clock::now() - start < CheckBudget) {
            usleep(1000 * 10);
            AdvanceClock(PollMs);
            Application->ProcessMessages();
        }
    }
    std::unique_ptr<TEditorForm> form;
};

TEST_F(EditorCheck, TheResultComesOnTheStatusLineAndTheEditorGoesOnMeanwhile) {
    Key(VK::F10);
    ASSERT_TRUE(form->Checking()) << form->Status();
    EXPECT_EQ(form->Status(), "Компьютер проверяет уровень 1…");
    const int column = form->CursorColumn();
    Key(VK::Right);   // taken at once, while the computer player plays
    EXPECT_EQ(form->CursorColumn(), column + 1);
    EXPECT_TRUE(form->Checking()) << "the check ended before the editor took a key: it blocked";
    WaitForTheCheck();
    ASSERT_FALSE(form->Checking()) << "no result in " << CheckBudget.count() << " s";
    // One brick falls within the first minute of game time.
    EXPECT_EQ(form->Status().rfind("Уровень 1: пройден за 0:", 0), 0u) << form->Status();
    EXPECT_NE(form->Status().find(", потеряно жизней: "), std::string::npos) << form->Status();
}

// A stand-in for the game's program that answers as the playtest does at the time limit, once
// it has seen the level's copy with its arguments, and no journal of the editor's session.
TEST_F(EditorCheck, ALevelNotClearedSaysHowManyBricksAreLeft) {
    const std::string player = folder + "/player.sh";
    std::ofstream(player) << "#!/bin/sh\n"
                             "case \"$1\" in --playtest=*:1) ;; *) exit 2 ;; esac\n"
                             "copy=${1#--playtest=}\n"
                             "[ \"$2 $3\" = \"--runs=1 --each-run\" ] && [ -z \"${BRICKFALL_RECORD+set}\" ] &&\n"
                             "  grep -q '^name Checked' \"${copy%:1}\" || exit 2\n"
                             "echo 'run 1: cleared=0 seconds=600 lives_lost=3 bricks_left=12'\n";
    fs::permissions(player, fs::perms::owner_all);
    form->CheckProgram = player;
    setenv("BRICKFALL_RECORD", (folder + "/session.journal").c_str(), 1);   // read at the platform's start only
    Key(VK::F10);
    unsetenv("BRICKFALL_RECORD");
    WaitForTheCheck();
    EXPECT_EQ(form->Status(), "Уровень 1: не пройден за 10:00, осталось кирпичей: 12");
}

// A check stopped in play (the editor left, or closed) ends the computer player at once, and
// neither the level's copy nor the player's folder for its run is left in the temporary folder.
TEST_F(EditorCheck, ACheckStoppedInPlayLeavesNothingBehind) {
    const std::string temporary = folder + "/tmp";
    fs::create_directories(temporary);
    const char* const before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    std::ofstream armour(folder + "/armour.levels");
    armour << "name Armour\nlevel a wall\npicture 1\nmusic 1\ngrid\n";
    for (int row = 0; row < 5; ++row) armour << "HHHHHHHHHHHHHHHHH  .................\n";   // minutes of play
    armour.close();
    std::string error;
    ASSERT_TRUE(form->Open(folder + "/armour.levels", error)) << error;
    Key(VK::F10);
    ASSERT_TRUE(form->Checking()) << form->Status();
    // The computer player has made its folder for the run, beside the level's copy.
    const auto start = std::chrono::steady_clock::now();
    auto entries = [&] { return std::distance(fs::directory_iterator(temporary), fs::directory_iterator()); };
    while (entries() < 2 && std::chrono::steady_clock::now() - start < CheckBudget) usleep(1000 * 10);
    ASSERT_EQ(entries(), 2) << "no run folder beside the copy";
    EXPECT_TRUE(form->Checking()) << "the check ended before it was stopped";
    form.reset();
    if (before) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(entries(), 0) << "the stopped check left files behind";
}

TEST_F(EditorCheck, ALevelWithAFaultOrAPlayerThatCannotStartIsSaidAtOnce) {
    Key(VK::Next);
    Key(VK::F10);
    EXPECT_FALSE(form->Checking());
    EXPECT_EQ(form->Status().rfind("Уровень с ошибкой не играется", 0), 0u) << form->Status();
    form->CheckProgram = folder + "/no-such-program";
    Key(VK::Prior);
    Key(VK::F10);
    EXPECT_FALSE(form->Checking());
    EXPECT_EQ(form->Status().rfind("Проверка не удалась: cannot start", 0), 0u) << form->Status();
}

TEST(CheckLine, ReadsARunsLineAndNothingElse) {
    struct Case {
        const char* line;
        bool read;
        editor::CheckResult result;
    };
    const Case cases[] = {
        {"run 1: cleared=1 seconds=151 lives_lost=1 bricks_left=0", true, {true, 151, 1, 0}},
        {"run 1: cleared=0 seconds=600 lives_lost=3 bricks_left=12", true, {false, 600, 3, 12}},
        {"run 1: cleared=1 seconds=151 lives_lost=1", false, {}},
        {"run 1: cleared=1 seconds=151 lives_lost=1 bricks_left=0 more", false, {}},
        {"Brickfall   1  a rainbow to warm up  1/1  2:05", false, {}},
    };
    for (const Case& c : cases) {
        editor::CheckResult r;
        ASSERT_EQ(editor::ParseCheckLine(c.line, r), c.read) << c.line;
        if (!c.read) continue;
        EXPECT_EQ(r.cleared, c.result.cleared) << c.line;
        EXPECT_EQ(r.seconds, c.result.seconds) << c.line;
        EXPECT_EQ(r.livesLost, c.result.livesLost) << c.line;
        EXPECT_EQ(r.bricksLeft, c.result.bricksLeft) << c.line;
    }
}

}  // namespace
