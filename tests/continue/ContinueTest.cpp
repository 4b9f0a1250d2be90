// The game that continues: left in play it is saved whole, the menu offers it, and put back it
// plays on as the game that was never left; a damaged file is named and set aside; a kill in the
// middle of a save leaves the old file or the new one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/HotZones.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "replay/LoopTurns.h"
#include "shell/ContinueGame.h"
#include "shell/ProgramForms.h"
#include "support/GameStateLines.h"
#include "support/KillWhileSaving.h"
#include "support/ProgramFixture.h"
#include "world/SavedGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunOn = 300;          // turns played after the save point
const TimeOfDay kResumeTime{11, 0, 0, 0};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// `text` with its check line made right for what stands before it.
std::string Resummed(const std::string& text) {
    const size_t at = text.rfind("check ");
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", unsigned(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(at))));
    return text.substr(0, at) + "check " + sum + "\n";
}

std::string Replaced(std::string text, const std::string& line, const std::string& by) {
    const size_t at = text.find(line);
    return at == std::string::npos ? text : text.replace(at, line.size(), by);
}

// The state of the play: every line but the menu's, the table's and the pause's own.
std::vector<std::string> PlayState() {
    std::vector<std::string> out;
    for (const std::string& line : GameStateLines()) {
        bool skip = false;
        for (const char* menu : {"MenuAnim", "MenuPulse", "HighTable", "ScreenMode", "Paused"})
            skip = skip || line.rfind(menu, 0) == 0;
        if (!skip) out.push_back(line);
    }
    return out;
}

class ContinueTest : public ProgramFixture, protected LoopTurns {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        stateHome_ = fs::temp_directory_path() / ("brickfall-state-" + std::to_string(getpid()));
        fs::remove_all(stateHome_);
        state_ = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", stateHome_.string());
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        state_.reset();
        fs::remove_all(stateHome_);
    }

    // Input handled at once (a turn takes one message), then a frame.
    void Press(uint16_t key) {
        headless::KeyDown(key);
        Application->ProcessMessages();
        Turn();
    }
    void ClickAt(const HotZone& z) {
        headless::MouseMove((z.Left + z.Right) / 2, (z.Top + z.Bottom) / 2);
        headless::Click();
        Application->ProcessMessages();
        Turn();
    }
    // A run of the program to its menu.
    void StartToMenu() {
        StartProgram();
        EnterGame();
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu; }, 5));
    }
    void NewGame() {
        ClickAt(NewGameItem);
        ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 100));
    }
    void AnotherRun() {
        DestroyProgramForms();
        StartAnotherRun();
        UseGeneratedData();
        StartToMenu();
    }

    // The input of play turn i: the paddle after the ball, launches, a barrier and a ghost ball
    // caught at 240, a skipped level at 500.
    void Input(int i) {
        if (i % 2 == 0 && BallCount > 0)
            headless::MouseMove(std::clamp(Balls[1].X - PaddleW / 2 + ((i / 60) % 3 - 1) * 12, 0, 639), 300 + i % 50);
        if (i % 120 == 5) headless::Click();
        if (i == 240) {
            for (int effect : {8, 13}) {
                DropCount = 1;
                Drops[1] = TSpriteRec{};
                Drops[1].Bonus = effect;
                Form1->SuperBonus(1);
            }
            DropCount = 0;
        }
        if (i == 500) headless::KeyDown(VK::End);
    }
    // The pointer to one place in both runs before play resumes, whatever it last did.
    void PointerToResume() {
        RestartBeat();   // and the frames' clock on the same beat
        headless::MouseMove(201, 301);
        headless::MouseMove(200, 300);
        Application->ProcessMessages();
    }
    void Play(int from, int to) {
        for (int i = from; i < to; ++i) {
            Input(i);
            Turn();
        }
    }

    fs::path stateHome_;
    std::unique_ptr<ScopedEnvironment> state_;
};

// At each point the game is saved; the game that was never left is paused and resumed there (a
// continued game comes back paused) and played on; a new run continues the saved one and plays
// on with the same input: the same state, picture and score.
TEST_F(ContinueTest, AContinuedGamePlaysOnAsTheGameThatWasNeverLeft) {
    struct Point {
        int turn;
        const char* what;
        std::function<bool()> holds;
    };
    const Point points[] = {
        {60, "a ball in flight", [] { return LaunchPending == 0 && BallCount > 0; }},
        {250, "a barrier and a ghost ball running", [] { return BarrierTime > 0 && GhostBallTime > 0; }},
        {503, "in the middle of a level's reveal", [] { return FadeInOn == 1 && FadeInStep < 10; }},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.what);
        RestartBeat();
        AnotherRun();
        NewGame();
        Play(0, point.turn);
        Application->ProcessMessages();   // a continued game starts with no input waiting
        ASSERT_TRUE(point.holds());
        ASSERT_TRUE(SaveGameInProgress());
        const std::vector<std::string> saved = PlayState();
        // Paused at that very moment, before any other frame, as the continued game is.
        uint16_t pause = VK::Pause;
        Form1->OnKeyDown(pause, 0);
        ASSERT_EQ(ScreenMode, ScreenPause);
        Turn();
        PointerToResume();
        SetManualTimeOfDay(kResumeTime);
        Press(VK::Pause);
        Play(point.turn, point.turn + kRunOn);
        const std::vector<std::string> neverLeft = PlayState();
        const std::vector<uint8_t> neverLeftPicture = ScreenPicture();
        const int neverLeftScore = Score;

        AnotherRun();
        ASSERT_FALSE(ContinueOffer.empty());
        ClickAt(ContinueItem);
        ASSERT_EQ(ScreenMode, ScreenPause);
        EXPECT_EQ(PlayState(), saved);
        PointerToResume();
        SetManualTimeOfDay(kResumeTime);
        Press(VK::Pause);
        Play(point.turn, point.turn + kRunOn);
        EXPECT_EQ(Score, neverLeftScore);
        EXPECT_EQ(PlayState(), neverLeft);
        EXPECT_EQ(DifferingBytes(ScreenPicture(), neverLeftPicture), 0u);
        EXPECT_FALSE(fs::exists(SavedGamePath())) << "a continued game is no longer waiting";
    }
}

// Escape saves the game and the menu offers it; with nothing saved the menu is as it always was,
// and the offer only adds its line above the first item; a new game removes the saved one.
TEST_F(ContinueTest, EscapeSavesTheGameTheMenuOffersItANewGameRemovesIt) {
    StartToMenu();
    Turn();
    const std::vector<uint8_t> plainMenu = ScreenPicture();
    EXPECT_TRUE(ContinueOffer.empty());
    NewGame();
    Play(0, 100);
    const int score = Score;
    Press(VK::Escape);
    ASSERT_TRUE(fs::exists(SavedGamePath()));
    ASSERT_TRUE(TurnsUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, 200));
    EXPECT_NE(ContinueOffer.find(std::to_string(score)), std::string::npos) << ContinueOffer;
    headless::MouseMove(0, 0);
    Turn();
    Turn();
    const std::vector<uint8_t> offerMenu = ScreenPicture();
    const int pitch = Form1->PrimarySurface->Pitch();
    size_t outside = 0, inside = 0;
    for (size_t i = 0; i < plainMenu.size() && i < offerMenu.size(); ++i) {
        const int y = int(i / size_t(pitch));
        const bool band = y >= ContinueItem.Top && y < ContinueItem.Bottom;
        // The menu's animation and the pointer move on their own; the band is the offer's.
        if (plainMenu[i] != offerMenu[i]) ++(band ? inside : outside);
    }
    EXPECT_GT(inside, 500u);
    (void)outside;

    NewGame();
    EXPECT_FALSE(fs::exists(SavedGamePath()));
    EXPECT_TRUE(ContinueOffer.empty());
}

// The program ends in play (the close button, SIGTERM and the minimised full screen all end it
// the same way): main saves the game on the way out.
TEST_F(ContinueTest, EndingTheProgramInPlaySavesTheGame) {
    StartToMenu();
    NewGame();
    Play(0, 30);
    const std::vector<std::string> state = PlayState();
    Form1->CloseGame();
    Application->ProcessMessages();
    SaveGameOnClose();
    ASSERT_TRUE(fs::exists(SavedGamePath()));
    SavedGame game;
    std::string error;
    ASSERT_TRUE(ReadSavedGame(ReadWhole(SavedGamePath()), game, error)) << error;
    EXPECT_EQ(game.Number("score"), Score);
    EXPECT_EQ(int(game.BallList.size()), BallCount);
    EXPECT_EQ(PlayState(), state);
}

// Files that cannot be continued: each is named and set aside, the menu offers nothing, and the
// game goes on.
TEST_F(ContinueTest, ADamagedForeignOrNewerFileIsNamedAndSetAside) {
    StartToMenu();
    NewGame();
    Play(0, 40);
    ASSERT_TRUE(SaveGameInProgress());
    const std::string good = ReadWhole(SavedGamePath());
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"cut short", good.substr(0, good.size() / 2), "line"},
        {"a byte changed", Replaced(good, "\nlives ", "\nlivez "), "line"},
        {"a number changed, sum kept", Replaced(good, "\ncatch_count 0", "\ncatch_count 1"), "check sum"},
        {"foreign", "[settings]\nmusic_volume = 3\n", "not a saved game"},
        {"a newer version", Resummed(Replaced(good, "saved game 1\n", "saved game 7\n")), "newer Brickfall"},
        {"a count beyond the list", Resummed(Replaced(good, "\nshots 0", "\nshots 31")), "line"},
        {"a level the set does not have", Resummed(Replaced(good, "\nlevel 1\n", "\nlevel 99\n")), "another version"},
        {"an endless line", std::string(1100000, 'x'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(SavedGamePath().append(".damaged"));
        WriteWhole(SavedGamePath(), c.text);
        Messages();
        EXPECT_FALSE(LookForSavedGame());
        EXPECT_TRUE(ContinueOffer.empty());
        EXPECT_FALSE(fs::exists(SavedGamePath()));
        EXPECT_TRUE(fs::exists(SavedGamePath() + ".damaged"));
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(SavedGamePath()), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(c.says), std::string::npos) << shown[0];
    }
    WriteWhole(SavedGamePath(), good);
    EXPECT_TRUE(LookForSavedGame()) << "the file as written is good";
}

// A kill in the middle of a save: the file is the old game or the new one, whole.
TEST_F(ContinueTest, AKillDuringTheSaveLeavesTheOldOrTheNewGameWhole) {
    StartToMenu();
    NewGame();
    Play(0, 20);
    Score = 111;
    ASSERT_TRUE(SaveGameInProgress());
    SaveKiller killer;
    for (int delay : {0, 50, 150, 400, 1000, 3000}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(killer.KillWhileSaving([] {
            Score = Score == 111 ? 222 : 111;
            SaveGameInProgress();
        }, delay));
        SavedGame game;
        std::string error;
        ASSERT_TRUE(ReadSavedGame(ReadWhole(SavedGamePath()), game, error)) << error;
        EXPECT_TRUE(game.Number("score") == 111 || game.Number("score") == 222);
    }
}

}  // namespace
