// Driving the game headless in a few lines.
//
//   class MyTest : public GameFixture {};
//   TEST_F(MyTest, Something) {
//       WriteSmallData();          // or UseGeneratedData() for the real data files
//       ShowGame();                // Form1 created and shown: FormShow has run
//       Frames(3);                 // three calls of RunFrame
//       EXPECT_EQ(ScreenMode, 0);
//   }
//
// Every test starts in a fresh temporary folder as the current directory, with the game state
// at its program-start values, the manual clock, and no messages shown.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/Unit1.h"
#include "platform/Platform.h"
#include "support/DataFiles.h"
#include "world/GameState.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A minimal synthetic data set in the current directory: kiros.bmp (640 x 1060), super.bmp
    // (640 x 760), best.bmp and pictur1..3.bmp (640 x 480), all 8-bit with FixturePalette(),
    // "levels" with 13 entries and level1..level13 with a few bricks each. No sounds or music.
    void WriteSmallData();
    // Reads the generated game data (the build's game folder) where the current directory has no
    // such file; files written by the game still go to the current directory.
    void UseGeneratedData();

    // Creates Form1 (FormCreate runs), sets ColorDepth and SoundOn as the intro would, and shows
    // it (FormShow runs).
    TForm1* ShowGame(int colorDepth = 8, bool soundOn = false);
    void Frames(int count);                       // RunFrame, `count` times
    // Runs frames until `done()` holds or `limit` frames have passed; returns the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit);
    std::vector<std::string> Messages();          // message boxes shown since the last call

    // A new game in a new folder, as a new run of the program would start: the forms and the
    // application go, the game state, the message boxes and the played waves start afresh, and a
    // new temporary folder becomes the current directory (the old one is removed).
    void StartAnotherRun();

    // Ends a journal being written or replayed, takes the program's queries from the platform
    // and forgets held keys and controllers, for tests that drive the key and controller mapping.
    static void EndJournalAndInputMapping();

    std::string folder;                           // the test's temporary current directory

    // The platform of the whole test program, started by the first test's set-up: headless,
    // unless the program's fixture asks for another (a window of SDL's dummy video driver).
    virtual PlatformOptions ProgramPlatform() const;

private:
    void EnterNewFolder();
};
