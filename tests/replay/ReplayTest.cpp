// A short game recorded headless and replayed in a fresh game: the replay must end in the same
// game state and on the same picture.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/WaveMix.h"
#include "support/GameFixture.h"
#include "replay/LoopTurns.h"
#include "support/GameStateLines.h"
#include "shell/GameScreen.h"

namespace {

constexpr int kMaxTurns = 5000;
constexpr int kPlayTurns = 900;

class ReplayTest : public GameFixture, protected LoopTurns {
protected:
    void TearDown() override {
        EndJournalAndInputMapping();
        GameFixture::TearDown();
    }


    // A short game: from the menu into play, launch, follow the ball with the paddle, pause and
    // resume, a long stall that lets the power-up timers tick, a skipped level, keys and clicks.
    void PlayScriptedGame() {
        ShowGame(8, true);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 5));
        headless::MouseMove(300, 270);
        Turn();
        headless::Click();
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 100));
        for (int i = 0; i < kPlayTurns; ++i) {
            if (i % 2 == 0 && BallCount > 0) {
                int aim = Balls[1].X - PaddleW / 2 + ((i / 60) % 3 - 1) * 12;
                headless::MouseMove(std::clamp(aim, 0, 639), 300 + i % 50);
            }
            if (i % 120 == 5) headless::Click();
            if (i == 200 || i == 260) headless::KeyDown(VK::Pause);
            if (i == 230) AdvanceClock(2600);
            if (i == 300) headless::KeyDown(VK::Home);
            if (i == 500) headless::KeyDown(VK::End);
            if (i == 510) headless::MouseDown(TMouseButton::mbRight);
            if (i == 520) headless::TypeChar('x');
            Turn();
        }
    }

    // The same kind of game without a mouse: the menu item chosen with Down and clicked with
    // Enter, the paddle after the ball by the arrows (Shift now and then) and a controller's stick
    // and d-pad, launches by Space and A, pauses by P and Start, the controller pulled out.
    void PlayScriptedGameWithoutMouse() {
        constexpr int kPad = 3;
        constexpr uint16_t kShift = 16, kSpace = 32, kLeft = 37, kRight = 39, kDown = 40, kP = 'P';
        ShowGame(8, true);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 5));
        headless::PlugController(kPad);
        headless::PressKey(kDown);
        headless::ReleaseKey(kDown);
        Turn();
        headless::PressKey(VK::Return);
        headless::ReleaseKey(VK::Return);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 100));
        uint16_t heldKey = 0;
        for (int i = 0; i < kPlayTurns; ++i) {
            const int aim = BallCount > 0 ? Balls[1].X - PaddleW / 2 : 300;
            const bool byKeys = (i / 150) % 2 == 0;
            const uint16_t want = !byKeys || aim == PaddleX ? 0 : aim < PaddleX ? kLeft : kRight;
            if (want != heldKey) {
                if (heldKey) headless::ReleaseKey(heldKey);
                if (want) headless::PressKey(want);
                heldKey = want;
            }
            if (!byKeys) headless::ControllerStick(kPad, PadAxis::LeftX, std::clamp((aim - PaddleX) * 800, -32768, 32767));
            if (i % 150 == 149) headless::ControllerStick(kPad, PadAxis::LeftX, 0);
            if (i % 100 == 40) headless::PressKey(kShift);
            if (i % 100 == 60) headless::ReleaseKey(kShift);
            if (i % 120 == 5) headless::PressKey(kSpace);
            if (i % 120 == 7) headless::ReleaseKey(kSpace);
            if (i % 120 == 65) headless::ControllerButton(kPad, PadButton::A, true);
            if (i % 120 == 66) headless::ControllerButton(kPad, PadButton::A, false);
            if (i == 200 || i == 260) headless::PressKey(kP);
            if (i == 201 || i == 261) headless::ReleaseKey(kP);
            if (i == 400 || i == 430) headless::ControllerButton(kPad, PadButton::Start, true);
            if (i == 401 || i == 431) headless::ControllerButton(kPad, PadButton::Start, false);
            if (i == 470) headless::ControllerButton(kPad, PadButton::Left, true);
            if (i == 490) headless::ControllerButton(kPad, PadButton::Left, false);
            if (i == 800) headless::UnplugController(kPad);
            Turn();
        }
        if (heldKey) headless::ReleaseKey(heldKey);
    }

    void ReplayWholeJournal() {
        for (int i = 0; i < kMaxTurns && !ReplayFinished(); ++i) Application->ProcessOne();
    }

};

TEST_F(ReplayTest, AReplayedGameEndsInTheSameStateOnTheSamePicture) {
    UseGeneratedData();
    const std::string journal = folder + ".journal";
    SetManualTimeOfDay(TimeOfDay{14, 30, 5, 250});
    ASSERT_TRUE(StartRecording(journal, "scripted game"));
    PlayScriptedGame();
    StopRecording();
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The recorded game went somewhere: bricks were hit and a level was skipped.
    EXPECT_GT(Score, 0);
    EXPECT_GE(LevelNo, 2);
    EXPECT_EQ(ScreenMode, ScreenPlay);
    ASSERT_FALSE(recordedPicture.empty());

    StartAnotherRun();
    UseGeneratedData();
    SetManualTimeOfDay(TimeOfDay{3, 0, 0, 0});  // the replay must take its clock from the journal
    ASSERT_TRUE(StartReplay(journal));
    ShowGame(8, true);
    ReplayWholeJournal();
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(GameStateLines(), recordedState);
    EXPECT_EQ(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

// Keys and a controller reach the journal as the pointer moves, clicks and key codes they stand
// for; the replay, which maps nothing itself, takes the same road.
TEST_F(ReplayTest, AGameWithoutMouseReplaysToTheSameState) {
    SetGameScreenQuery(QueryGameScreen);
    SetGameInputQuery(QueryGameInput);
    ResetInputMapping();
    UseGeneratedData();
    const std::string journal = folder + ".journal";
    ASSERT_TRUE(StartRecording(journal, "game without mouse"));
    PlayScriptedGameWithoutMouse();
    StopRecording();
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();
    EXPECT_GT(Score, 0) << "bricks were hit";
    EXPECT_EQ(ScreenMode, ScreenPause) << "pulling the controller out paused";

    StartAnotherRun();
    ResetInputMapping();
    UseGeneratedData();
    ASSERT_TRUE(StartReplay(journal));
    ShowGame(8, true);
    // A controller pushed during the replay is not mapped: the journal alone gives the input.
    for (int i = 0; i < kMaxTurns && !ReplayFinished(); ++i) {
        if (i % 40 == 0) headless::ControllerStick(9, PadAxis::LeftX, i % 80 ? 32767 : -32768);
        if (i % 40 == 20) headless::ControllerButton(9, PadButton::A, i % 80 == 20);
        Application->ProcessOne();
    }
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(GameStateLines(), recordedState);
    EXPECT_EQ(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

// The comparison above would notice a replay gone astray: pointer moves that were never recorded
// make another game.
TEST_F(ReplayTest, InputThatWasNotRecordedMakesAnotherGame) {
    UseGeneratedData();
    const std::string journal = folder + ".journal";
    ASSERT_TRUE(StartRecording(journal, "scripted game"));
    PlayScriptedGame();
    StopRecording();
    const std::vector<std::string> recordedState = GameStateLines();
    const std::vector<uint8_t> recordedPicture = ScreenPicture();

    StartAnotherRun();
    UseGeneratedData();
    ASSERT_TRUE(StartReplay(journal));
    ShowGame(8, true);
    for (int i = 0; i < kMaxTurns && !ReplayFinished(); ++i) {
        if (ScreenMode == ScreenPlay && JournalTurn() % 97 == 0) headless::MouseMove(0, 300);
        Application->ProcessOne();
    }
    EXPECT_NE(GameStateLines(), recordedState);
    EXPECT_GT(DifferingBytes(ScreenPicture(), recordedPicture), 0u);
    std::remove(journal.c_str());
}

}  // namespace

// A journal kept in the source tree, with the state and the picture its game ended in: a change
// to the platform underneath must replay it to the very same end. BRICKFALL_RECORD_FIXTURE=folder
// records it again (after a change that is meant to alter the game).
namespace {
const std::string kFixtureFolder = std::string(BRICKFALL_SOURCE_DIR) + "/tests/replay/fixtures";

uint64_t PictureDigest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
}
}  // namespace

TEST_F(ReplayTest, AStoredJournalReplaysToItsStoredStateAndPicture) {
    UseGeneratedData();
    if (const char* record = std::getenv("BRICKFALL_RECORD_FIXTURE")) {
        const std::string out = record;
        SetManualTimeOfDay(TimeOfDay{9, 15, 0, 0});
        ASSERT_TRUE(StartRecording(out + "/scripted-game.journal", "scripted game, kept as a fixture"));
        PlayScriptedGame();
        StopRecording();
        std::vector<std::string> end = GameStateLines();
        end.push_back("picture " + std::to_string(PictureDigest(ScreenPicture())));
        WriteLines(out + "/scripted-game.end", end);
        GTEST_SKIP() << "recorded the fixture into " << out;
    }
    std::vector<std::string> expected = ReadLines(kFixtureFolder + "/scripted-game.end");
    ASSERT_GT(expected.size(), 10u);
    const std::string expectedPicture = expected.back();
    expected.pop_back();

    ASSERT_TRUE(StartReplay(kFixtureFolder + "/scripted-game.journal"));
    ShowGame(8, true);
    ReplayWholeJournal();
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(GameStateLines(), expected);
    EXPECT_EQ("picture " + std::to_string(PictureDigest(ScreenPicture())), expectedPicture);
}
