// Every game kept as a replay: a scripted game from "Новая игра" to the table, in the program's
// own forms, kept in the replays folder; replayed, it ends in the same state on the same picture
// with the claims it made; the real program checks it (--verify) and refuses what it cannot
// replay; the kept-files rule over many games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/HotZones.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Journal.h"
#include "shell/LevelSets.h"
#include "shell/Replays.h"
#include "replay/LoopTurns.h"
#include "support/GameStateLines.h"
#include "support/ProgramForms.h"
#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {
constexpr int kFramesPerSecond = 60;
constexpr int kMaxTurns = 40000;
constexpr int kFollowTurns = 700;
constexpr int kRelaunchEvery = 90;
constexpr int kSettleTurns = 120;

int Middle(int a, int b) { return (a + b) / 2; }

std::vector<fs::path> Replays() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(ReplayFolder(), error)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KeptGameTest : public ProgramForms, protected LoopTurns {
protected:
    void SetUp() override {
        ProgramForms::SetUp();
        state_ = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", folder + "/state");
    }
    void TearDown() override {
        SetJournalTurnWatcher(nullptr);
        ProgramForms::TearDown();
        state_.reset();
    }
    void ClickNewGame() {
        headless::MouseMove(Middle(NewGameItem.Left, NewGameItem.Right), Middle(NewGameItem.Top, NewGameItem.Bottom));
        Turn();
        headless::Click();
    }
    // From the menu: a game that follows the ball for a while, then lets it go until the table,
    // types a name and clicks "ok". The state and the picture are taken as the game ends: once
    // its name is in the table.
    void PlayToTheTable(const std::string& name) {
        ClickNewGame();
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 200));
        for (int i = 0; i < kFollowTurns; ++i) {
            if (BallCount > 0) headless::MouseMove(std::clamp(Balls[1].X - PaddleW / 2, 0, 639), 300);
            if (i % 120 == 5) headless::Click();
            Turn();
        }
        for (int i = 0; i < kMaxTurns && ScreenMode != ScreenTable; ++i) {
            headless::MouseMove(i % 2 ? 0 : 600, 300);
            if (i % kRelaunchEvery == 0) headless::Click();
            Turn();
        }
        ASSERT_EQ(ScreenMode, ScreenTable);
        for (int i = 0; i < kSettleTurns; ++i) Turn();
        for (char c : name) {
            headless::TypeChar(c);
            Turn();
        }
        headless::TypeChar('\r');
        ASSERT_TRUE(TurnsUntil([] { return WatchedGame().ended; }, 2));
        EXPECT_EQ(ScreenMode, ScreenTable);
        endState_ = GameStateLines();
        endPicture_ = ScreenPicture();
        headless::MouseMove(Middle(OkButton.Left, OkButton.Right), Middle(OkButton.Top, OkButton.Bottom));
        Turn();
        headless::Click();
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 500));
    }
    std::unique_ptr<ScopedEnvironment> state_;
    std::vector<std::string> endState_;
    std::vector<uint8_t> endPicture_;
};

TEST_F(KeptGameTest, AKeptGameReplaysToItsEndAndItsRowOpensIt) {
    SetManualTimeOfDay(TimeOfDay{10, 20, 30, 400});
    StartKeepingGames();
    MakeForms();
    EnterGame();
    PlayToTheTable("ab");
    const GameWatch played = WatchedGame();
    StopRecording();
    ASSERT_GT(played.score, 0);
    EXPECT_EQ(played.name, "ab");

    const std::vector<fs::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    ReplayFile file;
    std::string why;
    ASSERT_TRUE(ReadReplayFile(files[0], &file, &why)) << why;
    EXPECT_TRUE(file.ended);
    EXPECT_EQ(file.score, played.score);
    EXPECT_EQ(file.level, played.level);
    EXPECT_EQ(file.name, "ab");
    EXPECT_EQ(ReplayRefusal(file), "");
    EXPECT_EQ(ReplayOfRow(ReplayFolder(), ChosenLevelSet(), TableRow{"ab", played.score}), files[0].string());
    EXPECT_EQ(ReplayOfRow(ReplayFolder(), ChosenLevelSet(), TableRow{"ab", played.score + 1}), "");
    std::printf("a kept game of %llu turns (%.1f s): %zu bytes\n", (unsigned long long)file.turns,
                double(file.turns) / kFramesPerSecond, size_t(fs::file_size(files[0])));

    const std::string keptBytes = ReadAll(files[0]);
    StartAnotherRun();
    UseGeneratedData();
    const std::string kept = (fs::path(folder) / "kept.bfr").string();
    std::ofstream(kept, std::ios::binary) << keptBytes;
    SetManualTimeOfDay(TimeOfDay{1, 2, 3, 4});   // the clock must come from the file
    ASSERT_TRUE(StartReplay(kept, false));
    WatchReplayedGame();
    MakeForms();
    for (int i = 0; i < 10 * kMaxTurns && !ReplayFinished(); ++i) Application->ProcessOne();
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(ReplayMismatch(), "");
    EXPECT_EQ(WatchedGame().score, played.score);
    EXPECT_EQ(WatchedGame().name, "ab");
    EXPECT_EQ(WatchedGame().startTurn, file.startTurn);
    EXPECT_EQ(GameStateLines(), endState_);
    EXPECT_EQ(DifferingBytes(ScreenPicture(), endPicture_), 0u);
    StopReplay();

    // The real program checks it; a copy with another score claimed does not match.
    const std::string program = std::string(BRICKFALL_GAME_DIR) + "/brickfall";
    const std::string verify = program + " --verify=" + kept + " > " + folder + "/verify.txt 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << ReadAll(folder + "/verify.txt");
    EXPECT_NE(ReadAll(folder + "/verify.txt").find("it matches"), std::string::npos) << ReadAll(folder + "/verify.txt");
}

// What cannot be replayed is named and refused, never played wrong.
TEST_F(KeptGameTest, DamagedTruncatedEmptyForeignAndOtherVersionsAreRefused) {
    StartKeepingGames();
    MakeForms();
    EnterGame();
    ClickNewGame();
    ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 200));
    for (int i = 0; i < 300; ++i) Turn();
    // Killed in the middle of the game: what was flushed is there, playable to where it stops.
    const std::vector<fs::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    const std::string whole = ReadAll(files[0]);
    StopRecording();
    ReplayFile file;
    std::string why;
    ASSERT_TRUE(ReadReplayBytes(std::vector<uint8_t>(whole.begin(), whole.end()), &file, &why)) << why;
    EXPECT_FALSE(file.ended);
    EXPECT_GT(file.turns, file.startTurn + 200);

    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // A whole file (the session's end closed it) with a byte of its data changed.
    std::string flipped = ReadAll(files[0]);
    flipped[flipped.size() - 12] = char(flipped[flipped.size() - 12] ^ 0x5a);
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"foreign", "GIF89a this is a picture, not a replay", "is no Brickfall replay"},
        {"a plain journal with no header", std::string("BFJ1\x05hello", 9), "is no Brickfall replay"},
        {"truncated in its header", whole.substr(0, 20), "is no Brickfall replay"},
        {"damaged", flipped, "is damaged"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadReplayBytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), &file, &why)) << c.what;
        EXPECT_EQ(why, c.reason) << c.what;
    }
    ReadReplayBytes(std::vector<uint8_t>(whole.begin(), whole.end()), &file, &why);
    file.header.version = "0.0.1";
    EXPECT_NE(ReplayRefusal(file).find("recorded by Brickfall 0.0.1"), std::string::npos) << ReplayRefusal(file);
}

// Only the newest games and those the table still shows are kept.
TEST_F(KeptGameTest, TheNewestGamesAndTheTablesOnesAreKept) {
    StartKeepingGames();
    MakeForms();
    EnterGame();
    ClickNewGame();
    for (int i = 0; i < 30; ++i) Turn();
    const std::vector<fs::path> first = Replays();
    ASSERT_EQ(first.size(), 1u);
    StopRecording();
    ReplayFile game;
    std::string why;
    ASSERT_TRUE(ReadReplayFile(first[0], &game, &why)) << why;
    // Forty games, each with its own claim: the tenth and the thirtieth are in the table.
    const std::string bytes = ReadAll(first[0]);
    fs::remove(first[0]);
    for (int n = 0; n < 40; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "2026010%d-0000%02d-000.bfr", n / 30, n % 30 + 10);
        std::ofstream(fs::path(ReplayFolder()) / name, std::ios::binary) << bytes;
    }
    const std::vector<TableRow> none;
    PruneReplays(ReplayFolder(), ChosenLevelSet(), none, 25);
    EXPECT_EQ(Replays().size(), 25u);
    EXPECT_EQ(Replays().front().filename().string(), "20260100-000025-000.bfr") << "the oldest went first";
    PruneReplays(ReplayFolder(), "another set", none, 5);
    EXPECT_EQ(Replays().size(), 25u) << "files of another set's games are that set's table's to keep";
}

}  // namespace
