// A short game kept as a replay, for the tests that show one: from "Новая игра" into play in the
// program's own forms, a launch, the paddle swept to and fro, cut off while it is played.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "input/HotZones.h"
#include "platform/Headless.h"
#include "replay/LoopTurns.h"
#include "shell/Replays.h"
#include "support/ProgramForms.h"
#include "support/ScopedEnvironment.h"
#include "world/GameState.h"

class ShortGameTest : public ProgramForms, protected LoopTurns {
protected:
    static constexpr int kPlayTurns = 150;
    static constexpr int kLaunchTurn = 20;

    void SetUp() override {
        ProgramForms::SetUp();
        state_ = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", folder + "/state");
    }
    void TearDown() override {
        ProgramForms::TearDown();
        state_.reset();
    }
    // The game played; its kept file copied to the next run's folder, where it now is.
    std::string KeepAShortGame() {
        namespace fs = std::filesystem;
        StartKeepingGames();
        MakeForms();
        EnterGame();
        headless::MouseMove((NewGameItem.Left + NewGameItem.Right) / 2, (NewGameItem.Top + NewGameItem.Bottom) / 2);
        Turn();
        headless::Click();
        EXPECT_TRUE(TurnsUntil([] { return ScreenMode == ScreenPlay && FadeOutOn == 0; }, 200));
        for (int i = 0; i < kPlayTurns; ++i) {
            headless::MouseMove(i * 7 % 600, 300);
            if (i == kLaunchTurn) headless::Click();
            Turn();
        }
        StopRecording();
        std::error_code error;
        fs::directory_iterator files(ReplayFolder(), error);
        if (error || files == fs::directory_iterator()) return "";
        std::ifstream in(files->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        StartAnotherRun();
        UseGeneratedData();
        const std::string kept = (fs::path(folder) / "kept.bfr").string();
        std::ofstream(kept, std::ios::binary) << bytes;
        return kept;
    }

private:
    std::unique_ptr<ScopedEnvironment> state_;
};
